// The tidy table's rows: fields written in place, one pass, no allocation.
#include "tidy/tidy_table.h"

#include <cstring>

#include "tidy/text/number_text.h"

namespace {

// "00" to "99", each pair of digits at twice its value.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The pair of digits of 0 <= v < 100.
constexpr const char *pair(std::size_t v) { return digit_pairs + 2 * v; }

constexpr bool needs_quotes(char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; }
// False for a character that needs none, with two comparisons: all but the comma that need
// quotes come before the letters.
constexpr bool may_need_quotes(char c) { return static_cast<unsigned char>(c) <= '"' || c == ','; }

struct row_writer {
  char *at;

  void put(char c) { *at++ = c; }
  void put(const char *text, std::size_t n) {
    std::memcpy(at, text, n);
    at += n;
  }
  void comma() { put(','); }
  void integer(std::int32_t value) { at = put_integer(at, value); }
  // An integer, or nothing for a missing value.
  void maybe(std::int32_t value) {
    if (value != TIDY_MISSING) integer(value);
  }
  void tenths(std::int32_t value) { at = put_tenths(at, value); }
  void two_digits(std::int32_t value) {
    if (value >= 0 && value < 100) return put(pair(static_cast<std::size_t>(value)), 2);
    integer(value);
  }
  // A text field, quoted where it holds a comma, a double quote or a line end.
  void text(const char *bytes, std::size_t n) {
    bool quote = false;
    for (std::size_t i = 0; i < n && !quote; ++i) quote = needs_quotes(bytes[i]);
    if (!quote) {
      put(bytes, n);
      return;
    }
    put('"');
    for (std::size_t i = 0; i < n; ++i) {
      if (bytes[i] == '"') put('"');
      put(bytes[i]);
    }
    put('"');
  }
  // A one- or two-character code without its blanks; quoted where a damaged line put a
  // comma or a quote in it, as any text field is.
  void code(const char *bytes, std::size_t n) {
    while (n > 0 && bytes[n - 1] == ' ') --n;
    while (n > 0 && bytes[0] == ' ') ++bytes, --n;
    // Two characters at most: the first and the last are all of them. Letters pass at once.
    if (n > 0 && (may_need_quotes(bytes[0]) || may_need_quotes(bytes[n - 1]))) return text(bytes, n);
    put(bytes, n);
  }
};

}  // namespace

std::size_t format_tidy_row(const tidy_fix &fix, char *out) {
  row_writer w{out};
  // The id is eight characters but where a basin's byte ends it early; the name is
  // copied with its whole room, which the row has, and the row goes on after its length.
  w.put(fix.id, fix.id[7] != '\0' ? 8 : std::strlen(fix.id));
  w.comma();
  std::memcpy(w.at, fix.name, sizeof fix.name);
  w.at += fix.name_length;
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
  w.put(":00", 3);
  w.comma();
  w.code(&fix.record, 1);
  w.comma();
  w.code(fix.status, sizeof fix.status);
  w.comma();
  // A blank flag is none, as a missing value is.
  if (fix.stage != '\0' && fix.stage != ' ') w.text(&fix.stage, 1);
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
    w.put(",,,,,,,,,,,,", HURDAT2_RADII);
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

void set_name_field(tidy_fix &fix, const char *name, int width) {
  int first = 0;
  while (first < width && name[first] == ' ') ++first;
  int last = width;
  while (last > first && name[last - 1] == ' ') --last;
  row_writer w{fix.name};
  w.text(name + first, static_cast<std::size_t>(last - first));
  fix.name_length = static_cast<int>(w.at - fix.name);
}

std::int32_t normalized_longitude(std::int32_t tenths) {
  if (tenths >= -1800 && tenths < 1800) return tenths;
  constexpr std::int32_t turn = 3600;
  std::int32_t east = (tenths + 1800) % turn;
  if (east < 0) east += turn;
  return east - 1800;
}
