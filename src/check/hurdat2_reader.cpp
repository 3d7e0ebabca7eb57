// A HURDAT2 file walked as trakcsv-tidy walks it: each header line and data line checked
// as it is read; at each line trakcsv-tidy cannot take, its own message, with where it
// stops (the first) or, going on at the next header line as --keep-going does, what it
// leaves out.
#include "check/hurdat2_reader.h"

#include <cstdio>

#include "check/hurdat2_checks.h"
#include "reading/hurdat2/hurdat2_walk.h"

namespace {

struct checker_steps {
  hurdat2_checks &checks;
  diagnostics &d;
  long long storms = 0;  // up to the first stop, as trakcsv-tidy writes them
  long long rows = 0;
  long long stops = 0;
  long long kept_storms = 0;  // read whole, as trakcsv-tidy --keep-going writes them
  long long kept_rows = 0;
  long long storm_rows = 0;

  void storm_begins(const hurdat2_walk &w) {
    check_hurdat2_header(checks, w);
    storms += stops == 0 ? 1 : 0;
    storm_rows = 0;
  }
  void fix_read(const hurdat2_walk &w) {
    check_hurdat2_fix(checks, w);
    rows += stops == 0 ? 1 : 0;
    ++storm_rows;
  }
  void storm_read(const hurdat2_walk & /*w*/) {
    ++kept_storms;
    kept_rows += storm_rows;
  }
  // Every stop told, the first with trakcsv-tidy's stop, each after it with what
  // --keep-going leaves out; the walk goes on.
  bool stopped(hurdat2_walk &w) {
    // Told only where it stops: a line of text for every fix would cost more than its reading.
    static hurdat2_stop stop;
    tell_hurdat2_stop(w, stop);
    char clause[256];
    if (stops++ == 0) {
      tidy_stop_clause(rows, "row", clause, sizeof clause);
    } else {
      char left[160];
      tell_left_out(w, left, sizeof left);
      std::snprintf(clause, sizeof clause, "trakcsv-tidy --keep-going leaves out %s", left);
    }
    diagnose(d, stop.line, stop.column, SEVERITY_ERROR, "%s; %s", stop.what, clause);
    return true;
  }
};

}  // namespace

void check_hurdat2_file(diagnostics &d) {
  static hurdat2_walk w;
  static hurdat2_checks checks;
  begin_hurdat2_walk(w);
  begin_hurdat2_checks(checks, d);
  diagnose(d, 0, 0, SEVERITY_NOTE,
           "this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout");
  checker_steps steps{checks, d};
  const long long errors_before = d.errors;
  hurdat2_loop(w, steps);
  if (w.blank_lines > 0)
    note(d, NOTE_BLANK_LINES, w.first_blank_line, 0,
         "%lld empty or blank line%s from here, where a header line is due: trakcsv-tidy passes over %s", w.blank_lines,
         plural(w.blank_lines), w.blank_lines == 1 ? "it" : "them");
  end_hurdat2_checks(checks);
  static char verdict[256];
  if (steps.stops > 0)
    std::snprintf(verdict, sizeof verdict,
                  "trakcsv-tidy stops after %lld storm%s, %lld row%s; --keep-going writes "
                  "%lld storm%s, %lld row%s",
                  steps.storms, plural(steps.storms), steps.rows, plural(steps.rows), steps.kept_storms,
                  plural(steps.kept_storms), steps.kept_rows, plural(steps.kept_rows));
  else
    std::snprintf(verdict, sizeof verdict, "trakcsv-tidy reads it: %lld storm%s, %lld row%s%s", steps.storms,
                  plural(steps.storms), steps.rows, plural(steps.rows),
                  d.errors > errors_before ? ", and fails for the errors" : "");
  summarize(d, verdict);
}
