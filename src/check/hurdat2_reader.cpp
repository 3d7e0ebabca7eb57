// A HURDAT2 file read line by line as trakcsv-tidy reads it: a header line, as many data
// lines as it counts, each by the layout's formatted read or by its fields; at the first
// line trakcsv-tidy cannot take, the error that stops it, with where it stops.
#include "check/hurdat2_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "best/statement.h"
#include "check/file_kind.h"
#include "check/hurdat2_checks.h"
#include "check/hurdat2_lines.h"
#include "check/positions.h"
#include "check/track_open.h"
#include "hurdat2/hurdat2_fields.h"
#include "hurdat2/hurdat2_values.h"
#include "io/close.h"
#include "io/open.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"

namespace {

struct hurdat2_reader {
  diagnostics *d;
  track_positions positions;
  hurdat2_checks checks;
  long long storms;
  long long rows;
};

// "trakcsv-tidy stops here, after 12 rows".
void stop_clause(const hurdat2_reader &r, char *out, std::size_t room) {
  std::snprintf(out, room, "trakcsv-tidy stops here, after %lld row%s", r.rows, plural(r.rows));
}

// ": a header line, so the storm has fewer data lines than its header line counts", where
// the line is of the other kind.
const char *misplaced(hurdat2_reader &r, bool header_due, char *out, std::size_t room) {
  const char *kind = hurdat2_line_of_other_kind(r.positions, header_due);
  if (kind == nullptr) return "";
  std::snprintf(out, room, ": %s", kind);
  return out;
}

// The line trakcsv-tidy cannot take: its failure, the line cut short, or the file's end.
void say_stop(hurdat2_reader &r, long long line, const hurdat2_line &reading, std::span<const card_field> fields,
              const char *what, bool header_due) {
  char stop[128];
  stop_clause(r, stop, sizeof stop);
  if (reading.reading == LINE_AT_END) {
    diagnose(*r.d, line, 0, SEVERITY_ERROR,
             "the file ends where %s is due: the file is cut short, or its header line counts more data lines than "
             "it has; %s",
             what, stop);
    return;
  }
  if (reading.reading == LINE_CUT) {
    const card_field *cut = hurdat2_field_cut_by(fields, reading.length);
    diagnose(*r.d, line, reading.length + 1, SEVERITY_ERROR, "%s ends after %d columns, before the %s%s; %s", what,
             reading.length, cut != nullptr ? cut->name : "last field",
             handed_out(r.positions) == r.positions.card_start + reading.length
                 ? ", where the file ends: the file is cut short, as by a download that did not finish"
                 : "",
             stop);
    return;
  }
  const hurdat2_failure &f = last_hurdat2_failure();
  if (f.by_fields != nullptr) {
    char told[512];
    tell_fields_failure(f, what, told, sizeof told);
    diagnose(*r.d, f.at.line, f.at.column, SEVERITY_ERROR, "%s; %s", told, stop);
    return;
  }
  const card_field &item = fields[std::clamp<std::size_t>(f.failure.item, 1, fields.size()) - 1];
  if (f.failure.family == ERROR_READ_VALUE || f.failure.family == ERROR_READ_OVERFLOW ||
      f.failure.family == ERROR_EOR) {
    char quoted[64];
    quote_bytes(f.bytes, f.n, quoted, sizeof quoted);
    const text_position at = f.failure.family == ERROR_EOR ? text_position{line, 0} : f.at;
    char kind[128];
    diagnose(*r.d, at.line, at.column, SEVERITY_ERROR,
             "the %s of %s holds %s, which is not %s, and the line does not read by its comma-separated fields "
             "either%s; %s",
             item.name, what, quoted, item.kind == 'I' ? "an integer" : "what it should be",
             misplaced(r, header_due, kind, sizeof kind), stop);
    return;
  }
  diagnose(*r.d, line, 0, SEVERITY_ERROR, "reading %s failed: %s; %s", what, f.failure.message, stop);
}

// A data line whose fields read but one of which no fix can hold.
void say_unholdable(hurdat2_reader &r, long long line, const hurdat2_line &reading, const hurdat2_values &v,
                    const char *what) {
  char stop[128];
  stop_clause(r, stop, sizeof stop);
  const card_field *bad = v.unreadable;
  if (reading.reading == LINE_BY_FIELDS) {
    diagnose(*r.d, line, 0, SEVERITY_ERROR, "the %s of %s, read by its comma-separated fields, is not %s; %s",
             bad->name, what, v.expected, stop);
    return;
  }
  char bytes[8];
  const int n = bytes_at(r.positions, r.positions.card_start + bad->column - 1, bad->width, bytes);
  char quoted[32];
  quote_bytes(bytes, n, quoted, sizeof quoted);
  diagnose(*r.d, line, bad->column, SEVERITY_ERROR, "the %s of %s holds %s, not %s; %s", bad->name, what, quoted,
           v.expected, stop);
}

// Reads the file to its end or to the line trakcsv-tidy stops at; true at the end.
bool read_file(hurdat2_reader &r) {
  static hurdat2_header h;
  static hurdat2_fix f;
  long long line = 0;
  for (;;) {
    const long long header_line = ++line;
    const hurdat2_line header = read_hurdat2_header_line(r.positions, header_line, h);
    if (header.reading == LINE_AT_END) return true;
    char what[160];
    if (header.reading == LINE_UNREADABLE || header.reading == LINE_CUT) {
      std::snprintf(what, sizeof what, "the header line at line %lld", header_line);
      say_stop(r, header_line, header, hurdat2_header_fields, what, true);
      return false;
    }
    char id[9];
    hurdat2_storm_id(h.basin, h.number, h.year, id);
    check_hurdat2_header(r.checks, h, id, header_line, header);
    ++r.storms;
    for (int i = 1; i <= h.lines; ++i) {
      const hurdat2_line data = read_hurdat2_fix_line(r.positions, ++line, f);
      const bool read = data.reading == LINE_IN_COLUMNS || data.reading == LINE_BY_FIELDS;
      const hurdat2_values values = read ? hurdat2_values_of(f) : hurdat2_values{};
      if (!read || values.unreadable != nullptr) {
        // Named only where it stops: a line of text for every fix would cost more than its reading.
        std::snprintf(what, sizeof what, "data line %d of %d of storm %s (header line %lld)", i, h.lines, id,
                      header_line);
        if (!read)
          say_stop(r, line, data, hurdat2_fix_fields, what, false);
        else
          say_unholdable(r, line, data, values, what);
        return false;
      }
      check_hurdat2_fix(r.checks, f, values, line, data);
      ++r.rows;
    }
  }
}

}  // namespace

bool check_hurdat2_file(diagnostics &d, const char *path) {
  if (!open_track_path(path)) return false;
  stream *s = find_unit(TRACK_UNIT)->s;
  const char *first;
  const int n = fd_look_ahead(s, &first);
  if (n <= 0 || !hurdat2_first_line(first, n)) {
    close_track_path();
    return false;
  }
  static hurdat2_reader r;
  r = hurdat2_reader{};
  r.d = &d;
  follow_stream(r.positions, s);
  begin_hurdat2_checks(r.checks, d);
  diagnose(d, 0, 0, SEVERITY_NOTE,
           "this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout");
  const bool whole = read_file(r);
  end_hurdat2_checks(r.checks);
  close_track_path();
  static char verdict[256];
  std::snprintf(verdict, sizeof verdict, "trakcsv-tidy %s %lld storm%s, %lld row%s",
                whole ? "reads it:" : "stops after", r.storms, plural(r.storms), r.rows, plural(r.rows));
  summarize(d, verdict);
  return true;
}
