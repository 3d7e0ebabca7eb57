// Standard output's unit, found at each write: its stream is the one the layer flushes.
#include "reading/standard_output.h"

#include <cstring>

#include "io/io.h"
#include "io/unit.h"
#include "runtime/error.h"

void write_standard_output(const char *bytes, std::size_t n) {
  if (unit_record *u = find_unit(options.stdout_unit); u != nullptr) write_to_stream(u->s, bytes, n);
}

void quote_plain(const char *text) { write_standard_output(text, std::strlen(text)); }

bool finish_output() { return close_stdout_unit() == 0; }
