// The checker's road through a track file: the converter's open (line 11), its storm loop
// and card reads (lines 20, 26 and 36) on the same record layer, each read with every
// branch; positions followed in the bytes the layer hands out; at a failure, the report
// trakcsv would write, built by the code of its fatal path.
#include "check/card_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "best/best.h"
#include "best/card_layout.h"
#include "check/file_kind.h"
#include "check/plausibility.h"
#include "check/positions.h"
#include "io/read.h"
#include "io/unit.h"
#include "runtime/error.h"

namespace {

struct reader_state {
  diagnostics *d;
  track_positions positions;
  plausibility checks;
  bool kind_checked;
  bool kind_ok;  // false: the file is of another kind, and only trakcsv's end is told
  card_kind kind;
  int k;
  text_position card_at;
  long long storms;
  long long rows;
};

// The card's first bytes and its first line's length.
struct held_card {
  char bytes[128];
  card_view view;
};

void hold_card(reader_state &r, held_card &c) {
  const int n = bytes_at(r.positions, r.positions.card_start, static_cast<int>(sizeof c.bytes), c.bytes);
  const auto *lf = static_cast<const char *>(std::memchr(c.bytes, '\n', static_cast<std::size_t>(n)));
  c.view.bytes = c.bytes;
  c.view.length = lf != nullptr ? static_cast<int>(lf - c.bytes) : n;
  c.view.start = r.card_at;
  c.view.blank = false;
}

// The file's kind, from its first bytes, before anything is said about its cards.
void check_kind_once(reader_state &r) {
  if (r.kind_checked) return;
  r.kind_checked = true;
  char first[256];
  const int n = bytes_at(r.positions, 0, static_cast<int>(sizeof first), first);
  if (n == 0 && handed_out(r.positions) == 0) {
    diagnose(*r.d, 0, 0, SEVERITY_WARNING,
             "the file is empty: trakcsv writes the table's header line and nothing more");
    return;
  }
  r.kind_ok = check_file_kind(*r.d, first, n);
}

// "daily card 3 of storm 2 (GUSTAV, header card at line 4)".
void card_label(const reader_state &r, card_kind kind, int k, char *out, std::size_t room) {
  char storm[96];
  storm_label(r.checks, storm, sizeof storm);
  if (kind == HEADER_CARD)
    std::snprintf(out, room, "the header card of storm %d", r.checks.storm + 1);
  else if (kind == DAILY_CARD)
    std::snprintf(out, room, "daily card %d of %s", k, storm);
  else
    std::snprintf(out, room, "the trailer card of %s", storm);
}

// The field that a line of that length ends before or inside.
const card_field *field_cut_by(card_kind kind, int length, int *slot) {
  for (int item = 1;; ++item) {
    const card_field *f = field_of_item(kind, item, slot);
    if (f == nullptr) return nullptr;
    if (first_column(*f, *slot) + f->width - 1 > length) return f;
  }
}

bool only_blanks(const char *bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (bytes[i] != ' ' && bytes[i] != '\n') return false;
  return true;
}

// A card that took more than one line: its first line ended before its last field.
void check_card_lines(reader_state &r, held_card &c, text_position end, bool ended_at_line_feed) {
  const long long lines = end.line - r.card_at.line + (ended_at_line_feed ? 0 : 1);
  if (lines <= 1) {
    if (c.view.length > 0 && only_blanks(c.bytes, c.view.length) && r.kind == HEADER_CARD) {
      c.view.blank = true;
      diagnose(*r.d, r.card_at.line, 0, SEVERITY_WARNING,
               "a blank line of %d columns, which trakcsv reads as the header card of a storm of zeros (day count "
               "0, a blank name): the next card is taken as its trailer card",
               c.view.length);
    }
    return;
  }
  if (r.kind == HEADER_CARD && c.view.length < header_fields[5].column && only_blanks(c.bytes, c.view.length)) {
    // Empty lines take a field each; enough of them make a whole card of zeros.
    c.view.blank = true;
    diagnose(*r.d, r.card_at.line, 0, SEVERITY_WARNING,
             "lines %lld-%lld are empty or blank, and trakcsv reads them as the header card of a storm of zeros "
             "(day count 0, a blank name): the next card is taken as its trailer card",
             r.card_at.line, r.card_at.line + lines - 1);
    return;
  }
  char card[128];
  card_label(r, r.kind, r.k, card, sizeof card);
  if (r.kind == TRAILER_CARD && only_blanks(c.bytes, c.view.length)) {
    diagnose(*r.d, r.card_at.line, 0, SEVERITY_WARNING,
             "lines %lld-%lld are empty or blank, and trakcsv reads them as %s: the table gets its separator line",
             r.card_at.line, r.card_at.line + lines - 1, card);
    return;
  }
  int slot;
  const card_field *f = field_cut_by(r.kind, c.view.length, &slot);
  char label[64] = "its end";
  if (f != nullptr) field_label(*f, slot, label, sizeof label);
  diagnose(*r.d, r.card_at.line, r.card_at.column + c.view.length, SEVERITY_WARNING,
           "the line ends after %d columns, before %s: trakcsv takes the rest of %s from the %s, and what stands "
           "there is lost",
           c.view.length, label, card, lines == 2 ? "next line" : "lines after it");
}

// A tab or a NUL in the card's line.
void check_card_bytes(reader_state &r, const held_card &c) {
  if (const void *tab = std::memchr(c.bytes, '\t', static_cast<std::size_t>(c.view.length)); tab != nullptr)
    diagnose(*r.d, r.card_at.line, r.card_at.column + (static_cast<const char *>(tab) - c.bytes), SEVERITY_WARNING,
             "a tab character: trakcsv counts it as one column, so the fields after it are read from the wrong "
             "columns");
  if (const void *nul = std::memchr(c.bytes, '\0', static_cast<std::size_t>(c.view.length)); nul != nullptr)
    diagnose(*r.d, r.card_at.line, r.card_at.column + (static_cast<const char *>(nul) - c.bytes), SEVERITY_WARNING,
             "a NUL byte, which no numeric field reads");
}

struct checker_steps {
  reader_state &r;
  StormHeader &header;
  ObservationTable &table;

  void card_begins(card_kind kind, int k) const {
    r.kind = kind;
    r.k = k;
    r.card_at = begin_card(r.positions);
  }

  void card_read(card_kind kind, int k) const {
    check_kind_once(r);
    if (!r.kind_ok) return;
    held_card c;
    hold_card(r, c);
    const text_position end = position_of(r.positions, handed_out(r.positions));
    check_card_lines(r, c, end, end.column == 1);
    check_card_bytes(r, c);
    if (kind == HEADER_CARD)
      check_header_card(r.checks, header, c.view);
    else if (kind == DAILY_CARD)
      check_daily_card(r.checks, header, table, k, c.view);
    else
      check_trailer_card(r.checks, c.view);
  }

  void storm_read(StormHeader & /*header*/, ObservationTable &fixes, int fix_count) const {
    ++r.storms;
    for (int j = 1; j <= fix_count; ++j) r.rows += fix_has_row(fixes(j)) ? 1 : 0;
  }
};

// What trakcsv will have written before it stops, and its report, under the diagnostic.
void predict_stop(reader_state &r, long long line, long long column, const char *what) {
  const taken_failure &t = last_taken_failure();
  static char report[1024];
  report_text(report, sizeof report, t.file, t.line, RUNTIME_REPORT, t.message);
  diagnose(*r.d, line, column, SEVERITY_ERROR,
           "%s; trakcsv stops here, after %lld storm%s and %lld row%s, with status 2 and the report:", what, r.storms,
           plural(r.storms), r.rows, plural(r.rows));
  quote_text(report);
}

// The failure of a card read, where the layer was in the file when it failed.
void report_failure(reader_state &r) {
  check_kind_once(r);
  const taken_failure &t = last_taken_failure();
  held_card c;
  hold_card(r, c);
  if (r.kind_ok) check_card_kind(r.checks, r.kind, r.k, c.view);
  char card[128];
  card_label(r, r.kind, r.k, card, sizeof card);
  char what[512];
  const file_offset at = handed_out(r.positions);

  if (t.family == ERROR_READ_VALUE || t.family == ERROR_READ_OVERFLOW) {
    // The failed field is the last one taken: it ends where the layer stands, or before
    // the line feed that cut it short.
    file_offset end = at;
    char last = 0;
    if (end > r.positions.card_start && bytes_at(r.positions, end - 1, 1, &last) == 1 && last == '\n') --end;
    const file_offset start = std::max<file_offset>(end - bad_field_width, r.positions.card_start);
    const text_position p = position_of(r.positions, start);
    char held[32];
    const int n = bytes_at(r.positions, start, std::min<int>(static_cast<int>(end - start), sizeof held), held);
    char quoted[64];
    quote_bytes(held, n, quoted, sizeof quoted);
    int slot;
    const card_field *f = field_of_item(r.kind, t.item, &slot);
    char label[64] = "a field";
    if (f != nullptr) field_label(*f, slot, label, sizeof label);
    std::snprintf(what, sizeof what, "%s of %s holds %s, which is not %s", label, card, quoted,
                  f != nullptr && f->kind == 'F' ? "a number" : "an integer");
    predict_stop(r, p.line, p.column, what);
    return;
  }
  if (t.family == ERROR_END) {
    const text_position end = position_of(r.positions, at);
    const long long last_line = end.column == 1 && end.line > 1 ? end.line - 1 : end.line;
    if (at == r.positions.card_start)
      std::snprintf(what, sizeof what, "the file ends after line %lld, where %s is due", last_line, card);
    else
      std::snprintf(what, sizeof what, "the file ends inside %s, which begins at line %lld", card, r.card_at.line);
    predict_stop(r, last_line, 0, what);
    return;
  }
  if (t.family == ERROR_BAD_ACTION) {
    predict_stop(r, 0, 0, "the file may be written but not read");
    return;
  }
  std::snprintf(what, sizeof what, "reading %s failed", card);
  predict_stop(r, r.card_at.line, 0, what);
}

// The header read met the end of the file: the normal end. What it took of a card is dropped.
void report_end(reader_state &r) {
  check_kind_once(r);
  const file_offset start = r.positions.card_start;
  const file_offset end = handed_out(r.positions);
  if (end == start || !r.kind_ok) return;
  const text_position last = position_of(r.positions, end);
  const long long lines = last.line - r.card_at.line + (last.column == 1 ? 0 : 1);
  char bytes[256];
  const int n = bytes_at(r.positions, start, static_cast<int>(std::min<file_offset>(end - start, sizeof bytes)), bytes);
  if (n == end - start && only_blanks(bytes, n)) {
    note(*r.d, NOTE_EMPTY_LINES_AT_END, r.card_at.line, 0,
         "%lld empty or blank line%s at the end of the file: trakcsv ends there normally", lines, plural(lines));
    return;
  }
  diagnose(*r.d, r.card_at.line, r.card_at.column, SEVERITY_WARNING,
           "the file ends inside a header card (%lld line%s from here): trakcsv drops what it read of it and ends "
           "normally",
           lines, plural(lines));
}

}  // namespace

void check_track_file(diagnostics &d, const char *path) {
  static char name[TRACK_NAME_LENGTH + 1];
  const std::size_t length = std::strlen(path);
  std::memset(name, ' ', TRACK_NAME_LENGTH);
  std::memcpy(name, path, std::min<std::size_t>(length, TRACK_NAME_LENGTH));
  if (length > TRACK_NAME_LENGTH)
    diagnose(d, 0, 0, SEVERITY_WARNING,
             "the path is %lld bytes long: trakcsv uses only its first %d bytes, \"%.*s\", and opens what they name",
             static_cast<long long>(length), TRACK_NAME_LENGTH, TRACK_NAME_LENGTH, path);

  if (!open_track_file(name)) {
    diagnose(d, 0, 0, SEVERITY_ERROR,
             "cannot open the file: %s; trakcsv writes its line \" cannot open track file\" and the name on "
             "standard output, with status 0",
             last_taken_failure().message);
    summarize(d, "trakcsv cannot open it");
    return;
  }

  static reader_state r;
  static StormHeader header;
  static ObservationTable table;
  r = reader_state{};
  r.d = &d;
  r.kind_ok = true;
  follow_stream(r.positions, find_unit(TRACK_UNIT)->s);
  begin_checks(r.checks, d);
  checker_steps steps{r, header, table};
  const library_return outcome = storm_loop(header, table, steps, END_BRANCH | ERROR_BRANCH);
  static char verdict[256];
  if (outcome == LIBRARY_END && r.kind == HEADER_CARD) {
    report_end(r);
    std::snprintf(verdict, sizeof verdict, "trakcsv converts it: %lld storm%s, %lld row%s", r.storms, plural(r.storms),
                  r.rows, plural(r.rows));
  } else {
    report_failure(r);
    std::snprintf(verdict, sizeof verdict, "trakcsv stops after %lld storm%s and %lld row%s", r.storms,
                  plural(r.storms), r.rows, plural(r.rows));
  }
  close_track_file();
  summarize(d, verdict);
}
