// The stop of a HURDAT2 walk told: the line that ends early, the field that does not read,
// the value no fix can hold, or the end of the file inside a storm.
#include "reading/hurdat2/hurdat2_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "best/statement.h"
#include "io/unit.h"
#include "reading/hurdat2/hurdat2_fields.h"
#include "reading/message_text.h"

namespace {

// ": a header line, so the storm has fewer data lines than its header line counts", where
// the line is of the other kind than the one due.
const char *misplaced(const hurdat2_walk &w, char *out, std::size_t room) {
  const char *kind = hurdat2_line_of_other_kind(w.positions, w.data_line == 0);
  if (kind == nullptr) return "";
  std::snprintf(out, room, ": %s", kind);
  return out;
}

// A line that the walk could not read either way: cut, at the file's end, or a field that
// holds what the layout does not.
void tell_unread(hurdat2_walk &w, const char *what, std::span<const card_field> fields, hurdat2_stop &out) {
  const hurdat2_line &l = w.reading;
  out.line = w.line;
  out.column = 0;
  if (l.reading == READ_AT_END) {
    std::snprintf(out.what, sizeof out.what,
                  "the file ends where %s is due: the file is cut short, or its header line counts more data lines "
                  "than it has",
                  what);
    return;
  }
  if (l.reading == READ_LONG) {
    const int last = fields.back().column + fields.back().width - (w.data_line > 0 ? 1 : 0);
    out.column = last + 1;
    std::snprintf(out.what, sizeof out.what,
                  "%s goes on after its last field, in column %d: its line end is missing, or it holds more than "
                  "the layout's fields",
                  what, last + 1);
    return;
  }
  if (l.reading == READ_BLANK) {
    std::snprintf(out.what, sizeof out.what, "%s is %s", what, l.length > 0 ? "blank" : "empty");
    return;
  }
  if (l.reading == READ_CUT) {
    const card_field *cut = hurdat2_field_cut_by(fields, l.length);
    // A data line of 120 columns is cut only in a file whose lines have 125.
    const bool wide_cut = w.data_line > 0 && cut == &fields.back() && l.length < cut->column;
    out.column = l.length + 1;
    std::snprintf(out.what, sizeof out.what, "%s ends after %d columns, before the %s%s%s", what, l.length,
                  cut != nullptr ? cut->name : "last field",
                  wide_cut ? ", which the file's lines of 125 columns before it have" : "",
                  handed_out(w.positions) == w.positions.card_start + l.length
                      ? ", where the file ends: the file is cut short, as by a download that did not finish"
                      : "");
    return;
  }
  const hurdat2_failure &f = last_hurdat2_failure();
  if (f.by_fields != nullptr) {
    out.line = f.at.line;
    out.column = f.at.column;
    tell_fields_failure(f, what, out.what, sizeof out.what);
    return;
  }
  const card_field &item = fields[std::clamp<std::size_t>(f.failure.item, 1, fields.size()) - 1];
  if (f.failure.family == ERROR_READ_VALUE || f.failure.family == ERROR_READ_OVERFLOW ||
      f.failure.family == ERROR_EOR) {
    char quoted[64];
    quote_bytes(f.bytes, f.n, quoted, sizeof quoted);
    if (f.failure.family != ERROR_EOR) {
      out.line = f.at.line;
      out.column = f.at.column;
    }
    char kind[128];
    std::snprintf(out.what, sizeof out.what,
                  "the %s of %s holds %s, which is not %s, and the line does not read by its comma-separated fields "
                  "either%s",
                  item.name, what, quoted, item.kind == 'I' ? "an integer" : "what it should be",
                  misplaced(w, kind, sizeof kind));
    return;
  }
  std::snprintf(out.what, sizeof out.what, "reading %s failed: %s", what, f.failure.message);
}

// A data line whose fields read, one of which no fix can hold.
void tell_unholdable(hurdat2_walk &w, const char *what, hurdat2_stop &out) {
  const card_field *bad = w.values.unreadable;
  out.line = w.line;
  if (w.reading.reading == READ_BY_FIELDS) {
    out.column = 0;
    std::snprintf(out.what, sizeof out.what, "the %s of %s, read by its comma-separated fields, is not %s", bad->name,
                  what, w.values.expected);
    return;
  }
  char bytes[8];
  const int n = bytes_at(w.positions, w.positions.card_start + bad->column - 1, bad->width, bytes);
  char quoted[32];
  quote_bytes(bytes, n, quoted, sizeof quoted);
  out.column = bad->column;
  std::snprintf(out.what, sizeof out.what, "the %s of %s holds %s, not %s", bad->name, what, quoted, w.values.expected);
}

}  // namespace

void begin_hurdat2_walk(hurdat2_walk &w) {
  w = hurdat2_walk{};
  w.time_can_be = true;
  follow_stream(w.positions, find_unit(TRACK_UNIT)->s);
}

void take_hurdat2_header(hurdat2_walk &w) {
  w.header_line = w.line;
  const hurdat2_header &h = w.header;
  hurdat2_storm_id(h.basin, h.number, h.year, w.id);
  // The ids of a season: a season's storms come together, so a season begun anew starts
  // the numbers afresh.
  w.id_first_line = 0;
  constexpr std::string_view basins[] = {"AL", "EP", "CP"};
  const auto *basin = std::find(std::begin(basins), std::end(basins), std::string_view(h.basin, 2));
  if (basin == std::end(basins) || h.number < 0 || h.number > 99) return;
  if (w.numbers_year != h.year) {
    std::memset(w.number_lines, 0, sizeof w.number_lines);
    w.numbers_year = h.year;
  }
  long long &first = w.number_lines[basin - std::begin(basins)][h.number];
  if (first != 0)
    w.id_first_line = first;
  else
    first = w.line;
}

void tell_left_out(const hurdat2_walk &w, char *out, std::size_t room) {
  if (w.data_line > 0)
    std::snprintf(out, room, "storm %s (header line %lld)", w.id, w.header_line);
  else
    std::snprintf(out, room, "line %lld and the lines after it up to the next header line", w.line);
}

void tell_repeated_id(const hurdat2_walk &w, char *out, std::size_t room) {
  std::snprintf(out, room,
                "the id %s is the id of the storm at line %lld too: trakcsv-tidy gives the fixes of both storms the "
                "one id, which a table grouped by id takes for one storm",
                w.id, w.id_first_line);
}

long long tell_impossible_time(const hurdat2_walk &w, char *out, std::size_t room) {
  const hurdat2_fix &f = w.fix;
  const bool date_can_be = f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= days_in_month(f.month, f.year);
  std::snprintf(out, room,
                "the %s of the fix of %s is no time that can be: trakcsv-tidy writes the time \"%04d-%02d-%02d "
                "%02d:%02d:00\", which a date-time column cannot hold",
                date_can_be ? "time" : "date", w.id, f.year, f.month, f.day, f.hour, f.minute);
  return date_can_be ? 4 : 1;
}

void tell_hurdat2_stop(hurdat2_walk &w, hurdat2_stop &out) {
  char what[160];
  if (w.data_line == 0) {
    std::snprintf(what, sizeof what, "the header line at line %lld", w.line);
    tell_unread(w, what, hurdat2_header_fields, out);
    return;
  }
  std::snprintf(what, sizeof what, "data line %d of %d of storm %s (header line %lld)", w.data_line, w.header.lines,
                w.id, w.header_line);
  if (hurdat2_line_read(w.reading))
    tell_unholdable(w, what, out);
  else
    tell_unread(w, what, hurdat2_fix_fields, out);
}
