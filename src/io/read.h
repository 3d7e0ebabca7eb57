// Record input: taking the characters of one field from the file, and turning the
// fields of the X, I, F and A descriptors into values.
#pragma once

#include <array>
#include <cstdint>

#include "io/format.h"
#include "io/io.h"

// Set when a field ended at a line feed or at the end of the data.
extern int sf_seen_eor;

// Takes the next field of *length characters; *length becomes the number taken.
// Answers none after raising a failure.
char *read_block(int *length);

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

// The usual I field: blanks, then up to nine digits to its end, or only blanks (0).
// True with its value; false for anything else, which the general reading takes.
[[gnu::always_inline]] inline bool usual_integer_field(const char *p, int w, std::int64_t *value) {
  int i = 0;
  while (i < w && p[i] == ' ') ++i;
  if (w - i > 9) return false;
  std::int64_t v = 0;
  for (; i < w; ++i) {
    const unsigned digit = static_cast<unsigned char>(p[i]) - '0';
    if (digit > 9) return false;
    v = 10 * v + digit;
  }
  *value = v;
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

// The usual F field with d decimals: blanks, then up to fifteen digits to its end, the
// decimal point implied, or only blanks (0). True with its value, correctly rounded;
// false otherwise.
[[gnu::always_inline]] inline bool usual_real_field(const char *p, int w, int d, double *value) {
  int i = 0;
  while (i < w && p[i] == ' ') ++i;
  if (i == w) {
    *value = 0.0;
    return true;
  }
  if (w - i > 15) return false;
  std::uint64_t digits = 0;
  for (; i < w; ++i) {
    const unsigned digit = static_cast<unsigned char>(p[i]) - '0';
    if (digit > 9) return false;
    digits = 10 * digits + digit;
  }
  return exact_decimal(digits, -static_cast<long long>(g.scale_factor) - d, false, value);
}
// A double to a real of that kind (4 or 8 bytes).
void store_real(void *dest, double value, int kind);

// Finishes an input record: skips the rest of the line unless it has been taken.
void next_record_r();
// Sets AT_ENDFILE when every byte of the unit's file has been consumed.
void test_endfile(unit_record *u);
