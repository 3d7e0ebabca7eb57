// The record unit's stream: the whole record is its read window from the start, so the
// layer takes the bytes straight from it; past its end is the end of the data.
#include "io/record_unit.h"

#include <algorithm>

#include "io/io.h"
#include "io/unit.h"

namespace {

struct record_stream {
  stream st;
  char bytes[RECORD_UNIT_ROOM + 1];  // the record and its line feed
  int n;
};

record_stream record;

char *no_room(stream * /*s*/, int * /*length*/, file_offset /*where*/) { return nullptr; }

// A byte asked of the table comes from the window, as a descriptor stream's does; past
// the record there is none.
char *next_byte(stream *s, int *length, file_offset /*where*/) {
  if (s->bytes_next == s->bytes_end) {
    *length = 0;
    return record.bytes + record.n;
  }
  *length = 1;
  return record.bytes + (s->bytes_next++ - record.bytes);
}

try_result nothing_to_do(stream * /*s*/) { return SUCCESS; }

}  // namespace

void connect_record_unit(int unit_number, const char *bytes, int n) {
  n = std::clamp(n, 0, RECORD_UNIT_ROOM);
  std::copy_n(bytes, n, record.bytes);
  record.bytes[n] = '\n';
  record.n = n + 1;
  record.st = stream{no_room, next_byte, nothing_to_do, nothing_to_do};
  record.st.bytes_next = record.bytes;
  record.st.bytes_end = record.bytes + record.n;

  unit_record *u = find_unit(unit_number);
  if (u == nullptr) u = insert_unit(unit_number);
  u->s = &record.st;
  u->flags = unit_flags{ACCESS_SEQUENTIAL, ACTION_READ,   BLANK_ZERO, DELIM_NONE,
                        FORM_FORMATTED,    POSITION_ASIS, STATUS_OLD, PAD_YES};
  u->recl = options.default_recl;
  u->bytes_left = 0;
  u->current_record = 0;
  u->last_record = 0;
  u->mode = READING;
  u->endfile = NO_ENDFILE;
  u->read_bad = 0;
}
