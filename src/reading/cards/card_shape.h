// What a line of a track file is by its columns alone, whatever the reading takes it for:
// a header card has its date MM/DD/YYYY in columns 7-16, a daily card MM/DD in columns 7-11
// and its stage flags after it, a trailer card neither; the same one column off is a card
// shifted. Used to tell where trakcsv's reading falls out of step with the cards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

enum shape_kind {
  SHAPE_EMPTY,    // nothing before the line end
  SHAPE_BLANK,    // blanks only
  SHAPE_HEADER,   // a header card's date
  SHAPE_DAILY,    // a daily card's date
  SHAPE_TRAILER,  // two capital letters where the cards have their date: a trailer card
  SHAPE_OTHER     // text of no card
};

struct card_shape {
  shape_kind kind;
  int shift;  // 0, or the columns the date stands to the right (1) or left (-1) of its place
};

// The shape of a line's bytes (without its line feed).
card_shape shape_of(const char *bytes, int length);

// A line with its date's first slash in place and long enough to hold the second: a header
// or a daily card by the second alone, as shape_of tells it; SHAPE_OTHER for any other
// line, whose shape takes shape_of.
inline shape_kind slashed_shape(const char *bytes, int length) {
  if (length < 12 || bytes[8] != '/') return SHAPE_OTHER;
  return bytes[11] == '/' ? SHAPE_HEADER : SHAPE_DAILY;
}

// The same for a line whose bytes are held n of them from its start, its line end not
// looked for: a line feed among the date's columns makes it SHAPE_OTHER. Two loads, no
// call, for a reader that looks at every card.
inline shape_kind held_slashed_shape(const char *bytes, int n) {
  if (n < 12 || bytes[8] != '/') return SHAPE_OTHER;
  std::uint64_t first;
  std::uint32_t rest;
  std::memcpy(&first, bytes, sizeof first);
  std::memcpy(&rest, bytes + sizeof first, sizeof rest);
  first ^= 0x0a0a0a0a0a0a0a0aULL;
  rest ^= 0x0a0a0a0aU;
  // A byte that was a line feed is now 0.
  if (((first - 0x0101010101010101ULL) & ~first & 0x8080808080808080ULL) != 0 ||
      ((rest - 0x01010101U) & ~rest & 0x80808080U) != 0)
    return SHAPE_OTHER;
  return slashed_shape(bytes, 12);
}

// The line's shape in a diagnostic: "a daily card (07/13)", "the header card of a storm
// (LEE, 08/28/2005)", "a daily card shifted one column right (07/13)", "a trailer card (TS)".
void shape_label(card_shape shape, const char *bytes, int length, char *out, std::size_t room);

// The column (from 1) where a header card begins that was joined to the end of the card
// before it on one line, such as a trailer card; 0 for none.
int joined_header_column(const char *bytes, int length);

// The name (trimmed) and date text of a line shaped as a header card, as in a diagnostic:
// "LEE, 08/28/2005".
void header_identity(const char *bytes, int length, char *out, std::size_t room);

// The fixes of a line shaped as a daily card that the daily read would give rows: the
// slots whose latitude and longitude both hold a digit other than 0 (in columns moved by
// the card's shift).
int fixes_with_rows(const char *bytes, int length, int shift);
