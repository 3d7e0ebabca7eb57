// The OPEN and CLOSE statements of the track unit on a path given whole, or on a copy.
#include "reading/track_open.h"

#include <cerrno>
#include <cstring>

#include "best/statement.h"
#include "io/close.h"
#include "io/io.h"
#include "io/open.h"
#include "io/unit.h"
#include "io/unix.h"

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

track_copy_outcome open_track_for_two_readings(const char *path, int *copy) {
  *copy = -1;
  if (!open_track_path(path)) return TRACK_NOT_OPENED;
  // Standard input given as "-" is read from where it stands, which the first reading moves.
  stream *s = find_unit(TRACK_UNIT)->s;
  if (std::strcmp(path, "-") != 0 && fd_rereadable(s)) return TRACK_OPENED;
  const int made = fd_copy_to_scratch(s);
  const int failure = errno;
  close_track_path();
  if (made < 0) {
    errno = failure;
    return TRACK_NOT_COPIED;
  }
  *copy = made;
  return open_track_copy(made) ? TRACK_OPENED : TRACK_NOT_OPENED;
}

bool open_track_copy(int copy) {
  ioparm = st_parameter{};
  ioparm.unit = TRACK_UNIT;
  ioparm.err = 1;
  st_open_copy(copy);
  return ioparm.library_return != LIBRARY_ERROR;
}

void release_track_copy(int copy) {
  if (copy >= 0) close_copy(copy);
}

void take_track_form(const layout_probe &p) {
  stream *s = find_unit(TRACK_UNIT)->s;
  if (p.mark > 0) fd_pass_over(s, p.mark);
  if (p.cr_alone) fd_end_lines_at_cr(s);
}
