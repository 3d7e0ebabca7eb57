// The OPEN statement: status "old" only, the path without its trailing blanks, and
// access read-write, else read, else write, as far as permissions allow.
#include "io/open.h"

#include <cctype>
#include <cstring>

#include "io/io.h"
#include "io/lock.h"
#include "io/read.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"
#include "runtime/string.h"

namespace {

bool status_is_old(const char *status, int length) {
  length = fstrlen(status, length);
  if (length != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(status[i])) != "old"[i]) return false;
  return true;
}

// The unit of the statement on a stream opened for it.
void connect_stream(stream *s, unit_action action) {
  unit_record *u = insert_unit(ioparm.unit);
  u->s = s;
  u->flags =
      unit_flags{ACCESS_SEQUENTIAL, action, BLANK_NULL, DELIM_NONE, FORM_FORMATTED, POSITION_ASIS, STATUS_OLD, PAD_YES};
  u->recl = g.max_offset;
  test_endfile(u);
}

void connect(const char *path) {
  unit_action action;
  stream *s = open_external(path, &action);
  if (s == nullptr) {
    generate_error(ERROR_OS, nullptr);
    return;
  }
  connect_stream(s, action);
}

}  // namespace

void st_open() {
  library_start();
  if (ioparm.status == nullptr || !status_is_old(ioparm.status, ioparm.status_len)) {
    generate_error(ERROR_BAD_OPTION, "Bad STATUS parameter in OPEN statement");
  } else if (find_unit(ioparm.unit) != nullptr) {
    generate_error(ERROR_ALREADY_OPEN, nullptr);
  } else {
    const int length = ioparm.file == nullptr ? 0 : fstrlen(ioparm.file, ioparm.file_len);
    // The name field is short; a path of any length still gets a terminated copy.
    char local[256];
    char *path = length < static_cast<int>(sizeof local)
                     ? local
                     : static_cast<char *>(get_mem(static_cast<std::size_t>(length) + 1));
    if (length > 0) std::memcpy(path, ioparm.file, static_cast<std::size_t>(length));
    path[length] = '\0';
    connect(path);
    if (path != local) free_mem(path);
  }
  library_end();
}

void st_open_standard_input() {
  library_start();
  if (find_unit(ioparm.unit) != nullptr)
    generate_error(ERROR_ALREADY_OPEN, nullptr);
  else
    connect_stream(input_stream(), ACTION_READ);
  library_end();
}

void st_open_copy(int copy) {
  library_start();
  if (find_unit(ioparm.unit) != nullptr) {
    generate_error(ERROR_ALREADY_OPEN, nullptr);
  } else if (stream *s = stream_over_copy(copy); s == nullptr) {
    generate_error(ERROR_OS, nullptr);
  } else {
    connect_stream(s, ACTION_READ);
  }
  library_end();
}
