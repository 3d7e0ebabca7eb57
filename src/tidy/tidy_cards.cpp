// trakcsv-tidy's steps on the cards, read by the converter's own storm loop: each storm's
// fixes with rows in trakcsv's table taken as rows, its header and trailer cards read
// again for the storm table; the failure of a card read said where it stands; where the
// reading falls out of step with the cards, or the file ends inside a card, the error the
// checker finds said in its words, and the run fails after its output.
#include "tidy/tidy_cards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "best/storms.h"
#include "io/read.h"
#include "io/record_unit.h"
#include "io/unit.h"
#include "reading/cards/card_extras.h"
#include "reading/cards/card_labels.h"
#include "reading/cards/card_step.h"
#include "reading/cards/card_tabs.h"
#include "reading/message_text.h"
#include "reading/positions.h"
#include "runtime/error.h"
#include "runtime/string.h"
#include "tidy/tidy_fixes.h"
#include "tidy/tidy_outputs.h"

namespace {

constexpr const char read_past[] = "trakcsv-tidy writes it and ends with status 2";

// The storm loop's step with the cards, followed as the checker follows it: where it fell
// out of step, and why; the storms read so far and the last trailer card's line.
struct card_step {
  bool active;
  text_position at;
  char cause[768];
  int storm;  // the storm whose header card was read last, from 1
  char name[16];
  long long header_line;
  int day_count;
  long long written;  // storms the loop has ended
  int trailer_length;
  bool trailer_ended;
  int trailer_shortest;
  // A card looked at by its date's slashes alone, in place: the lines it took are told when
  // the next card begins, and a card of more than one line is looked at whole then.
  const char *pending;
  int pending_n;
  card_kind pending_kind;
  int pending_k;
  // A header card read, taken as the storm's when the next card begins.
  bool header_read;
  char next_name[16];
  int next_day_count;
};

struct card_steps {
  tidy_source &src;
  track_positions &positions;
  card_storm storm;
  card_kind kind;
  int k;
  text_position card_at;  // where the card being read begins
  long long header_line;  // the line of the storm's header card
  card_extras extras;     // what its header and trailer cards add, for the storm table
  const StormHeader &header;
  card_step step;

  // The bytes of the card just read, without its line end, as far as they are held.
  int card_bytes(char *out, int room) const {
    int n = bytes_at(positions, positions.card_start, room, out);
    for (int i = 0; i < n; ++i) {
      if (out[i] == '\n') {
        n = i;
        break;
      }
    }
    if (n > 0 && out[n - 1] == '\r') --n;
    return n;
  }

  void card_begins(card_kind card, int daily) {
    const text_position before = card_at;
    kind = card;
    k = daily;
    card_at = begin_card(positions);
    if (step.pending != nullptr) {
      if (step.pending_kind == TRAILER_CARD) step.trailer_ended = card_at.column == 1;
      if (const long long lines = card_at.line - before.line + (card_at.column == 1 ? 0 : 1); lines > 1) [[unlikely]]
        look_pending(before, lines);
      step.pending = nullptr;
    }
    if (step.header_read) take_header(before.line);
    if (card == HEADER_CARD) header_line = card_at.line;
  }
  // The reading, out of step from here: said where it is back in step or at the end.
  void begin_out_of_step(text_position at, const char *cause) {
    if (step.active) return;
    step.active = true;
    step.at = at;
    std::snprintf(step.cause, sizeof step.cause, "%s", cause);
  }
  void end_out_of_step(const char *ending) {
    if (!step.active) return;
    step.active = false;
    say_error(src, step.at.line, step.at.column, "%s%s; %s", step.cause, ending, read_past);
    src.run->failed = true;
  }
  // "daily card 3 of storm 2 (GUSTAV, header card at line 4)", as the checker names it.
  void card_label(card_kind card, int daily, char *out, std::size_t room) const {
    char storm[96];
    card_storm_label(step.storm, step.name, step.header_line, storm, sizeof storm);
    ::card_label(card, daily, step.storm, storm, out, room);
  }
  // The card's line against the card due, as the checker decides it. A header or daily
  // card with its date's slashes in place is in step by them, unless its line is cut
  // short, which the next card's line tells; any other is looked at whole.
  void follow(card_kind card, int daily) {
    if (card == HEADER_CARD) {
      const int name_length = fstrlen(header.name, static_cast<int>(sizeof header.name));
      std::memcpy(step.next_name, header.name, static_cast<std::size_t>(name_length));
      step.next_name[name_length] = '\0';
      step.next_day_count = header.day_count;
      step.header_read = true;
    }
    int n;
    const char *held = step.active ? nullptr : card_bytes_in_place(positions, &n);
    if (held != nullptr && card != TRAILER_CARD) [[likely]] {
      if (held_slashed_shape(held, n) == (card == HEADER_CARD ? SHAPE_HEADER : SHAPE_DAILY)) [[likely]]
        return pend(held, n, card, daily);
    } else if (held != nullptr) {
      // A trailer card in step by its first line's shape.
      n = std::min(n, 256);
      const auto *lf = static_cast<const char *>(std::memchr(held, '\n', static_cast<std::size_t>(n)));
      const int length = lf != nullptr ? static_cast<int>(lf - held) : n;
      if (card_in_step(TRAILER_CARD, held, length, shape_of(held, length))) {
        take_trailer(length);
        return pend(held, n, card, daily);
      }
    }
    look_now(card, daily);
  }
  void pend(const char *held, int n, card_kind card, int daily) {
    step.pending = held;
    step.pending_n = n;
    step.pending_kind = card;
    step.pending_k = daily;
  }
  void take_trailer(int length) {
    if (step.written > 0) step.trailer_shortest = std::min(step.trailer_shortest, step.trailer_length);
    step.trailer_length = length;
  }
  void back_in_step(long long line) {
    char back[96];
    std::snprintf(back, sizeof back, "; the reading is back in step at line %lld", line);
    end_out_of_step(back);
  }
  void take_header(long long line) {
    step.header_read = false;
    ++step.storm;
    step.header_line = line;
    std::memcpy(step.name, step.next_name, sizeof step.name);
    step.day_count = step.next_day_count;
  }
  // The card just read, whole, and the lines it took.
  [[gnu::noinline]] void look_now(card_kind card, int daily) {
    const text_position end = position_of(positions, handed_out(positions));
    const long long lines = end.line - card_at.line + (end.column == 1 ? 0 : 1);
    char held[256];
    const int n = bytes_at(positions, positions.card_start, static_cast<int>(sizeof held), held);
    const int length = look_whole(card, daily, card_at, held, n, lines);
    if (card == TRAILER_CARD) {
      take_trailer(length);
      step.trailer_ended = end.column == 1;
    }
  }
  // The card before the one begun, of more than one line: looked at whole.
  [[gnu::noinline]] void look_pending(text_position at, long long lines) {
    char held[256];
    const int n = std::min(step.pending_n, static_cast<int>(sizeof held));
    std::memcpy(held, step.pending, static_cast<std::size_t>(n));
    look_whole(step.pending_kind, step.pending_k, at, held, n, lines);
  }
  // A card at a position, its first bytes held: out of step where its shape is not the card
  // due, or it is blank lines read as a header card, or its short line takes the next card
  // for the rest of its fields; back in step at a header card. Answers its line's length.
  int look_whole(card_kind card, int daily, text_position at, const char *held, int n, long long lines) {
    const auto *lf = static_cast<const char *>(std::memchr(held, '\n', static_cast<std::size_t>(n)));
    const int length = lf != nullptr ? static_cast<int>(lf - held) : n;
    const card_shape shape = shape_of(held, length);
    if (step.active && card == HEADER_CARD && shape.kind == SHAPE_HEADER) {
      back_in_step(at.line);
    } else if (!step.active && !card_in_step(card, held, length, shape)) {
      char storm[96];
      card_storm_label(step.storm, step.name, step.header_line, storm, sizeof storm);
      char cause[768];
      out_of_step_cause(card, daily, held, length, at.line, shape, step.storm, storm, step.day_count, cause,
                        sizeof cause);
      begin_out_of_step(at, cause);
    }
    if (lines > 1 || (card == HEADER_CARD && only_blanks(held, length)))
      follow_lines(card, daily, at, held, n, length, lines);
    return length;
  }
  void follow_lines(card_kind card, int daily, text_position at, const char *held, int n, int length, long long lines) {
    char cause[512];
    if (card == HEADER_CARD && blank_header_card(held, length, at.line, lines, cause, sizeof cause)) {
      begin_out_of_step({at.line, 0}, cause);
      return;
    }
    if (lines <= 1 || (card == TRAILER_CARD && only_blanks(held, length))) return;
    int next_length;
    char what[128];
    if (!next_line_card(held, n, length, &next_length, what, sizeof what)) return;
    char label[64];
    field_cut_by(card, length, label, sizeof label);
    char name[128];
    card_label(card, daily, name, sizeof name);
    std::snprintf(
        cause, sizeof cause,
        "line %lld ends after %d columns, before %s: trakcsv takes the rest of %s from line %lld, which is %s", at.line,
        length, label, name, at.line + 1, what);
    begin_out_of_step({at.line, at.column + length}, cause);
  }

  void card_read(card_kind card, int daily) {
    follow(card, daily);
    if (src.run->output == OUTPUT_FIXES || card == DAILY_CARD) return;
    char bytes[RECORD_UNIT_ROOM];
    const int n = card_bytes(bytes, sizeof bytes);
    if (card == HEADER_CARD)
      read_header_extras(bytes, n, extras);
    else
      read_trailer_extras(bytes, n, extras);
  }
  void storm_read(StormHeader &header, ObservationTable &fixes, int fix_count) {
    static tidy_fix row;
    ++step.written;
    tidy_run &run = *src.run;
    begin_card_storm(storm, run.card_basin, header);
    if (!begin_storm(run, storm.named, true)) return;
    set_card_extras(extras);
    for (int j = 1; j <= fix_count; ++j) {
      if (!fix_has_row(fixes(j))) {
        pass_card_fix(storm, fixes(j));
        continue;
      }
      tidy_from_card(storm, fixes(j), row);
      take_fix(run, row);
    }
    end_storm(run);
  }
};

// The failure of the card read that ended the loop: the field and what it holds, or the
// end of the file inside a storm.
void say_card_failure(card_steps &steps) {
  tidy_source &src = steps.src;
  const taken_failure &t = last_taken_failure();
  int slot;
  const card_field *f = field_of_item(steps.kind, t.item, &slot);
  char label[64] = "a field";
  if (f != nullptr) field_label(*f, slot, label, sizeof label);
  char card[128];
  if (steps.kind == HEADER_CARD)
    std::snprintf(card, sizeof card, "the header card at line %lld", steps.card_at.line);
  else if (steps.kind == DAILY_CARD)
    std::snprintf(card, sizeof card, "daily card %d of the storm whose header card is line %lld", steps.k,
                  steps.header_line);
  else
    std::snprintf(card, sizeof card, "the trailer card of the storm whose header card is line %lld", steps.header_line);
  char stop[512];
  stop_clause(src, true, stop, sizeof stop);
  if (t.family == ERROR_READ_VALUE || t.family == ERROR_READ_OVERFLOW) {
    char held[32];
    text_position at;
    const int n = failed_field(steps.positions, bad_field_width, held, sizeof held, &at);
    char quoted[64];
    quote_bytes(held, n, quoted, sizeof quoted);
    // A tab in the card's line is named, as the checker names it.
    char line[RECORD_UNIT_ROOM];
    const int length = steps.card_bytes(line, sizeof line);
    char tab[320] = "; the line has ";
    constexpr std::size_t lead = sizeof "; the line has " - 1;
    if (!tab_of_failing_card(line, length, steps.card_at.column, at.line == steps.card_at.line, at.column, n,
                             tab + lead, sizeof tab - lead))
      tab[0] = '\0';
    say_error(src, at.line, at.column, "%s of %s holds %s, which is not %s%s; %s", label, card, quoted,
              f == nullptr || f->kind == 'I' ? "an integer" : "a number", tab, stop);
  } else if (t.family == ERROR_END) {
    say_error(src, steps.card_at.line, 0, "the file ends where %s is due; %s", card, stop);
  } else {
    say_error(src, steps.card_at.line, 0, "reading %s failed: %s; %s", card, t.message, stop);
  }
}

// The end of the file at a header card: what the loop read out of step, and a last card
// cut short, as the checker finds them.
void say_card_end(card_steps &steps) {
  steps.end_out_of_step("; then the file ends");
  track_positions &positions = steps.positions;
  const card_step &step = steps.step;
  const file_offset start = positions.card_start;
  const file_offset end = handed_out(positions);
  if (end == start) {
    char shorter[96];
    if (step.written == 0 || step.trailer_ended ||
        !trailer_cut_short(step.written, step.trailer_length, step.trailer_shortest, shorter, sizeof shorter))
      return;
    char storm[96];
    card_storm_label(step.storm, step.name, step.header_line, storm, sizeof storm);
    const text_position last = position_of(positions, end);
    say_error(steps.src, last.line, last.column,
              "the file ends inside the trailer card of %s, %s, and with no line end: %s; trakcsv-tidy writes the "
              "storm and ends with status 2",
              storm, shorter, cut_short);
    steps.src.run->failed = true;
    return;
  }
  const text_position last = position_of(positions, end);
  const long long lines = last.line - steps.card_at.line + (last.column == 1 ? 0 : 1);
  char bytes[256];
  const int n = bytes_at(positions, start, static_cast<int>(std::min<file_offset>(end - start, sizeof bytes)), bytes);
  if (n == end - start && only_blanks(bytes, n)) return;
  say_error(steps.src, steps.card_at.line, steps.card_at.column,
            "the file ends inside a header card (%lld line%s from here): %s; trakcsv-tidy writes the storms before "
            "it and ends with status 2",
            lines, lines == 1 ? "" : "s", cut_short);
  steps.src.run->failed = true;
}

}  // namespace

bool tidy_cards(tidy_source &src) {
  static StormHeader header;
  static ObservationTable table;
  static track_positions positions;
  follow_stream(positions, find_unit(TRACK_UNIT)->s);
  card_steps steps{src, positions, {}, HEADER_CARD, 0, {1, 1}, 0, {}, header, {}};
  steps.step.trailer_ended = true;
  steps.step.trailer_shortest = 1 << 30;
  const library_return outcome = storm_loop(header, table, steps, END_BRANCH | ERROR_BRANCH);
  if (outcome == LIBRARY_END && steps.kind == HEADER_CARD) {
    say_card_end(steps);
    return true;
  }
  say_card_failure(steps);
  return false;
}
