// Runs a script through the record layer as a caller would: unit 3 opened with st_open
// on a file holding the script's input, then each statement's start, items and end. The
// outcome of every statement goes to a transcript as it ends, so a fatal exit leaves the
// transcript of the statements before it.
#pragma once

#include <cstddef>

#include "twin/script.h"

namespace twin {

// Runs the first `limit` statements; the layer must have been started (init) and its end
// (cleanup) registered to run at exit, as the program's entry does.
void run_script(const Script &script, std::size_t limit, int transcript_fd);

}  // namespace twin
