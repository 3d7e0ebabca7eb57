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
  const library_return outcome = ioparm.library_return;
  // Copied from a cleared block: cheaper than a string store for a record this small.
  static constexpr st_parameter cleared{};
  ioparm = cleared;
  ioparm.library_return = outcome;
}
