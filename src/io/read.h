// Record input: taking the characters of one field from the file, and turning the
// fields of the X, I, F and A descriptors into values.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "io/format_nodes.h"
#include "io/io.h"

// Set when a field ended at a line feed or at the end of the data.
extern int sf_seen_eor;

// The width of the last field whose conversion failed, as it was taken (a field cut short
// by a line feed is shorter than its descriptor): with the stream's position after the
// failure, where that field stands in the file.
extern int bad_field_width;

// Takes the next field of *length characters; *length becomes the number taken.
// Answers none after raising a failure.
char *read_block(int *length);

// The next n bytes of the current record when the unit's read window holds them with no
// line feed among them, so that every field and skip in them is taken whole, and slack
// bytes more; none otherwise. take_record_bytes takes n of them.
const char *peek_record_bytes(int n, int slack = 0);
void take_record_bytes(int n);

// A field wider than the fixed buffer gets a buffer of its own, held for one item.
extern char *line_buffer;
void release_line_buffer();
inline void free_line_buffer() {
  if (line_buffer != nullptr) release_line_buffer();
}

void read_x(const fnode *f);
void read_decimal(const fnode *f, void *dest, int kind);
void read_f(const fnode *f, void *dest, int kind);
void read_a(const fnode *f, void *dest, int length);

// The conversions of a field of w characters already taken: I, F with d decimals, A.
void convert_decimal(const char *p, int w, void *dest, int kind);
void convert_f(const char *p, int w, int d, void *dest, int kind);
void convert_a(const char *p, int w, void *dest, int length);

void set_integer(void *dest, std::int64_t value, int kind);
// Decimal text to a real of that kind, through double precision.
void convert_real(void *dest, const char *text, int kind);
// digits times ten to the power, when one multiplication or division of exact doubles
// gives it correctly rounded, as the general conversion would: at most 2^53 and a power
// from -22 to 22, both exact, and one rounding. False otherwise.
[[gnu::always_inline]] inline bool exact_decimal(std::uint64_t digits, long long power, bool negative, double *value) {
  static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits > (std::uint64_t{1} << 53) || power < -22 || power > 22) return false;
  const auto d = static_cast<double>(digits);
  const double v = power >= 0 ? d * powers_of_ten[power] : d / powers_of_ten[-power];
  *value = negative ? -v : v;
  return true;
}

// The usual numeric field: blanks, then at most max digits to its end, or only blanks.
// True with the digits' value and how many there are; false for anything else, which
// the general reading takes.
[[gnu::always_inline]] inline bool blanks_then_digits(const char *p, int w, int max, std::uint64_t *value,
                                                      int *ndigits) {
  int i = 0;
  while (i < w && p[i] == ' ') ++i;
  if (w - i > max) return false;
  std::uint64_t v = 0;
  for (*ndigits = w - i; i < w; ++i) {
    const unsigned digit = static_cast<unsigned char>(p[i]) - '0';
    if (digit > 9) return false;
    v = 10 * v + digit;
  }
  *value = v;
  return true;
}

// The usual I field: up to nine digits (0 for only blanks, as for an empty field).
[[gnu::always_inline]] inline bool usual_integer_field(const char *p, int w, std::int64_t *value) {
  std::uint64_t v;
  int ndigits;
  if (!blanks_then_digits(p, w, 9, &v, &ndigits)) return false;
  *value = static_cast<std::int64_t>(v);
  return true;
}

// A negative I field: blanks, a minus and up to nine digits to its end, as the general
// reading takes it in either blank mode, since no blank follows the sign or a digit.
[[gnu::always_inline]] inline bool negative_integer_field(const char *p, int w, std::int64_t *value) {
  int i = 0;
  while (i < w && p[i] == ' ') ++i;
  if (w - i < 2 || p[i] != '-' || p[i + 1] == ' ') return false;
  std::uint64_t v;
  int ndigits;
  if (!blanks_then_digits(p + i + 1, w - i - 1, 9, &v, &ndigits)) return false;
  *value = -static_cast<std::int64_t>(v);
  return true;
}

// The blanks in the places before a field of 1 <= w <= 4 characters in the last w of four.
constexpr std::uint32_t blank_places(int w) { return 0x20202020u >> 1 >> (8 * w - 1); }

// Four places of an I field as one word, its first character in the lowest byte: blanks,
// then digits to the end, read as usual_integer_field takes them.
[[gnu::always_inline]] inline bool usual_integer_word_placed(std::uint32_t x, std::int64_t *value) {
  // Every place a blank (0x20) or a digit (0x30 to 0x39): the top three bits 001, and
  // the low four at most 9 for a digit, 0 for a blank.
  if ((x & 0xE0E0E0E0u) != 0x20202020u) return false;
  const std::uint32_t digits = x & 0x10101010u;
  const std::uint32_t nibbles = x & 0x0F0F0F0Fu;
  std::uint32_t bad = (nibbles + 0x06060606u) | ((nibbles + 0x0F0F0F0Fu) & ~digits);
  // No blank after the first digit.
  bad |= (digits ^ 0x10101010u) & (0 - (digits & (0 - digits)));
  if ((bad & 0x10101010u) != 0) return false;
  // The blanks in front count as zeros; then the four digits in two steps.
  x = (x | 0x10101010u) & 0x0F0F0F0Fu;
  x = x * 10 + (x >> 8);
  *value = (x & 0xFF) * 100 + ((x >> 16) & 0xFF);
  return true;
}

// The usual I field of 1 <= w <= 4 characters at p, as usual_integer_field takes it, read
// as one word: four bytes are read from p, so the caller must have them.
[[gnu::always_inline]] inline bool usual_integer_word(const char *p, int w, std::int64_t *value) {
  std::uint32_t x;
  std::memcpy(&x, p, 4);
  // The field in the last w of four places (its first character in the lowest byte that
  // stays), blanks in the places before it.
  return usual_integer_word_placed(x << (32 - 8 * w) | blank_places(w), value);
}

// A negative I field of 1 <= w <= 4 characters at p, as negative_integer_field takes it,
// read as one word: the sign, which must have a digit after it in the field, is made a
// zero and the rest read as usual_integer_word reads it. Four bytes are read from p.
[[gnu::always_inline]] inline bool negative_integer_word(const char *p, int w, std::int64_t *value) {
  std::uint32_t x;
  std::memcpy(&x, p, 4);
  x = x << (32 - 8 * w) | blank_places(w);
  // The first place that is not a blank, from the lowest byte; not the last place.
  const std::uint32_t marked = x ^ 0x20202020u;
  if (marked == 0) return false;
  const int sign_at = std::countr_zero(marked) & ~7;
  if (sign_at == 24 || ((x >> sign_at) & 0xFF) != '-') return false;
  std::int64_t v;
  if (!usual_integer_word_placed(x ^ static_cast<std::uint32_t>('-' ^ '0') << sign_at, &v)) return false;
  *value = -v;
  return true;
}

// The single-precision values of k / 10 for k below 10000, as the general conversion
// gives them (the double nearest k / 10, then the float nearest that), made when the
// program is compiled: the usual latitude and longitude without a division.
inline constexpr auto single_tenths_table = [] {
  std::array<float, 10000> table{};
  for (int k = 0; k < 10000; ++k) table[static_cast<std::size_t>(k)] = static_cast<float>(k / 10.0);
  return table;
}();

// The usual F field with d decimals: up to fifteen digits, the decimal point implied, or
// only blanks (0). True with its value, correctly rounded; false otherwise.
[[gnu::always_inline]] inline bool usual_real_field(const char *p, int w, int d, double *value) {
  std::uint64_t digits;
  int ndigits;
  if (!blanks_then_digits(p, w, 15, &digits, &ndigits)) return false;
  if (ndigits == 0) {
    *value = 0.0;
    return true;
  }
  return exact_decimal(digits, -d, false, value);
}
// A double to a real of that kind (4 or 8 bytes).
void store_real(void *dest, double value, int kind);

// Finishes an input record: skips the rest of the line unless it has been taken.
void next_record_r();
// Sets AT_ENDFILE when every byte of the unit's file has been consumed.
void test_endfile(unit_record *u);
