// The converter's run: the command line, the open of the track file with its
// cannot-open answer, the storm loop writing each storm's rows, and the close.
#include "best/best.h"

#include "intrinsics/args.h"
#include "io/close.h"
#include "io/io.h"
#include "io/open.h"

namespace {

// The converter's steps around the cards: none but writing each storm read.
struct converter_steps {
  static void card_begins(card_kind /*kind*/, int /*k*/) {}
  static void card_read(card_kind /*kind*/, int /*k*/) {}
  static void storm_read(StormHeader &header, ObservationTable &table, int fix_count) {
    write_storm(header, table, fix_count);
  }
};

}  // namespace

void best() {
  static char name[TRACK_NAME_LENGTH + 1];  // the field proper is the first 60 characters
  static StormHeader header;
  static ObservationTable table;

  if (iargc() != 1) {
    list_write(LINE_USAGE, "usage: trakcsv track-file");
    return;
  }
  getarg(1, name, TRACK_NAME_LENGTH);

  if (!open_track_file(name)) {
    list_write(LINE_CANNOT_OPEN, "cannot open track file ", name);
    return;
  }

  write_table_header();
  converter_steps steps;
  storm_loop(header, table, steps, NO_BRANCH);

  close_track_file();
}

bool open_track_file(const char *name) {
  statement_at(LINE_OPEN);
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
  statement_at(LINE_CLOSE);
  ioparm.unit = TRACK_UNIT;
  st_close();
}
