// What kind of file the track file is, told from its first bytes before any card: a
// compressed archive, text with a byte-order mark or in UTF-16, binary bytes, the
// comma-separated HURDAT2 layout, or lines that end in CR alone.
#pragma once

#include "check/diagnostics.h"

// Looks at the file's first n bytes (as trakcsv receives them) and says what is wrong
// with their kind; true when the file may still be a track file.
bool check_file_kind(diagnostics &d, const char *bytes, int n);
