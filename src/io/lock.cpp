// The frame around every statement: a statement opened inside another is a broken
// invariant; the parameter block is cleared at the end, but for the outcome.
#include "io/lock.h"

#include "io/io.h"
#include "runtime/error.h"

void library_start() {
  if (g.in_library) internal_error("Recursive library calls not allowed");
  g.in_library = 1;
  ioparm.library_return = LIBRARY_OK;
}

void library_end() {
  filename = nullptr;
  line = 0;
  g.in_library = 0;
  // Field by field: a block store of the whole record costs more than its few fields.
  ioparm.unit = 0;
  ioparm.err = ioparm.end = ioparm.eor = 0;
  ioparm.list_format = 0;
  ioparm.format = nullptr;
  ioparm.format_len = 0;
  ioparm.file = nullptr;
  ioparm.file_len = 0;
  ioparm.status = nullptr;
  ioparm.status_len = 0;
  ioparm.pad = nullptr;
  ioparm.pad_len = 0;
  ioparm.iostat = nullptr;
}
