// trakcsv-tidy's steps on the HURDAT2 walk: each storm begun at its header line, each fix
// taken as a row; the stop told by the walk's own narrator, as the checker predicts it.
#include "tidy/tidy_hurdat2.h"

#include "reading/hurdat2/hurdat2_walk.h"
#include "tidy/tidy_fixes.h"
#include "tidy/tidy_outputs.h"

namespace {

struct tidy_steps {
  tidy_run &run;
  tidy_fix named;  // the id, name and season of the storm's fixes
  bool chosen;

  void storm_begins(const hurdat2_walk &w) {
    begin_hurdat2_storm(named, w.header);
    chosen = begin_storm(run, named, false);
  }
  void fix_read(const hurdat2_walk &w) {
    if (!chosen) return;
    static tidy_fix row;
    tidy_from_hurdat2(named, w.fix, w.values, row);
    take_fix(run, row);
  }
  void storm_read(const hurdat2_walk & /*w*/) { end_storm(run); }
};

}  // namespace

bool tidy_hurdat2(tidy_source &src) {
  static hurdat2_walk w;
  tidy_steps steps{*src.run, {}, false};
  begin_hurdat2_walk(w);
  if (hurdat2_loop(w, steps)) return true;
  static hurdat2_stop stop;
  tell_hurdat2_stop(w, stop);
  char clause[128];
  stop_clause(src, false, clause, sizeof clause);
  say_error(src, stop.line, stop.column, "%s; %s", stop.what, clause);
  return false;
}
