// The first card the reading takes for what it is not, told by its shape against the
// card the storm loop is due to read; the storms lost and made up until the reading is
// back in step, counted from the cards' shapes as they are read.
#include "check/misreading.h"

#include <cstdio>
#include <cstring>

#include "reading/cards/card_shape.h"
#include "reading/cards/card_step.h"

namespace {

const char *fixes(long long n) { return n == 1 ? "fix" : "fixes"; }

// A lost storm, named by its header card's bytes.
void lose_storm(misreading &m, const char *bytes, int length) {
  // The count goes up for each lost storm, but the name is taken from the first alone: the second
  // call sees 1 before adding and returns, so the error can say "2 storms, from" that first name
  // on.
  if (m.lost_storms++ > 0) return;
  char identity[64];
  header_identity(bytes, length, identity, sizeof identity);
  // The name is what stands before the identity's comma. Without a comma the precision is 0 and
  // the name stays empty, for which end_misreading says "that storm".
  const char *comma = std::strchr(identity, ',');
  std::snprintf(m.lost_name, sizeof m.lost_name, "%.*s", comma != nullptr ? static_cast<int>(comma - identity) : 0,
                identity);
}

// What the card, read as kind, takes from the table.
void account(misreading &m, card_kind kind, const card_view &card, card_shape shape) {
  // Loss is judged by shape against kind: a header card read as another kind loses its storm, a
  // daily card read as another kind its fixes that would have had rows, counted at the shift its
  // shape was found with.
  if (shape.kind == SHAPE_HEADER && kind != HEADER_CARD) lose_storm(m, card.bytes, card.length);
  if (shape.kind == SHAPE_DAILY && kind != DAILY_CARD)
    m.lost_fixes += fixes_with_rows(card.bytes, card.length, shape.shift);
  // A line read as a trailer card may carry the next header card joined to its end. The column
  // counts from 1: with 9 on a line of 88 bytes, the header starts at bytes + 8 and is 80 long.
  if (kind == TRAILER_CARD && (shape.kind == SHAPE_TRAILER || shape.kind == SHAPE_OTHER))
    if (const int joined = joined_header_column(card.bytes, card.length); joined > 0)
      lose_storm(m, card.bytes + joined - 1, card.length - joined + 1);
}

}  // namespace

void begin_misreading(misreading &m, plausibility &p, text_position at, const char *cause, bool makes_storm) {
  if (m.active) return;
  m = misreading{};
  m.active = true;
  m.makes_storm = makes_storm;
  m.at = at;
  // The storm already being read keeps its number and is not counted as made up; follow_storm
  // counts from the next one on.
  m.first_phantom = p.storm + 1;
  std::snprintf(m.cause, sizeof m.cause, "%s", cause);
  p.d->holding = true;
  p.d->held = 0;
}

void follow_card(misreading &m, plausibility &p, card_kind kind, int k, const card_view &card) {
  const card_shape shape = shape_of(card.bytes, card.length);
  // A header card read as one ends the misreading before anything is counted, so this card is
  // neither lost nor among the cards misread.
  if (m.active && kind == HEADER_CARD && shape.kind == SHAPE_HEADER) {
    char back[96];
    std::snprintf(back, sizeof back, "; the reading is back in step at line %lld", card.start.line);
    end_misreading(m, p, back);
    return;
  }
  if (!m.active) {
    if (card_in_step(kind, card.bytes, card.length, shape)) return;
    char storm[128];
    storm_label(p, storm, sizeof storm);
    char cause[768];
    out_of_step_cause(kind, k, card.bytes, card.length, card.start.line, shape, p.storm, storm, p.day_count, cause,
                      sizeof cause);
    // The first wrong card is not counted in m.cards, which holds the cards after it;
    // end_misreading adds it back where it was read as a header card.
    begin_misreading(m, p, card.start, cause, kind == HEADER_CARD);
  } else {
    ++m.cards;
    m.last_line = card.start.line;
  }
  // Reached by the first wrong card as well as by those after it, since either can cost a storm or
  // fixes.
  account(m, kind, card, shape);
}

void lose_line(misreading &m, const char *bytes, int length) {
  // The line is accounted for as if read as a trailer card, so a header, a daily card or a joined
  // header in it counts as lost. The empty position does no harm, as account looks at bytes and
  // length only.
  if (m.active) account(m, TRAILER_CARD, card_view{bytes, length, {}, false}, shape_of(bytes, length));
}

void follow_storm(misreading &m, const plausibility &p, long long rows) {
  if (!m.active || p.storm < m.first_phantom) return;
  ++m.phantom_storms;
  m.phantom_rows += rows;
}

void end_misreading(misreading &m, plausibility &p, const char *ending, long long line, long long column) {
  if (!m.active) return;
  diagnostics &d = *p.d;
  static char text[2048];
  int n = std::snprintf(text, sizeof text, "%s", m.cause);
  // snprintf returns the length it wanted, so n can pass the buffer's size once the text is cut;
  // the test then drops later parts instead of writing past the end.
  const auto add = [&](const char *format, auto... values) {
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof text)
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), format, values...);
  };
  const char *joiner = "; ";
  if (m.lost_storms == 1) {
    add("; %s and its %lld %s are lost", m.lost_name[0] != '\0' ? m.lost_name : "that storm", m.lost_fixes,
        fixes(m.lost_fixes));
    joiner = ", and ";
  } else if (m.lost_storms > 1) {
    add("; %lld storms, from %s on, and %lld %s are lost", m.lost_storms, m.lost_name, m.lost_fixes,
        fixes(m.lost_fixes));
    joiner = ", and ";
  } else if (m.lost_fixes > 0) {
    add("; %lld %s %s lost", m.lost_fixes, fixes(m.lost_fixes), m.lost_fixes == 1 ? "is" : "are");
    joiner = ", and ";
  }
  if (m.phantom_storms > 0) {
    // A header read at the first wrong card makes a storm of it and the cards after it.
    const long long cards = m.cards + (m.makes_storm ? 1 : 0);
    add("%sthe %lld card%s %s to line %lld%s become%s %lld storm%s that do%s not exist, with %lld row%s", joiner, cards,
        plural(cards), m.makes_storm ? "from here" : "after it,", m.last_line, m.makes_storm ? "" : ",",
        cards == 1 ? "s" : "", m.phantom_storms, plural(m.phantom_storms), m.phantom_storms == 1 ? "es" : "",
        m.phantom_rows, plural(m.phantom_rows));
  }
  if (d.held > 0)
    add(" (%lld finding%s that follow%s from it left out)", d.held, plural(d.held), d.held == 1 ? "s" : "");
  add("%s", ending);
  // Holding ends before the error is given, so that the error itself is not held; the count was
  // put into the text above, before it is cleared.
  d.holding = false;
  d.held = 0;
  m.active = false;
  diagnose(d, line > 0 ? line : m.at.line, line > 0 ? column : m.at.column, SEVERITY_ERROR, "%s", text);
}
