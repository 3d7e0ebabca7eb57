// trakcsv-tidy's steps on the HURDAT2 walk: each storm begun at its header line, each fix
// taken as a row; a stop told by the walk's own narrator, as the checker predicts it, and
// with --keep-going the storm left out and the walk gone on; the errors the walk reads
// past said, in the checker's words.
#include "tidy/tidy_hurdat2.h"

#include <cstdio>

#include "reading/hurdat2/hurdat2_walk.h"
#include "tidy/tidy_fixes.h"
#include "tidy/tidy_outputs.h"

namespace {

constexpr const char read_past[] = "trakcsv-tidy writes it and ends with status 2";

struct tidy_steps {
  tidy_source &src;
  tidy_fix named;  // the id, name and season of the storm's fixes
  tidy_fix row;    // its fix in hand, the names copied once a storm
  bool chosen;

  void storm_begins(const hurdat2_walk &w) {
    begin_hurdat2_storm(named, w.header);
    chosen = begin_storm(*src.run, named, false);
    row = named;
    if (w.id_first_line != 0) {
      static char what[512];
      tell_repeated_id(w, what, sizeof what);
      say_error(src, w.line, w.reading.reading == READ_BY_FIELDS ? 0 : 1, "%s; %s", what, read_past);
      src.run->failed = true;
    }
  }
  void fix_read(const hurdat2_walk &w) {
    if (!w.time_can_be) impossible_time(w);
    if (!chosen) return;
    tidy_fix_of_line(w.fix, w.values, row);
    take_fix(*src.run, row);
  }
  void storm_read(const hurdat2_walk & /*w*/) const { end_storm(*src.run); }
  // With --keep-going, the stop said with what is left out; the storm's output dropped.
  bool stopped(hurdat2_walk &w) const {
    if (!src.run->keep_going) return false;
    static hurdat2_stop stop;
    tell_hurdat2_stop(w, stop);
    char left[160];
    tell_left_out(w, left, sizeof left);
    say_error(src, stop.line, stop.column, "%s; trakcsv-tidy leaves out %s and goes on at the next header line",
              stop.what, left);
    drop_storm(*src.run);
    src.run->failed = true;
    return true;
  }

  [[gnu::noinline]] void impossible_time(const hurdat2_walk &w) const {
    static char what[512];
    const long long item = tell_impossible_time(w, what, sizeof what);
    say_error(src, w.line, w.reading.reading == READ_BY_FIELDS ? 0 : hurdat2_fix_fields[item - 1].column, "%s; %s",
              what, read_past);
    src.run->failed = true;
  }
};

}  // namespace

bool tidy_hurdat2(tidy_source &src) {
  static hurdat2_walk w;
  tidy_steps steps{src, {}, {}, false};
  begin_hurdat2_walk(w);
  if (hurdat2_loop(w, steps) || src.run->keep_going) return true;
  static hurdat2_stop stop;
  tell_hurdat2_stop(w, stop);
  char clause[128];
  stop_clause(src, false, clause, sizeof clause);
  say_error(src, stop.line, stop.column, "%s; %s", stop.what, clause);
  return false;
}
