// A run of trakcsv-tidy over its files: each opened once on the track unit, its layout told
// from its first bytes by the table of layouts and read in that layout's room; the output
// begun before the first and ended after the last, twice for the map.
#include "tidy/tidy_run.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "best/statement.h"
#include "io/unit.h"
#include "io/unix.h"
#include "reading/file_kind.h"
#include "reading/message_text.h"
#include "reading/track_open.h"
#include "runtime/error.h"
#include "tidy/tidy_cards.h"
#include "tidy/tidy_hurdat2.h"
#include "tidy/tidy_outputs.h"
#include "tidy/tidy_source.h"

namespace {

// How a pass reads its files: once, or twice for the map, the second time quietly.
enum file_reading { ONE_READING, FIRST_OF_TWO, SECOND_OF_TWO };

// A file whose copy could not be made: the first reading stopped at its open, and the
// second stops there too.
constexpr int COPY_FAILED = -2;

// Opens the file on the track unit for its reading; for the first of two, a file that
// gives its bytes once is copied, and *copy keeps the copy for the second.
track_copy_outcome open_file(const tidy_source &src, file_reading reading, int *copy) {
  if (reading == FIRST_OF_TWO) {
    const track_copy_outcome opened = open_track_for_two_readings(src.path, copy);
    if (opened == TRACK_NOT_COPIED) *copy = COPY_FAILED;
    return opened;
  }
  if (reading == SECOND_OF_TWO && *copy == COPY_FAILED) return TRACK_NOT_COPIED;
  const bool opened = reading == SECOND_OF_TWO && *copy >= 0 ? open_track_copy(*copy) : open_track_path(src.path);
  return opened ? TRACK_OPENED : TRACK_NOT_OPENED;
}

// A file of another kind: where it bears a layout of the program's, its reading stops
// there, as the checker says.
void say_kind(const tidy_source &src, const file_kind_finding &kind) {
  if (!kind.stops_reading) return say_error(src, kind.line, kind.column, "%s", kind.message);
  char clause[256];
  stop_clause(src, false, clause, sizeof clause);
  say_error(src, kind.line, kind.column, "%s; %s", kind.message, clause);
}

bool tidy_file(tidy_run &run, const char *path, file_reading reading, int *copy) {
  tidy_source src{&run, path, reading == SECOND_OF_TWO};
  switch (open_file(src, reading, copy)) {
    case TRACK_OPENED: break;
    case TRACK_NOT_OPENED: say_error(src, 0, 0, "cannot open the file: %s", last_taken_failure().message); return false;
    case TRACK_NOT_COPIED:
      say_error(src, 0, 0, "cannot copy the file into a temporary file for the map, which reads it twice: %s",
                std::strerror(errno));
      return false;
  }
  const char *first;
  const int n = fd_look_ahead(find_unit(TRACK_UNIT)->s, &first);
  bool done;
  if (n < 0) {
    say_error(src, 0, 0, "cannot read the file: %s", std::strerror(errno));
    done = false;
  } else if (const file_kind_finding kind = check_file_kind(trakcsv_tidy_reader, path, first, n); kind.found) {
    say_kind(src, kind);
    done = false;
  } else if (const layout_probe probe = probe_layout(first, n); probe.layout->layout == LAYOUT_HURDAT2) {
    take_track_form(probe);
    done = tidy_hurdat2(src);
  } else {
    done = tidy_cards(src);
  }
  close_track_path();
  return done;
}

// The files in order, up to the first that cannot be read; copies holds, for the map's
// two readings, each file's copy (-1 for none).
bool tidy_pass(tidy_run &run, char **paths, int count, map_pass pass, file_reading reading, int *copies) {
  run.written = 0;
  begin_output(run, pass);
  bool read_all = true;
  for (int i = 0; i < count && read_all; ++i) read_all = tidy_file(run, paths[i], reading, copies + i);
  end_output(run);
  return read_all;
}

// Each chosen id that no storm of the files carried, said as an error; false for any. A
// choice that no storm met otherwise gives a valid empty output, and a warning.
bool choice_met(const storm_choice &c) {
  bool all = true;
  for (int i = 0; i < c.id_count; ++i) {
    if (c.found[i]) continue;
    st_printf("trakcsv-tidy: error: storm %s is not in the files\n", c.ids[i]);
    all = false;
  }
  if (all && choice_made(c) && c.storms_chosen == 0) {
    char chosen[MAX_CHOSEN_IDS * 20];
    choice_text(c, chosen, sizeof chosen);
    st_printf("trakcsv-tidy: warning: no storm of the files is chosen by %s, so the output holds no storm\n", chosen);
  }
  return all;
}

}  // namespace

bool tidy_files(tidy_run &run, char **paths, int count) {
  std::vector<int> copies(static_cast<std::size_t>(count), -1);
  if (run.output != OUTPUT_SVG)
    return tidy_pass(run, paths, count, MAP_DRAW, ONE_READING, copies.data()) && choice_met(run.choice);
  // The map is fitted to the tracks before any is drawn: the first pass plans it, the
  // second draws it, as far as the first could read.
  const bool read_all = tidy_pass(run, paths, count, MAP_PLAN, FIRST_OF_TWO, copies.data());
  const bool found = read_all && choice_met(run.choice);
  if (!read_all || found) tidy_pass(run, paths, count, MAP_DRAW, SECOND_OF_TWO, copies.data());
  for (const int copy : copies) release_track_copy(copy);
  return read_all && found;
}
