// Field output: editing integers, reals and characters into fixed-width fields of
// the current record, literals, list-directed items, and the record end. The routines
// that run once per field are defined inline below: the walk of a kept format edits a
// row without a call per field.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "io/bytes.h"
#include "io/format_nodes.h"
#include "io/io.h"
#include "io/roads.h"
#include "runtime/error.h"

enum sign_t { SIGN_NONE = 0, SIGN_MINUS = 1, SIGN_PLUS = 2 };

void write_float(const fnode *f, const void *source, int kind);
void output_float(const fnode *f, double value);
// A real of kind 4 or 8 into an Fw.d field of w > 0 characters, for any value.
void edit_real_general(char *field, int w, int d, const void *source, int kind);
// A finite value edited into a field of w > 0 characters with d decimals, through
// its 25-digit decimal text.
void edit_f(char *field, int w, int d, double value);

// A character item of a list-directed write.
void list_formatted_write(void *item, int length);
// The leading blank of a list-directed record; 1 when it got no room.
int write_char(char c);
void write_character(const char *source, int length);

// Room for length bytes of the current record, taken from its stream; none after
// raising a failure.
char *write_block(int length);

// Room for n bytes of the current record when the record holds them and its stream's
// window holds them and slack bytes more, without taking it; none otherwise.
// take_record_room takes n: no request in between, and every byte of them edited, so
// that it is as if each field had asked for its own.
char *peek_record_room(int n, int slack = 0);
void take_record_room(int n);

// Opens a record on the current unit when none is open.
void pre_position();
// Ends an output record with its line feed.
void next_record_w(int done);

// --- The routines of one field ---

// Whether the editing takes an item of that type and size: integers of 1, 2, 4 and 8
// bytes, reals of 4 and 8, characters of any length. Any other ends the run in the
// general editing, which the general walk reaches.
inline bool editable_item(bt type, int size) {
  if (type == BT_INTEGER) return size == 1 || size == 2 || size == 4 || size == 8;
  if (type == BT_REAL) return size == 4 || size == 8;
  return type == BT_CHARACTER;
}

// The sign of a numeric field: a minus for a negative value and never a plus, since no
// format changes the sign mode and the settings ask for no optional plus.
[[gnu::always_inline]] inline sign_t calculate_sign(int negative_flag) {
  return negative_flag ? SIGN_MINUS : SIGN_NONE;
}

// An item's value as a T, from its bytes.
template <typename T>
[[gnu::always_inline]] inline T load_as(const void *source) {
  T v;
  std::memcpy(&v, source, sizeof v);
  return v;
}

// An integer item of kind 1, 2, 4 or 8 bytes, widened; any other kind is a broken
// invariant.
inline std::int64_t extract_int(const void *source, int kind) {
  switch (kind) {
    case 1: return load_as<std::int8_t>(source);
    case 2: return load_as<std::int16_t>(source);
    case 4: return load_as<std::int32_t>(source);
    case 8: return load_as<std::int64_t>(source);
    default: internal_error("bad integer kind");
  }
}

// The number of decimal digits of v, 1 for 0: from the bit length, without a loop.
inline int decimal_digits(std::uint64_t v) {
  static constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = 10 * powers[i - 1];
    return powers;
  }();
  // 1233 / 4096 is just above log10(2): the estimate is the count or one more.
  const int estimate = (static_cast<int>(std::bit_width(v | 1)) * 1233) >> 12;
  return estimate + (v >= powers_of_ten[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

inline void write_x(const fnode *f) {
  if (char *p = write_block(f->u.n); p != nullptr) fill_bytes(p, ' ', f->u.n);
}

inline void write_constant_string(const fnode *f) {
  const int length = f->u.string.length;
  if (length == 0) return;
  if (char *p = write_block(length); p != nullptr) copy_literal(p, f);
}

// Iw.m of v into a field of w > 0 characters, for any value.
void edit_i_general(char *p, int w, int m, std::int64_t v);

// The bytes that turn the blanks among the last m of eight places into zeros: a blank
// (0x20) with 0x10 added is a zero (0x30), and every digit has that bit already.
constexpr std::uint64_t zero_places(int m) { return m <= 0 ? 0 : 0x1010101010101010u << (8 * (8 - m)); }

// The usual I field as the word of its last eight places: 0 <= v < 10000 right-aligned
// over blanks, with zeros in front up to m digits (zeros from zero_places(m)).
[[gnu::always_inline]] inline std::uint64_t small_i_word(unsigned v, std::uint64_t zeros) {
  return (0x20202020u | static_cast<std::uint64_t>(four_places(v)) << 32) | zeros;
}

// The usual I field, edited as one word: 0 <= v < 10000, at most eight digits asked
// for, and w up to 16. False, and nothing written, otherwise.
[[gnu::always_inline]] inline bool edit_small_i(char *p, int w, int m, std::int64_t v) {
  if (v < 0 || v >= 10000 || m == 0 || m > 8 || w > 16) return false;
  const auto u = static_cast<unsigned>(v);
  const int ndigits = 1 + (u >= 10) + (u >= 100) + (u >= 1000);
  if (ndigits > w || m > w) return false;
  store_field(p, small_i_word(u, zero_places(m)), w);
  return true;
}

// Iw.m of v into a field of w > 0 characters.
inline void edit_i(char *p, int w, int m, std::int64_t v) {
  if (!fast_roads || !edit_small_i(p, w, m, v)) edit_i_general(p, w, m, v);
}

// The magnitude of a single-precision value in tenths, rounded half up, in double
// precision without a rounding error: ten times the value's 24-bit mantissa needs 28
// bits, so the product is exact, and below 2^52 adding a half is exact to well within
// the distance of any such product from a half, so the truncation rounds half up. False
// for the values beyond that, the non-finite among them.
[[gnu::always_inline]] inline bool tenths_of(float value, std::uint64_t *tenths) {
  const double scaled = std::fabs(static_cast<double>(value)) * 10.0;
  if (!(scaled < 4503599627370496.0)) return false;  // 2^52
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): scaled is not negative and exact, as said above
  *tenths = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
  return true;
}

// The usual F field with one decimal as the word of its last eight places: below 10000
// in magnitude, with room for the leading zero in w places. False otherwise.
[[gnu::always_inline]] inline bool small_f1_word(float value, int w, std::uint64_t *word) {
  std::uint64_t tenths;
  if (!tenths_of(value, &tenths) || tenths >= 100000) return false;
  // A value that prints as zero has no minus.
  const bool minus = std::signbit(value) && tenths != 0;
  // Below 1000 without a sign: "999.9" fits five places.
  if (!minus && tenths < 10000 && w >= 5) {
    *word = one_decimal_table[tenths];
    return true;
  }
  const auto small = static_cast<std::uint32_t>(tenths);
  const std::uint32_t whole = small / 10;
  // The whole part right-aligned over blanks ("   0" for none: the leading zero), the
  // point and the tenth.
  const int nwhole = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000);
  if (nwhole + 2 + (minus ? 1 : 0) > w) return false;
  const std::uint64_t tenth = '0' + (small - 10 * whole);
  *word = 0x2020u | static_cast<std::uint64_t>(four_places(whole)) << 16 | std::uint64_t{'.'} << 48 | tenth << 56;
  if (minus) {
    const int at = 8 * (5 - nwhole);  // the place before the first digit
    *word = (*word & ~(std::uint64_t{0xff} << at)) | std::uint64_t{'-'} << at;
  }
  return true;
}

// A single-precision value with one decimal, from exact arithmetic, as edit_f
// gives it; false (and nothing written) for the values it leaves to edit_f: the
// non-finite, and those too large for the arithmetic.
bool edit_f1(char *field, int w, float value);

// Fw.d of a real of kind 4 or 8 into a field of w > 0 characters. A single-precision
// value with one decimal, as the row's latitude and longitude, is the usual word where
// it can be; edit_real_general takes every other.
inline void edit_real(char *field, int w, int d, const void *source, int kind) {
  if (fast_roads && kind == 4 && d == 1 && w <= 16) {
    float single;
    std::uint64_t word;
    std::memcpy(&single, source, 4);
    if (small_f1_word(single, w, &word)) {
      store_field(field, word, w);
      return;
    }
  }
  edit_real_general(field, w, d, source, kind);
}

inline void write_i(const fnode *f, const void *source, int kind) {
  int w = f->u.integer.w;
  const int m = f->u.integer.m;
  const std::int64_t v = extract_int(source, kind);
  if (w == 0) {
    // The field as wide as the value needs.
    if (m == 0 && v == 0) {
      w = 1;
    } else {
      const int ndigits = decimal_digits(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
      w = (m > ndigits ? m : ndigits) + (calculate_sign(v < 0) == SIGN_NONE ? 0 : 1);
    }
  }
  if (char *p = write_block(w); p != nullptr) edit_i(p, w, m, v);
}

inline void write_f(const fnode *f, const void *source, int kind) { write_float(f, source, kind); }

// Aw of a character item of that length into a field of wlen characters.
inline void edit_a(char *p, int wlen, const void *source, int length) {
  if (wlen >= length) {
    fill_bytes(p, ' ', wlen - length);
    copy_bytes(p + (wlen - length), static_cast<const char *>(source), length);
  } else {
    copy_bytes(p, static_cast<const char *>(source), wlen);
  }
}

inline void write_a(const fnode *f, const void *source, int length) {
  const int wlen = f->u.w == -1 ? length : f->u.w;
  if (char *p = write_block(wlen); p != nullptr) edit_a(p, wlen, source, length);
}
