// The tidy table's rows: fields written in place, one pass, no allocation.
#include "tidy/tidy_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "io/bytes.h"

namespace {

// "00" to "99", each pair of digits at twice its value.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// False for a character that CSV writes as it is, with two comparisons: printable ASCII
// from '#' on but the comma (a blank, '!' and the quote come before it). True for every
// other, a blank and '!' too, which the general field writer then writes as they are.
constexpr bool may_need_care(char c) { return static_cast<unsigned char>(c - '#') > '~' - '#' || c == ','; }

// The row's bytes, each field written where the one before ended; every field is given
// the room it takes at its widest, which the row's room holds.
struct row_writer {
  char *at;
  const char *end;

  // Whether n more bytes fit the room.
  bool fits(std::size_t n) const { return n <= static_cast<std::size_t>(end - at); }
  void put(char c) {
    assert(fits(1));
    *at++ = c;
  }
  void put(std::string_view text) {
    assert(fits(text.size()));
    copy_bytes(at, text.data(), static_cast<int>(text.size()));
    at += text.size();
  }
  void comma() { put(','); }
  void integer(std::int32_t value) {
    assert(fits(INT32_TEXT_ROOM));
    at = put_integer(at, value);
  }
  // An integer, or nothing for a missing value.
  void maybe(std::int32_t value) {
    if (value != TIDY_MISSING) integer(value);
  }
  void tenths(std::int32_t value) {
    assert(fits(TENTHS_TEXT_ROOM));
    at = put_tenths(at, value);
  }
  void two_digits(std::int32_t value) {
    if (value < 0 || value >= 100) return integer(value);
    put({digit_pairs + 2 * static_cast<std::size_t>(value), 2});
  }
  void text(std::string_view text) {
    assert(fits(csv_field_room(text.size())));
    at = put_csv_field(at, text);
  }
  // A one- or two-character code without its blanks.
  void code(const char *bytes, std::size_t n) {
    while (n > 0 && bytes[n - 1] == ' ') --n;
    while (n > 0 && bytes[0] == ' ') ++bytes, --n;
    // Two characters at most: the first and the last are all of them. Letters pass at once.
    if (n > 0 && (may_need_care(bytes[0]) || may_need_care(bytes[n - 1]))) return cared_code({bytes, n});
    put({bytes, n});
  }
  // A code with other bytes than letters: without the control bytes around it too, which
  // count as blanks, and written as any text is.
  void cared_code(std::string_view code) {
    while (!code.empty() && blank_or_control(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
    while (!code.empty() && blank_or_control(static_cast<unsigned char>(code.front()))) code.remove_prefix(1);
    text(code);
  }
};

}  // namespace

std::size_t format_tidy_row(const tidy_fix &fix, char *out) {
  row_writer w{out, out + TIDY_ROW_ROOM};
  // The id's digits need no care: its basin's two bytes tell.
  if (!csv_plain(fix.id[0]) || !csv_plain(fix.id[1]))
    w.text(id_of(fix));
  else
    w.put(id_of(fix));
  w.comma();
  // Whether the name needs care was found once for the storm.
  if (fix.name_plain)
    w.put(name_of(fix));
  else
    w.text(name_of(fix));
  w.comma();
  w.integer(fix.season);
  w.comma();
  w.integer(fix.year);
  w.put('-');
  w.two_digits(fix.month);
  w.put('-');
  w.two_digits(fix.day);
  w.put(' ');
  w.two_digits(fix.hour);
  w.put(':');
  w.two_digits(fix.minute);
  w.put(":00");
  w.comma();
  w.code(&fix.record, 1);
  w.comma();
  w.code(fix.status, sizeof fix.status);
  w.comma();
  // A blank flag is none, as a missing value is.
  if (fix.stage != '\0' && fix.stage != ' ') w.code(&fix.stage, 1);
  w.comma();
  w.tenths(fix.latitude);
  w.comma();
  w.tenths(fix.longitude);
  w.comma();
  w.maybe(fix.wind);
  w.comma();
  w.maybe(fix.pressure);
  // The radii are all missing before their analyses began: their commas in one piece.
  bool any_radius = false;
  for (const std::int32_t radius : fix.radii) any_radius |= radius != TIDY_MISSING;
  if (!any_radius) {
    static_assert(HURDAT2_RADII == 12);
    w.put(",,,,,,,,,,,,");
  } else {
    for (const std::int32_t radius : fix.radii) {
      w.comma();
      w.maybe(radius);
    }
  }
  w.comma();
  w.maybe(fix.max_wind_radius);
  w.put('\n');
  return static_cast<std::size_t>(w.at - out);
}

void set_name(tidy_fix &fix, const char *name, int width) {
  const auto blank = [name](int i) { return blank_or_control(static_cast<unsigned char>(name[i])); };
  int first = 0;
  while (first < width && blank(first)) ++first;
  int last = width;
  while (last > first && blank(last - 1)) --last;
  assert(last - first <= TIDY_NAME_ROOM);
  fix.name_length = last - first;
  std::memcpy(fix.name, name + first, static_cast<std::size_t>(fix.name_length));
  fix.name_plain = std::all_of(fix.name, fix.name + fix.name_length, csv_plain);
}

std::int32_t normalized_longitude(std::int32_t tenths) {
  if (tenths >= -1800 && tenths < 1800) return tenths;
  constexpr std::int32_t turn = 3600;
  std::int32_t east = (tenths + 1800) % turn;
  if (east < 0) east += turn;
  return east - 1800;
}
