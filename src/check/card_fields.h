// The fields of the three cards as a user knows them: names and columns, in the order of
// the converter's items, so that a failing item or a field's bytes can be named.
#pragma once

#include "best/best.h"

// One data field of a card: I (integer), F (number with an implied decimal) or A (text).
struct card_field {
  const char *name;
  int column;  // the first column, counted from 1
  int width;
  char kind;
};

inline constexpr card_field header_fields[] = {
    {"month", 7, 2, 'I'},      {"day", 10, 2, 'I'},          {"year", 13, 4, 'I'},
    {"day count", 20, 2, 'I'}, {"storm number", 23, 2, 'I'}, {"name", 36, 10, 'A'},
};
inline constexpr card_field daily_date_fields[] = {{"month", 7, 2, 'I'}, {"day", 10, 2, 'I'}};
// The fields of slot 1; slot s starts 17 (s - 1) columns further on.
inline constexpr card_field daily_slot_fields[] = {
    {"stage flag", 12, 1, 'A'}, {"latitude", 13, 3, 'F'}, {"longitude", 16, 4, 'F'},
    {"wind", 21, 3, 'I'},       {"pressure", 25, 4, 'I'},
};
inline constexpr int SLOT_COLUMNS = 17;
// The first column of a field in a slot (0 to 3), or of a field outside the slots (-1).
inline constexpr int first_column(const card_field &f, int slot) {
  return f.column + (slot < 0 ? 0 : SLOT_COLUMNS * slot);
}
inline constexpr card_field trailer_fields[] = {{"trailer", 7, 2, 'A'}};

// The columns a card's format reads, its last field included.
inline constexpr int card_length(card_kind kind) { return kind == HEADER_CARD ? 45 : kind == DAILY_CARD ? 79 : 8; }

// The field of a card's item (1 for its first), with the slot (0 to 3) of a daily card's
// fix, or -1 for the date; none for an item the card does not have.
inline const card_field *field_of_item(card_kind kind, int item, int *slot) {
  *slot = -1;
  if (item < 1) return nullptr;
  if (kind == HEADER_CARD) return item <= 6 ? &header_fields[item - 1] : nullptr;
  if (kind == TRAILER_CARD) return item == 1 ? &trailer_fields[0] : nullptr;
  if (item <= 2) return &daily_date_fields[item - 1];
  if (item > 22) return nullptr;
  *slot = (item - 3) / 5;
  return &daily_slot_fields[(item - 3) % 5];
}

// The hour of a daily card's slot, as the table writes it: 0, 600, 1200, 1800.
inline int slot_hour(int slot) { return 600 * slot; }
