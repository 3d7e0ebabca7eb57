// The columns of the three cards, written once: the card reads' format texts are made from
// these tables at compile time, and the checker finds and names the fields by them.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

// The three cards of a storm.
enum card_kind { HEADER_CARD, DAILY_CARD, TRAILER_CARD };

// One data field of a card: I (integer), F (number with an implied decimal) or A (text).
struct card_field {
  const char *name;
  int column;  // the first column, counted from 1
  int width;
  char kind;
  int decimals;  // the implied decimal places of an F field
};

// Each card's fields in column order, which is the order of the converter's items.
inline constexpr card_field header_fields[] = {
    {"month", 7, 2, 'I', 0},      {"day", 10, 2, 'I', 0},          {"year", 13, 4, 'I', 0},
    {"day count", 20, 2, 'I', 0}, {"storm number", 23, 2, 'I', 0}, {"name", 36, 10, 'A', 0},
};
inline constexpr card_field daily_date_fields[] = {{"month", 7, 2, 'I', 0}, {"day", 10, 2, 'I', 0}};
// A daily card's four slots, one per fix: the fields of slot 1; slot s starts 17 (s - 1)
// columns further on.
inline constexpr card_field daily_slot_fields[] = {
    {"stage flag", 12, 1, 'A', 0}, {"latitude", 13, 3, 'F', 1}, {"longitude", 16, 4, 'F', 1},
    {"wind", 21, 3, 'I', 0},       {"pressure", 25, 4, 'I', 0},
};
inline constexpr int DAILY_SLOTS = 4;
inline constexpr int SLOT_COLUMNS = 17;
inline constexpr card_field trailer_fields[] = {{"trailer", 7, 2, 'A', 0}};

// What the header and trailer cards say beyond the fields above, which trakcsv does not
// read and trakcsv-tidy's storm table keeps: read as text from a card already read. The
// header card: "SNBR=   1", "XING=1", "SSS=1"; the trailer card: "HR", then the state
// impacts up to the end of an 80-column card, "CFL4 BFL3 LA3".
inline constexpr card_field header_summary_fields[] = {
    {"storm serial number", 31, 4, 'A', 0}, {"US landfall flag", 53, 1, 'A', 0}, {"US category", 59, 1, 'A', 0}};
inline constexpr card_field trailer_summary_fields[] = {{"maximum intensity", 7, 2, 'A', 0},
                                                        {"US impacts", 9, 72, 'A', 0}};

// The first column of a field in a slot (0 to 3), or of a field outside the slots (-1).
inline constexpr int first_column(const card_field &f, int slot) {
  return f.column + (slot < 0 ? 0 : SLOT_COLUMNS * slot);
}

// The format text that reads a card's fields: nX over the n columns before a field
// ("x" for one), the slots as a group repeated DAILY_SLOTS times.
struct card_format_text {
  char text[192]{};
  std::size_t length = 0;

  consteval void put(char c) { text[length++] = c; }
  consteval void put(int n) {
    if (n >= 10) put(n / 10);
    put(static_cast<char>('0' + n % 10));
  }
  // An item after the comma that parts it from the one before: its count unless 1, its letter.
  consteval void item(int count, char letter) {
    if (text[length - 1] != '(') put(',');
    if (count != 1) put(count);
    put(letter);
  }
  consteval void skip_to(int column, int next) {
    if (column > next) item(column - next, 'x');
  }
  // The fields from column next on; next becomes the column after the last.
  consteval void put_fields(std::span<const card_field> fields, int &next) {
    for (const card_field &f : fields) {
      skip_to(f.column, next);
      item(1, static_cast<char>(f.kind - 'A' + 'a'));
      put(f.width);
      if (f.kind == 'F') {
        put('.');
        put(f.decimals);
      }
      next = f.column + f.width;
    }
  }
  consteval card_format_text(std::span<const card_field> fields, std::span<const card_field> slot = {}) {
    int next = 1;
    put('(');
    put_fields(fields, next);
    if (!slot.empty()) {
      skip_to(slot.front().column, next);
      item(DAILY_SLOTS, '(');
      next = slot.front().column;
      put_fields(slot, next);
      skip_to(slot.front().column + SLOT_COLUMNS, next);
      put(')');
    }
    put(')');
  }
  constexpr std::string_view view() const { return {text, length}; }
};

inline constexpr card_format_text header_card_text{header_fields};
inline constexpr card_format_text daily_card_text{daily_date_fields, daily_slot_fields};
inline constexpr card_format_text trailer_card_text{trailer_fields};
inline constexpr card_format_text header_summary_text{header_summary_fields};
inline constexpr card_format_text trailer_summary_text{trailer_summary_fields};

// The field of a card's item (1 for its first), with the slot (0 to 3) of a daily card's
// fix, or -1 for the date; none for an item the card does not have.
inline const card_field *field_of_item(card_kind kind, int item, int *slot) {
  constexpr int date_items = std::size(daily_date_fields);
  constexpr int slot_items = std::size(daily_slot_fields);
  *slot = -1;
  if (item < 1) return nullptr;
  if (kind == HEADER_CARD) return item <= std::ssize(header_fields) ? &header_fields[item - 1] : nullptr;
  if (kind == TRAILER_CARD) return item <= std::ssize(trailer_fields) ? &trailer_fields[item - 1] : nullptr;
  if (item <= date_items) return &daily_date_fields[item - 1];
  if (item > date_items + DAILY_SLOTS * slot_items) return nullptr;
  *slot = (item - date_items - 1) / slot_items;
  return &daily_slot_fields[(item - date_items - 1) % slot_items];
}
