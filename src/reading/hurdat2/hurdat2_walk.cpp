// The stop of a HURDAT2 walk told: the line that ends early, the field that does not read,
// the value no fix can hold, or the end of the file inside a storm.
#include "reading/hurdat2/hurdat2_walk.h"

#include <algorithm>
#include <cstdio>
#include <span>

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
  if (l.reading == READ_CUT) {
    const card_field *cut = hurdat2_field_cut_by(fields, l.length);
    out.column = l.length + 1;
    std::snprintf(out.what, sizeof out.what, "%s ends after %d columns, before the %s%s", what, l.length,
                  cut != nullptr ? cut->name : "last field",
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
  follow_stream(w.positions, find_unit(TRACK_UNIT)->s);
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
