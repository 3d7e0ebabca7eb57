// The converter's run: the command line, the open of the track file with its
// cannot-open answer, the table, and the close.
#include "best/best.h"

#include "intrinsics/args.h"
#include "io/close.h"
#include "io/io.h"
#include "io/open.h"
#include "io/transfer.h"

namespace {

// A list-directed line on standard output made of character items.
template <std::size_t... N>
void list_write(int line_number, const char (&...items)[N]) {
  statement_at(line_number);
  ioparm.unit = OUTPUT_UNIT;
  ioparm.list_format = 1;
  st_write();
  (transfer_character(const_cast<char *>(items), static_cast<int>(N - 1)), ...);
  st_write_done();
}

}  // namespace

void statement_at(int line_number) {
  filename = "best";
  line = line_number;
}

void best() {
  static char name[TRACK_NAME_LENGTH + 1];  // the field proper is the first 60 characters
  static StormHeader header;
  static ObservationTable table;

  if (iargc() != 1) {
    list_write(7, "usage: trakcsv track-file");
    return;
  }
  getarg(1, name, TRACK_NAME_LENGTH);

  if (!open_track_file(name)) {
    statement_at(13);
    ioparm.unit = OUTPUT_UNIT;
    ioparm.list_format = 1;
    st_write();
    char prefix[] = "cannot open track file ";
    transfer_character(prefix, sizeof prefix - 1);
    transfer_character(name, TRACK_NAME_LENGTH);
    st_write_done();
    return;
  }

  write_table_header();
  read_storms(header, table);

  close_track_file();
}

bool open_track_file(const char *name) {
  statement_at(11);
  ioparm.unit = TRACK_UNIT;
  ioparm.file = name;
  ioparm.file_len = TRACK_NAME_LENGTH;
  ioparm.status = "old";
  ioparm.status_len = 3;
  ioparm.err = 1;
  st_open();
  return ioparm.library_return != LIBRARY_ERROR;
}

void close_track_file() {
  statement_at(51);
  ioparm.unit = TRACK_UNIT;
  st_close();
}
