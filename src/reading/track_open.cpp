// The OPEN and CLOSE statements of the track unit on a path given whole.
#include "reading/track_open.h"

#include <cstring>

#include "best/statement.h"
#include "io/close.h"
#include "io/io.h"
#include "io/open.h"

bool open_track_path(const char *path) {
  ioparm = st_parameter{};
  ioparm.unit = TRACK_UNIT;
  ioparm.err = 1;
  if (std::strcmp(path, "-") == 0) {
    st_open_standard_input();
  } else {
    ioparm.file = path;
    ioparm.file_len = static_cast<int>(std::strlen(path));
    ioparm.status = "old";
    ioparm.status_len = 3;
    st_open();
  }
  return ioparm.library_return != LIBRARY_ERROR;
}

void close_track_path() {
  ioparm = st_parameter{};
  ioparm.unit = TRACK_UNIT;
  st_close();
}
