// A HURDAT2 file walked as trakcsv-tidy walks it: each header line and data line checked
// as it is read; at each line trakcsv-tidy cannot take, its own message, with where it
// stops (the first) or, going on at the next header line as --keep-going does, what it
// leaves out.
#include "check/hurdat2_reader.h"

#include <algorithm>
#include <cstdio>

#include "check/hurdat2_checks.h"
#include "io/unit.h"
#include "io/unix.h"
#include "reading/file_kind.h"
#include "reading/hurdat2/hurdat2_walk.h"
#include "reading/track_open.h"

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

// The file's form, said once where trakcsv-tidy takes it as it comes; false where
// trakcsv-tidy stops before its first line, as it says.
bool check_form(diagnostics &d, const layout_probe &probe) {
  const char *first;
  const int n = fd_look_ahead(find_unit(TRACK_UNIT)->s, &first);
  const file_kind_finding kind = check_file_kind(trakcsv_tidy_reader, d.file, first, std::max(n, 0));
  if (kind.found) {
    char clause[128];
    tidy_stop_clause(0, "row", clause, sizeof clause);
    diagnose(d, kind.line, kind.column, SEVERITY_ERROR, "%s; %s", kind.message, clause);
    return false;
  }
  if (probe.mark > 0)
    diagnose(d, 1, 1, SEVERITY_NOTE,
             "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which trakcsv-tidy passes over: line 1's "
             "columns are counted after it");
  if (probe.cr_alone)
    diagnose(d, 0, 0, SEVERITY_NOTE, "the lines end in CR alone, which trakcsv-tidy takes for line ends");
  return true;
}

// Lines read by their fields in a file saved so from its first line on: the form it was
// saved in, said once as what trakcsv-tidy takes (a file in columns with a few such lines
// keeps the checks' warning).
void say_saved_form(hurdat2_checks &checks, const layout_probe &probe) {
  if (probe.saved_as == nullptr) return;
  const long long n = checks.by_fields;
  if (n == 0) {
    diagnose(*checks.d, probe.first_line, 0, SEVERITY_NOTE,
             "the file is in a spreadsheet's form (%s), with its fields in the layout's columns: trakcsv-tidy reads "
             "them there",
             probe.saved_as);
    return;
  }
  diagnose(*checks.d, checks.by_fields_first, 0, SEVERITY_NOTE,
           "%lld line%s from here %s in a spreadsheet's form (%s): trakcsv-tidy reads %s by %s fields", n, plural(n),
           n == 1 ? "is" : "are", probe.saved_as, n == 1 ? "it" : "them", n == 1 ? "its" : "their");
  checks.by_fields = 0;
}

}  // namespace

void check_hurdat2_file(diagnostics &d, const layout_probe &probe) {
  static hurdat2_walk w;
  static hurdat2_checks checks;
  diagnose(d, 0, 0, SEVERITY_NOTE,
           "this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout");
  if (!check_form(d, probe)) {
    summarize(d, "trakcsv-tidy stops after 0 storms, 0 rows");
    return;
  }
  take_track_form(probe);
  begin_hurdat2_walk(w);
  begin_hurdat2_checks(checks, d);
  checks.positions = &w.positions;
  checker_steps steps{checks, d};
  const long long errors_before = d.errors;
  hurdat2_loop(w, steps);
  if (w.blank_lines > 0)
    note(d, NOTE_BLANK_LINES, w.first_blank_line, 0,
         "%lld empty or blank line%s from here, where a header line is due: trakcsv-tidy passes over %s", w.blank_lines,
         plural(w.blank_lines), w.blank_lines == 1 ? "it" : "them");
  say_saved_form(checks, probe);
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
