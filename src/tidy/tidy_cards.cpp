// trakcsv-tidy's steps on the cards, read by the converter's own storm loop: each storm's
// fixes with rows in trakcsv's table taken as rows, its header and trailer cards read
// again for the storm table; the failure of a card read said where it stands.
#include "tidy/tidy_cards.h"

#include <cstdio>

#include "best/storms.h"
#include "io/read.h"
#include "io/record_unit.h"
#include "io/unit.h"
#include "reading/cards/card_extras.h"
#include "reading/cards/card_labels.h"
#include "reading/cards/card_tabs.h"
#include "reading/message_text.h"
#include "reading/positions.h"
#include "runtime/error.h"
#include "tidy/tidy_fixes.h"
#include "tidy/tidy_outputs.h"

namespace {

struct card_steps {
  tidy_source &src;
  track_positions &positions;
  card_storm storm;
  card_kind kind;
  int k;
  text_position card_at;  // where the card being read begins
  long long header_line;  // the line of the storm's header card
  card_extras extras;     // what its header and trailer cards add, for the storm table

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
    kind = card;
    k = daily;
    card_at = begin_card(positions);
    if (card == HEADER_CARD) header_line = card_at.line;
  }
  void card_read(card_kind card, int /*daily*/) {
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

}  // namespace

bool tidy_cards(tidy_source &src) {
  static StormHeader header;
  static ObservationTable table;
  static track_positions positions;
  follow_stream(positions, find_unit(TRACK_UNIT)->s);
  card_steps steps{src, positions, {}, HEADER_CARD, 0, {1, 1}, 0, {}};
  const library_return outcome = storm_loop(header, table, steps, END_BRANCH | ERROR_BRANCH);
  if (outcome == LIBRARY_END && steps.kind == HEADER_CARD) return true;
  say_card_failure(steps);
  return false;
}
