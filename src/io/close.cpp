// The CLOSE statement: flushes and disconnects the unit; it reports nothing.
#include "io/close.h"

#include "io/io.h"
#include "io/lock.h"
#include "io/unit.h"

void st_close() {
  library_start();
  if (unit_record *u = find_unit(ioparm.unit); u != nullptr) close_unit(u);
  library_end();
}
