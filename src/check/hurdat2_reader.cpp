// A HURDAT2 file walked as trakcsv-tidy walks it: each header line and data line checked
// as it is read; at the first line trakcsv-tidy cannot take, its own message, with where
// it stops.
#include "check/hurdat2_reader.h"

#include <cstdio>

#include "check/hurdat2_checks.h"
#include "reading/hurdat2/hurdat2_walk.h"

namespace {

struct checker_steps {
  hurdat2_checks &checks;
  long long storms = 0;
  long long rows = 0;

  void storm_begins(const hurdat2_walk &w) {
    check_hurdat2_header(checks, w.header, w.id, w.line, w.reading);
    ++storms;
  }
  void fix_read(const hurdat2_walk &w) {
    check_hurdat2_fix(checks, w.fix, w.values, w.line, w.reading);
    ++rows;
  }
  static void storm_read(const hurdat2_walk & /*w*/) {}
};

}  // namespace

void check_hurdat2_file(diagnostics &d) {
  static hurdat2_walk w;
  static hurdat2_checks checks;
  begin_hurdat2_walk(w);
  begin_hurdat2_checks(checks, d);
  checks.positions = &w.positions;
  diagnose(d, 0, 0, SEVERITY_NOTE,
           "this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout");
  checker_steps steps{checks};
  const bool whole = hurdat2_loop(w, steps);
  if (!whole) {
    // Told only where it stops: a line of text for every fix would cost more than its reading.
    static hurdat2_stop stop;
    tell_hurdat2_stop(w, stop);
    char clause[128];
    tidy_stop_clause(steps.rows, "row", clause, sizeof clause);
    diagnose(d, stop.line, stop.column, SEVERITY_ERROR, "%s; %s", stop.what, clause);
  }
  end_hurdat2_checks(checks);
  static char verdict[256];
  std::snprintf(verdict, sizeof verdict, "trakcsv-tidy %s %lld storm%s, %lld row%s",
                whole ? "reads it:" : "stops after", steps.storms, plural(steps.storms), steps.rows,
                plural(steps.rows));
  summarize(d, verdict);
}
