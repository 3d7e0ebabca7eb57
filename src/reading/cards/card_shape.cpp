// Card shapes from the cards' columns: the date fields and the slots' stage flags, where the
// card layout puts them.
#include "reading/cards/card_shape.h"

#include <cstdio>
#include <cstring>

#include "best/card_layout.h"

namespace {

constexpr int month_column = header_fields[0].column;
constexpr int month_slash = header_fields[0].column + header_fields[0].width;
constexpr int day_slash = header_fields[1].column + header_fields[1].width;
constexpr int year_column = header_fields[2].column;
constexpr int year_end = header_fields[2].column + header_fields[2].width - 1;
constexpr int name_column = header_fields[5].column;
constexpr int name_width = header_fields[5].width;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The byte at a column (from 1), or a blank past the line's end.
char at(const char *bytes, int length, int column) { return column >= 1 && column <= length ? bytes[column - 1] : ' '; }

bool digits(const char *bytes, int length, int first, int last) {
  for (int c = first; c <= last; ++c)
    if (!is_digit(at(bytes, length, c))) return false;
  return true;
}

// A date MM/DD in its columns moved by shift, and MM/DD/YYYY for a header card.
bool daily_date_at(const char *bytes, int length, int shift) {
  return at(bytes, length, month_slash + shift) == '/' &&
         digits(bytes, length, month_column + shift, month_slash + shift - 1) &&
         digits(bytes, length, month_slash + shift + 1, day_slash + shift - 1);
}
bool header_date_at(const char *bytes, int length, int shift) {
  return daily_date_at(bytes, length, shift) && at(bytes, length, day_slash + shift) == '/' &&
         digits(bytes, length, year_column + shift, year_end + shift);
}

// The first slot's stage flag one column off: a flag is a letter or an asterisk, never a
// digit or a blank, so a date shifted by chance is not taken for a card.
bool flag_at(const char *bytes, int length, int shift) {
  const char c = at(bytes, length, daily_slot_fields[0].column + shift);
  return c == '*' || (c >= 'A' && c <= 'Z');
}

int trimmed_length(const char *bytes, int n) {
  while (n > 0 && bytes[n - 1] == ' ') --n;
  return n;
}

}  // namespace

static_assert(month_slash == 9 && day_slash == 12, "slashed_shape looks at the slashes' columns");

card_shape shape_of(const char *bytes, int length) {
  if (const shape_kind slashed = slashed_shape(bytes, length); slashed != SHAPE_OTHER) return {slashed, 0};
  if (length == 0) return {SHAPE_EMPTY, 0};
  bool blank = true;
  for (int i = 0; i < length && blank; ++i) blank = bytes[i] == ' ';
  if (blank) return {SHAPE_BLANK, 0};
  // In place, the slashes are enough: a card whose digits are damaged is still that card.
  if (at(bytes, length, month_slash) == '/')
    return {at(bytes, length, day_slash) == '/' ? SHAPE_HEADER : SHAPE_DAILY, 0};
  for (const int shift : {1, -1}) {
    if (header_date_at(bytes, length, shift)) return {SHAPE_HEADER, shift};
    if (daily_date_at(bytes, length, shift) && flag_at(bytes, length, shift)) return {SHAPE_DAILY, shift};
  }
  const auto capital = [&](int column) { return at(bytes, length, column) >= 'A' && at(bytes, length, column) <= 'Z'; };
  if (capital(trailer_fields[0].column) && capital(trailer_fields[0].column + 1)) return {SHAPE_TRAILER, 0};
  return {SHAPE_OTHER, 0};
}

void shape_label(card_shape shape, const char *bytes, int length, char *out, std::size_t room) {
  const char *shifted = shape.shift > 0   ? " shifted one column right"
                        : shape.shift < 0 ? " shifted one column left"
                                          : "";
  const char *date = bytes + month_column - 1 + shape.shift;
  switch (shape.kind) {
    case SHAPE_EMPTY: std::snprintf(out, room, "an empty line"); return;
    case SHAPE_BLANK: std::snprintf(out, room, "a blank line"); return;
    case SHAPE_DAILY: std::snprintf(out, room, "a daily card%s (%.5s)", shifted, date); return;
    case SHAPE_HEADER: {
      char identity[64];
      header_identity(bytes, length, identity, sizeof identity);
      std::snprintf(out, room, "the header card%s of a storm (%s)", shifted, identity);
      return;
    }
    case SHAPE_TRAILER: std::snprintf(out, room, "a trailer card (%.2s)", bytes + trailer_fields[0].column - 1); return;
    case SHAPE_OTHER: std::snprintf(out, room, "a line without a card's date in columns 7-11"); return;
  }
}

int joined_header_column(const char *bytes, int length) {
  // A header card joined after another card begins after that card's first columns; a line
  // without a slash there holds none.
  constexpr int first = trailer_fields[0].column + trailer_fields[0].width;
  if (length < first || std::memchr(bytes + first - 1, '/', static_cast<std::size_t>(length) - first + 1) == nullptr)
    return 0;
  for (int start = trailer_fields[0].column + trailer_fields[0].width; start + year_end - 1 <= length; ++start)
    if (header_date_at(bytes + start - 1, length - start + 1, 0)) return start;
  return 0;
}

void header_identity(const char *bytes, int length, char *out, std::size_t room) {
  int shift = 0;
  if (!header_date_at(bytes, length, 0)) {
    if (header_date_at(bytes, length, 1))
      shift = 1;
    else if (header_date_at(bytes, length, -1))
      shift = -1;
  }
  char name[16] = "";
  const int from = name_column + shift;
  if (from >= 1 && from <= length) {
    int n = length - from + 1 < name_width ? length - from + 1 : name_width;
    n = trimmed_length(bytes + from - 1, n);
    int lead = 0;
    while (lead < n && bytes[from - 1 + lead] == ' ') ++lead;
    std::snprintf(name, sizeof name, "%.*s", n - lead, bytes + from - 1 + lead);
  }
  const int date_from = month_column + shift;
  const int date_n = year_end - month_column + 1;
  std::snprintf(out, room, "%s%s%.*s", name[0] != '\0' ? name : "no name", ", ",
                date_from + date_n - 1 <= length ? date_n : 0, bytes + date_from - 1);
}

int fixes_with_rows(const char *bytes, int length, int shift) {
  const auto nonzero = [&](const card_field &f, int slot) {
    const int first = first_column(f, slot) + shift;
    for (int c = first; c < first + f.width; ++c)
      if (const char b = at(bytes, length, c); b >= '1' && b <= '9') return true;
    return false;
  };
  int fixes = 0;
  for (int slot = 0; slot < DAILY_SLOTS; ++slot)
    fixes += nonzero(daily_slot_fields[1], slot) && nonzero(daily_slot_fields[2], slot) ? 1 : 0;
  return fixes;
}
