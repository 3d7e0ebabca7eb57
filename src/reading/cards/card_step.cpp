// Out of step: a card's shape against the card the storm loop is due to read.
#include "reading/cards/card_step.h"

#include <cstdio>
#include <cstring>

#include "reading/cards/card_labels.h"

// Checks a line's shape against the kind of card that is due and puts each mismatch into words.
// The storm's label is built first, since the card labels and causes take it as text. card_in_step
// decides, and out_of_step_cause explains a card that it refused. Blank header cards, short last
// trailers and a following line that is a card itself have their own tests, each of which words
// its finding only when it answers true. Nothing is kept between calls: text goes into the
// caller's buffer, cut to its room.
bool card_in_step(card_kind kind, const char *bytes, int length, card_shape shape) {
  switch (kind) {
    case HEADER_CARD: return shape.kind != SHAPE_DAILY && shape.kind != SHAPE_TRAILER && shape.kind != SHAPE_OTHER;
    case DAILY_CARD: return shape.kind != SHAPE_HEADER && shape.kind != SHAPE_TRAILER && shape.kind != SHAPE_OTHER;
    // SHAPE_OTHER passes here, unlike for the other kinds, so a trailer whose first letters are
    // damaged still counts as one. The joined header has to be looked for apart, because the shape
    // describes only the line's start.
    case TRAILER_CARD:
      return shape.kind != SHAPE_HEADER && shape.kind != SHAPE_DAILY && joined_header_column(bytes, length) == 0;
  }
  return true;
}

// For a header card, storm is still the one before it, hence storm + 1: with storm 2 read last,
// this names storm 3. The other kinds take their storm from label and leave the number unused.
void card_label(card_kind kind, int k, int storm, const char *label, char *out, std::size_t room) {
  if (kind == HEADER_CARD)
    std::snprintf(out, room, "the header card of storm %d", storm + 1);
  else if (kind == DAILY_CARD)
    std::snprintf(out, room, "daily card %d of %s", k, label);
  else
    std::snprintf(out, room, "the trailer card of %s", label);
}

void card_storm_label(int storm, const char *name, long long header_line, char *out, std::size_t room) {
  if (name[0] == '\0')
    std::snprintf(out, room, "storm %d (header card at line %lld)", storm, header_line);
  else
    std::snprintf(out, room, "storm %d (%s, header card at line %lld)", storm, name, header_line);
}

// Call it only for a card that card_in_step refused with the same kind and shape: the last branch
// relies on that.
void out_of_step_cause(card_kind kind, int k, const char *bytes, int length, long long line, card_shape shape,
                       int storm, const char *label, int day_count, char *out, std::size_t room) {
  char what[128];
  shape_label(shape, bytes, length, what, sizeof what);
  if (kind == HEADER_CARD) {
    std::snprintf(
        out, room, "line %lld is %s, read as the header card of storm %d: %s", line, what, storm + 1,
        shape.kind == SHAPE_DAILY ? "the header card of its storm is missing" : "no header card stands there");
  } else if (kind == DAILY_CARD) {
    std::snprintf(out, room,
                  "line %lld is %s, read as daily card %d of %s: its day count %d is larger than its daily cards, or a "
                  "daily card is missing",
                  line, what, k, label, day_count);
  } else if (shape.kind == SHAPE_HEADER) {
    std::snprintf(out, room, "line %lld is %s, read as the trailer card of %s: that storm's trailer card is missing",
                  line, what, label);
  } else if (shape.kind == SHAPE_DAILY) {
    std::snprintf(out, room,
                  "line %lld is %s, read as the trailer card of %s: its day count %d is smaller than its daily cards",
                  line, what, label, day_count);
  } else {
    // A trailer card refused without a header or daily shape can only hold a joined header, so
    // joined is a column from 1 and not 0. Subtracting 1 makes it an offset into bytes.
    const int joined = joined_header_column(bytes, length);
    char identity[64];
    header_identity(bytes + joined - 1, length - joined + 1, identity, sizeof identity);
    std::snprintf(out, room,
                  "line %lld holds the trailer card of %s and, from column %d, the header card of a storm (%s): "
                  "trakcsv reads the line as the trailer card alone",
                  line, label, joined, identity);
  }
}

// Line feeds count as blanks, so a card spread over several lines can pass; zero bytes pass too,
// which is why the one-line case below tests length itself.
bool only_blanks(const char *bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (bytes[i] != ' ' && bytes[i] != '\n') return false;
  return true;
}

bool blank_header_card(const char *bytes, int length, long long line, long long lines, char *out, std::size_t room) {
  if (lines <= 1) {
    if (length == 0 || !only_blanks(bytes, length)) return false;
    std::snprintf(out, room,
                  "a blank line of %d columns, which trakcsv reads as the header card of a storm of zeros (day "
                  "count 0, a blank name): the next card is taken as its trailer card",
                  length);
    return true;
  }
  // Empty lines take a field each; enough of them make a whole card of zeros.
  if (length >= header_fields[5].column || !only_blanks(bytes, length)) return false;
  std::snprintf(out, room,
                "lines %lld-%lld are empty or blank, and trakcsv reads them as the header card of a storm of zeros "
                "(day count 0, a blank name): the next card is taken as its trailer card",
                line, line + lines - 1);
  return true;
}

// The fixed minimum is tested first, as it needs no earlier card. The comparison with shortest
// waits for a second storm, and a length equal to shortest is not cut.
bool trailer_cut_short(long long storms, int length, int shortest, char *out, std::size_t room) {
  constexpr int trailer_end = trailer_fields[0].column + trailer_fields[0].width - 1;
  if (length < trailer_end)
    std::snprintf(out, room, "after %d of the %d columns it reads", length, trailer_end);
  else if (storms > 1 && length < shortest)
    std::snprintf(out, room, "after %d columns where every trailer card before it has %d or more", length, shortest);
  else
    return false;
  return true;
}

const char cut_short[] = "the file is cut short, as by a download that did not finish";

void field_cut_by(card_kind kind, int length, char *label, std::size_t room) {
  int slot;
  for (int item = 1;; ++item) {
    const card_field *f = field_of_item(kind, item, &slot);
    if (f == nullptr) {
      std::snprintf(label, room, "its end");
      return;
    }
    // Compares the field's last column with the length: a field in columns 7-8 is named at length
    // 7 but passed over at length 8.
    if (first_column(*f, slot) + f->width - 1 > length) {
      field_label(*f, slot, label, room);
      return;
    }
  }
}

bool next_line_card(const char *held, int n, int length, int *next_length, char *what, std::size_t room) {
  // Steps over the line feed: after a line of 40 bytes, the next one starts at offset 41.
  const int next_start = length + 1;
  if (next_start >= n) return false;
  const char *next = held + next_start;
  // Without a line feed in the held bytes, the length is only what is held of that line. It is set
  // even when the shape then makes the answer false.
  const auto *lf = static_cast<const char *>(std::memchr(next, '\n', static_cast<std::size_t>(n - next_start)));
  *next_length = lf != nullptr ? static_cast<int>(lf - next) : n - next_start;
  const card_shape shape = shape_of(next, *next_length);
  if (shape.kind != SHAPE_HEADER && shape.kind != SHAPE_DAILY) return false;
  shape_label(shape, next, *next_length, what, room);
  return true;
}
