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
#include "check/misreading.h"
#include "check/plausibility.h"
#include "io/read.h"
#include "io/unit.h"
#include "reading/cards/card_shape.h"
#include "reading/cards/card_step.h"
#include "reading/cards/card_tabs.h"
#include "reading/file_kind.h"
#include "reading/positions.h"
#include "runtime/error.h"

namespace {

struct reader_state {
  diagnostics *d;
  track_positions positions;
  plausibility checks;
  misreading misread;
  bool kind_checked;
  bool kind_ok;                    // false: the file is of another kind, and only trakcsv's end is told
  file_kind_finding kind_finding;  // said with the first card read, or with trakcsv's end
  card_kind kind;
  int k;
  text_position card_at;
  long long storms;
  long long rows;
  // The last trailer card's line: its length and whether a line feed ended it; the
  // shortest of the trailer cards before it.
  int trailer_length;
  bool trailer_ended;
  int trailer_shortest;
};

// The card's first bytes and its first line's length.
struct held_card {
  char bytes[256];
  int held;  // how many of them the file gave: fewer near its end
  card_view view;
};

void hold_card(reader_state &r, held_card &c) {
  const int n = bytes_at(r.positions, r.positions.card_start, static_cast<int>(sizeof c.bytes), c.bytes);
  c.held = n;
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
  r.kind_finding = check_file_kind(trakcsv_reader, r.d->file, first, n);
  r.kind_ok = !r.kind_finding.found || r.kind_finding.track_text;
}

// The file's kind, said alone (after a byte-order mark, before the first card's findings).
void say_kind(reader_state &r) {
  if (!r.kind_finding.found) return;
  r.kind_finding.found = false;
  diagnose(*r.d, r.kind_finding.line, r.kind_finding.column, SEVERITY_ERROR, "%s", r.kind_finding.message);
}

// "daily card 3 of storm 2 (GUSTAV, header card at line 4)".
void card_label(const reader_state &r, card_kind kind, int k, char *out, std::size_t room) {
  char storm[96];
  storm_label(r.checks, storm, sizeof storm);
  ::card_label(kind, k, r.checks.storm, storm, out, room);
}

// A card whose first line ends before its fields, where the line after it is a card of its
// own: the read takes that card for the rest of its fields, and the reading is out of step
// from there. label names the field the line ends before, card the card.
bool takes_next_card(reader_state &r, const held_card &c, const char *label, const char *card) {
  int next_length;
  char what[128];
  if (!next_line_card(c.bytes, c.held, c.view.length, &next_length, what, sizeof what)) return false;
  const char *next = c.bytes + c.view.length + 1;
  char cause[512];
  std::snprintf(cause, sizeof cause,
                "line %lld ends after %d columns, before %s: trakcsv takes the rest of %s from line %lld, which is %s",
                r.card_at.line, c.view.length, label, card, r.card_at.line + 1, what);
  begin_misreading(r.misread, r.checks, {r.card_at.line, r.card_at.column + c.view.length}, cause,
                   r.kind == HEADER_CARD);
  lose_line(r.misread, next, next_length);
  return true;
}

// A card that took more than one line: its first line ended before its last field.
void check_card_lines(reader_state &r, held_card &c, text_position end, bool ended_at_line_feed) {
  const long long lines = end.line - r.card_at.line + (ended_at_line_feed ? 0 : 1);
  char cause[256];
  const text_position line_start{r.card_at.line, 0};
  if (r.kind == HEADER_CARD && blank_header_card(c.bytes, c.view.length, r.card_at.line, lines, cause, sizeof cause)) {
    c.view.blank = true;
    begin_misreading(r.misread, r.checks, line_start, cause, true);
    return;
  }
  if (lines <= 1) return;
  char card[128];
  card_label(r, r.kind, r.k, card, sizeof card);
  if (r.kind == TRAILER_CARD && only_blanks(c.bytes, c.view.length)) {
    diagnose(*r.d, r.card_at.line, 0, SEVERITY_WARNING,
             "lines %lld-%lld are empty or blank, and trakcsv reads them as %s: the table gets its separator line",
             r.card_at.line, r.card_at.line + lines - 1, card);
    return;
  }
  char label[64];
  field_cut_by(r.kind, c.view.length, label, sizeof label);
  if (takes_next_card(r, c, label, card)) return;
  diagnose(*r.d, r.card_at.line, r.card_at.column + c.view.length, SEVERITY_WARNING,
           "the line ends after %d columns, before %s: trakcsv takes the rest of %s from the %s, and what stands "
           "there is lost",
           c.view.length, label, card, lines == 2 ? "next line" : "lines after it");
}

// A tab or a NUL in the card's line.
void check_card_bytes(reader_state &r, const held_card &c) {
  char tab[320];
  if (const int i =
          tab_before(c.bytes, c.view.length, r.card_at.column, r.card_at.column + c.view.length, tab, sizeof tab);
      i >= 0)
    diagnose(*r.d, r.card_at.line, r.card_at.column + i, SEVERITY_WARNING, "%s", tab);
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
    say_kind(r);
    held_card c;
    hold_card(r, c);
    const text_position end = position_of(r.positions, handed_out(r.positions));
    const bool ended_at_line_feed = end.column == 1;
    follow_card(r.misread, r.checks, kind, k, c.view);
    check_card_lines(r, c, end, ended_at_line_feed);
    check_card_bytes(r, c);
    if (kind == HEADER_CARD) {
      check_header_card(r.checks, header, c.view);
    } else if (kind == DAILY_CARD) {
      check_daily_card(r.checks, header, table, k, c.view);
    } else {
      if (r.storms > 0) r.trailer_shortest = std::min(r.trailer_shortest, r.trailer_length);
      r.trailer_length = c.view.length;
      r.trailer_ended = ended_at_line_feed;
    }
  }

  void storm_read(StormHeader & /*header*/, ObservationTable &fixes, int fix_count) const {
    long long rows = 0;
    for (int j = 1; j <= fix_count; ++j) rows += fix_has_row(fixes(j)) ? 1 : 0;
    ++r.storms;
    r.rows += rows;
    if (r.kind_ok) follow_storm(r.misread, r.checks, rows);
  }
};

// How trakcsv's stop is told after what led to it: "trakcsv stops here, after 1 storm and
// 8 rows, with status 2 and the report:".
void stop_clause(const reader_state &r, const char *where, char *out, std::size_t room) {
  std::snprintf(out, room, "trakcsv stops %s, after %lld storm%s and %lld row%s, with status 2 and the report:", where,
                r.storms, plural(r.storms), r.rows, plural(r.rows));
}

// trakcsv's fatal report, quoted under the diagnostic that predicts it.
void quote_report() {
  const taken_failure &t = last_taken_failure();
  static char report[1024];
  report_text(report, sizeof report, t.file, t.line, RUNTIME_REPORT, t.message);
  quote_text(report);
}

// Whether the misreading began at the card being read.
bool misread_here(const reader_state &r) {
  return r.misread.active && r.misread.at.line == r.card_at.line && r.misread.at.column == r.card_at.column;
}

// The stop, at a line and column, told by what: after the file's kind where that is wrong
// (its only finding), after the misreading that led to it, or alone.
void predict_stop(reader_state &r, long long line, long long column, const char *what) {
  char stop[256];
  if (r.kind_finding.found) {
    char where[64];
    std::snprintf(where, sizeof where, "at line %lld", line);
    stop_clause(r, where, stop, sizeof stop);
    diagnose(*r.d, r.kind_finding.line, r.kind_finding.column, SEVERITY_ERROR, "%s; %s", r.kind_finding.message, stop);
    r.kind_finding.found = false;
  } else if (r.misread.active) {
    static char ending[1024];
    stop_clause(r, "there", stop, sizeof stop);
    const bool same_card = misread_here(r);
    // Where the misreading began at this card, the diagnostic stands at the stop.
    char where[64] = "";
    if (!same_card && column > 0)
      std::snprintf(where, sizeof where, " (line %lld, column %lld)", line, column);
    else if (!same_card)
      std::snprintf(where, sizeof where, " (line %lld)", line);
    std::snprintf(ending, sizeof ending, "; then %s%s: %s", what, where, stop);
    end_misreading(r.misread, r.checks, ending, same_card ? line : 0, same_card ? column : 0);
  } else {
    stop_clause(r, "here", stop, sizeof stop);
    diagnose(*r.d, line, column, SEVERITY_ERROR, "%s; %s", what, stop);
  }
  quote_report();
}

// The fixes with rows of the storm being read, on its daily cards read before the card
// in progress.
long long rows_read_so_far(const reader_state &r, const ObservationTable &table) {
  const int cards = r.kind == DAILY_CARD ? r.k - 1 : r.kind == TRAILER_CARD ? r.checks.day_count : 0;
  long long rows = 0;
  for (int j = 1; j <= storm_fix_count(cards); ++j) rows += fix_has_row(table.entry[j - 1]) ? 1 : 0;
  return rows;
}

// The failure of a card read, where the layer was in the file when it failed.
void report_failure(reader_state &r, const ObservationTable &table) {
  check_kind_once(r);
  const taken_failure &t = last_taken_failure();
  held_card c;
  hold_card(r, c);
  // A file of another kind explains its failure alone.
  if (r.kind_ok && !r.kind_finding.found) follow_card(r.misread, r.checks, r.kind, r.k, c.view);
  // A failure past the card's first line, which ended before the failing field.
  if (r.kind_ok && !r.kind_finding.found && !r.misread.active &&
      position_of(r.positions, handed_out(r.positions)).line > r.card_at.line) {
    char label[64];
    field_cut_by(r.kind, c.view.length, label, sizeof label);
    char card[128];
    card_label(r, r.kind, r.k, card, sizeof card);
    takes_next_card(r, c, label, card);
  }
  // The misreading that began at this card has named it already.
  char card[128] = "that card";
  if (!misread_here(r)) card_label(r, r.kind, r.k, card, sizeof card);
  char what[1024];
  const file_offset at = handed_out(r.positions);

  if (t.family == ERROR_READ_VALUE || t.family == ERROR_READ_OVERFLOW) {
    text_position p;
    char held[32];
    const int n = failed_field(r.positions, bad_field_width, held, sizeof held, &p);
    char quoted[64];
    quote_bytes(held, n, quoted, sizeof quoted);
    int slot;
    const card_field *f = field_of_item(r.kind, t.item, &slot);
    char label[64] = "a field";
    if (f != nullptr) field_label(*f, slot, label, sizeof label);
    int length = std::snprintf(what, sizeof what, "%s of %s holds %s, which is not %s", label, card, quoted,
                               f != nullptr && f->kind == 'F' ? "a number" : "an integer");
    const auto add = [&](const char *format, const char *text) {
      if (length >= 0 && static_cast<std::size_t>(length) < sizeof what)
        length += std::snprintf(what + length, sizeof what - static_cast<std::size_t>(length), format, text);
    };
    // A card shifted one column, read where its kind is due.
    const card_shape shape = shape_of(c.view.bytes, c.view.length);
    const bool due =
        (shape.kind == SHAPE_HEADER && r.kind == HEADER_CARD) || (shape.kind == SHAPE_DAILY && r.kind == DAILY_CARD);
    if (shape.shift != 0 && due) {
      char shifted[192];
      const int date_first = header_fields[0].column + shape.shift;
      const int date_last = (r.kind == HEADER_CARD ? header_fields[2].column + header_fields[2].width
                                                   : daily_date_fields[1].column + daily_date_fields[1].width) -
                            1 + shape.shift;
      const int flag = daily_slot_fields[0].column + shape.shift;
      if (r.kind == DAILY_CARD)
        std::snprintf(shifted, sizeof shifted,
                      ": the card is shifted one column %s, with its date in columns %d-%d and its stage flags in "
                      "columns %d, %d, %d and %d",
                      shape.shift > 0 ? "right" : "left", date_first, date_last, flag, flag + SLOT_COLUMNS,
                      flag + 2 * SLOT_COLUMNS, flag + 3 * SLOT_COLUMNS);
      else
        std::snprintf(shifted, sizeof shifted, ": the card is shifted one column %s, with its date in columns %d-%d",
                      shape.shift > 0 ? "right" : "left", date_first, date_last);
      add("%s", shifted);
    }
    // A tab in a card that fails is named.
    if (char tab[320]; tab_of_failing_card(c.bytes, c.view.length, r.card_at.column, p.line == r.card_at.line, p.column,
                                           n, tab, sizeof tab))
      add("; the line has %s", tab);
    predict_stop(r, p.line, p.column, what);
    return;
  }
  if (t.family == ERROR_END) {
    const text_position end = position_of(r.positions, at);
    const long long last_line = end.column == 1 && end.line > 1 ? end.line - 1 : end.line;
    char last = '\n';
    if (at > 0 && bytes_at(r.positions, at - 1, 1, &last) != 1) last = '\n';
    const bool cut = at != r.positions.card_start || last != '\n';
    int length;
    if (at == r.positions.card_start)
      length = std::snprintf(what, sizeof what, "the file ends after line %lld, where %s is due", last_line, card);
    else
      length =
          std::snprintf(what, sizeof what, "the file ends inside %s, which begins at line %lld", card, r.card_at.line);
    if (cut && length >= 0 && static_cast<std::size_t>(length) < sizeof what)
      length += std::snprintf(what + length, sizeof what - static_cast<std::size_t>(length), ": %s", cut_short);
    if (const long long rows = rows_read_so_far(r, table);
        rows > 0 && length >= 0 && static_cast<std::size_t>(length) < sizeof what)
      std::snprintf(what + length, sizeof what - static_cast<std::size_t>(length),
                    "%s the storm is lost, with the %lld fix%s read of it", cut ? ", and" : ":", rows,
                    rows == 1 ? "" : "es");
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

// The header read met the end of the file: the normal end. What it took of a card is
// dropped; a last card cut short says the file is.
void report_end(reader_state &r) {
  check_kind_once(r);
  if (!r.kind_ok) return;
  say_kind(r);
  end_misreading(r.misread, r.checks, "; then the file ends");
  const file_offset start = r.positions.card_start;
  const file_offset end = handed_out(r.positions);
  if (end == start) {
    // A last trailer card with no line end after it, shorter than its fields or than every
    // trailer card before it.
    if (r.storms == 0 || r.trailer_ended) return;
    char storm[128];
    storm_label(r.checks, storm, sizeof storm);
    const text_position last = position_of(r.positions, end);
    char shorter[96];
    if (!trailer_cut_short(r.storms, r.trailer_length, r.trailer_shortest, shorter, sizeof shorter)) return;
    diagnose(*r.d, last.line, last.column, SEVERITY_ERROR,
             "the file ends inside the trailer card of %s, %s, and with no line end: %s; trakcsv writes the storm "
             "and ends normally, and any storms after it are missing",
             storm, shorter, cut_short);
    return;
  }
  const text_position last = position_of(r.positions, end);
  const long long lines = last.line - r.card_at.line + (last.column == 1 ? 0 : 1);
  char bytes[256];
  const int n = bytes_at(r.positions, start, static_cast<int>(std::min<file_offset>(end - start, sizeof bytes)), bytes);
  if (n == end - start && only_blanks(bytes, n)) {
    note(*r.d, NOTE_EMPTY_LINES_AT_END, r.card_at.line, 0,
         "%lld empty or blank line%s at the end of the file: trakcsv ends there normally", lines, plural(lines));
    return;
  }
  diagnose(*r.d, r.card_at.line, r.card_at.column, SEVERITY_ERROR,
           "the file ends inside a header card (%lld line%s from here): %s; trakcsv drops what it read of the card "
           "and ends normally, after %lld storm%s, so the storm it begins and any after it are missing",
           lines, plural(lines), cut_short, r.storms, plural(r.storms));
}

}  // namespace

void check_card_file(diagnostics &d) {
  static reader_state r;
  static StormHeader header;
  static ObservationTable table;
  r = reader_state{};
  r.d = &d;
  r.kind_ok = true;
  r.trailer_ended = true;
  r.trailer_shortest = 1 << 30;
  follow_stream(r.positions, find_unit(TRACK_UNIT)->s);
  begin_checks(r.checks, d);
  checker_steps steps{r, header, table};
  const library_return outcome = storm_loop(header, table, steps, END_BRANCH | ERROR_BRANCH);
  static char verdict[256];
  if (outcome == LIBRARY_END && r.kind == HEADER_CARD) {
    report_end(r);
    // A file of another kind that trakcsv reads to its end: its kind is the finding.
    if (r.kind_finding.found)
      diagnose(d, r.kind_finding.line, r.kind_finding.column, SEVERITY_ERROR, "%s", r.kind_finding.message);
    std::snprintf(verdict, sizeof verdict, "trakcsv converts it: %lld storm%s, %lld row%s", r.storms, plural(r.storms),
                  r.rows, plural(r.rows));
  } else {
    report_failure(r, table);
    std::snprintf(verdict, sizeof verdict, "trakcsv stops after %lld storm%s and %lld row%s", r.storms,
                  plural(r.storms), r.rows, plural(r.rows));
  }
  summarize(d, verdict);
}
