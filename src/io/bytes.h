// Short copies and fills without a library call: fields and literals are a few bytes
// long, and a call to memcpy or memset costs more than the bytes themselves.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

// The n bytes at to, sizeof(W) <= n <= 2 sizeof(W), as two words that may overlap: the
// first and the last of a fixed size, never a call.
template <typename W>
[[gnu::always_inline]] inline void move_two_words(char *to, const char *from, int n) {
  W head, tail;
  std::memcpy(&head, from, sizeof(W));
  std::memcpy(&tail, from + n - sizeof(W), sizeof(W));
  std::memcpy(to, &head, sizeof(W));
  std::memcpy(to + n - sizeof(W), &tail, sizeof(W));
}
template <typename W>
[[gnu::always_inline]] inline void store_two_words(char *to, W word, int n) {
  std::memcpy(to, &word, sizeof(W));
  std::memcpy(to + n - sizeof(W), &word, sizeof(W));
}

// Copies n <= 16 bytes with two overlapping moves of a fixed size.
[[gnu::always_inline]] inline void copy_small(char *to, const char *from, int n) {
  assert(n <= 16);
  if (n >= 8)
    move_two_words<std::uint64_t>(to, from, n);
  else if (n >= 4)
    move_two_words<std::uint32_t>(to, from, n);
  else if (n >= 2)
    move_two_words<std::uint16_t>(to, from, n);
  else if (n == 1)
    *to = *from;
}

// Copies n bytes; up to 16 without a call.
[[gnu::always_inline]] inline void copy_bytes(char *to, const char *from, int n) {
  if (n > 16)
    std::memcpy(to, from, static_cast<std::size_t>(n));
  else
    copy_small(to, from, n);
}

// Fills n <= 16 bytes with c (nothing for n of 0 or less) with overlapping stores.
[[gnu::always_inline]] inline void fill_small(char *to, char c, int n) {
  assert(n <= 16);
  const std::uint64_t word = 0x0101010101010101u * static_cast<unsigned char>(c);
  if (n >= 8)
    store_two_words(to, word, n);
  else if (n >= 4)
    store_two_words(to, static_cast<std::uint32_t>(word), n);
  else if (n >= 2)
    store_two_words(to, static_cast<std::uint16_t>(word), n);
  else if (n == 1)
    *to = c;
}

// Fills n bytes with c (nothing for n of 0 or less); up to 16 without a call.
[[gnu::always_inline]] inline void fill_bytes(char *to, char c, int n) {
  if (n > 16)
    std::memset(to, c, static_cast<std::size_t>(n));
  else
    fill_small(to, c, n);
}

// Writes the decimal digits of v so that they end just before end; answers where
// they begin. Two digits at a time from a table.
inline char *digits_before(char *end, std::uint64_t v) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100);
    v /= 100;
    end -= 2;
    std::memcpy(end, pairs + 2 * pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, pairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// The words below hold characters in memory order, their first character in the
// lowest byte: little-endian, as on every host this program is built for.
static_assert(std::endian::native == std::endian::little, "character words assume little-endian order");

// The texts of 0 to 9999 in four characters, right-aligned over blanks ("  14"), as
// words, made when the program is compiled. A year, a day or a wind is one load.
inline constexpr auto four_places_table = [] {
  std::array<std::uint32_t, 10000> table{};
  for (unsigned v = 0; v < 10000; ++v) {
    std::uint32_t word = 0;
    unsigned rest = v;
    for (int place = 3; place >= 0; --place) {
      const unsigned digit = rest % 10;
      const bool blank = rest == 0 && place != 3;  // leading zeros are blanks
      word |= static_cast<std::uint32_t>(blank ? ' ' : '0' + digit) << (8 * place);
      rest /= 10;
    }
    table[v] = word;
  }
  return table;
}();

// The text of 0 <= v < 10000 in four characters, as a word: one load from the table.
// The callers build a field's word from it in registers, since a field assembled in
// memory and read back in other sizes stalls from store to load.
[[gnu::always_inline]] inline std::uint32_t four_places(unsigned v) { return four_places_table[v]; }

// The texts of 0.0 to 999.9 with one decimal, right-aligned over blanks in eight places
// ("    12.3", "     0.5": a leading zero), as words indexed by tenths, made when the
// program is compiled: a latitude or a longitude is one load.
inline constexpr auto one_decimal_table = [] {
  std::array<std::uint64_t, 10000> table{};
  for (unsigned tenths = 0; tenths < 10000; ++tenths) {
    std::uint64_t word = std::uint64_t{'0' + tenths % 10} << 56 | std::uint64_t{'.'} << 48;
    unsigned rest = tenths / 10;
    for (int place = 5; place >= 0; --place) {
      const bool blank = rest == 0 && place != 5;  // the units place shows 0
      word |= static_cast<std::uint64_t>(blank ? ' ' : '0' + rest % 10) << (8 * place);
      rest /= 10;
    }
    table[tenths] = word;
  }
  return table;
}();

// Stores the last n characters of a word of eight (1 <= n <= 8) at to.
[[gnu::always_inline]] inline void store_last(char *to, std::uint64_t word, int n) {
  assert(n >= 1 && n <= 8);
  word >>= 8 * (8 - n);
  if (n >= 4) {
    const auto head = static_cast<std::uint32_t>(word);
    const auto tail = static_cast<std::uint32_t>(word >> (8 * (n - 4)));
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n >= 2) {
    const auto head = static_cast<std::uint16_t>(word);
    const auto tail = static_cast<std::uint16_t>(word >> (8 * (n - 2)));
    std::memcpy(to, &head, 2);
    std::memcpy(to + n - 2, &tail, 2);
  } else {
    *to = static_cast<char>(word);
  }
}

// A right-aligned field of 0 < w <= 16 characters whose last eight are the word, blanks
// before.
[[gnu::always_inline]] inline void store_field(char *to, std::uint64_t word, int w) {
  assert(w > 0 && w <= 16);
  if (w <= 8) {
    store_last(to, word, w);
    return;
  }
  fill_small(to, ' ', w - 8);
  std::memcpy(to + w - 8, &word, 8);
}

// Stores the eight characters of a word at to.
[[gnu::always_inline]] inline void store_word(char *to, std::uint64_t word) { std::memcpy(to, &word, 8); }

// Whether a line feed is among the first n bytes at p, where at least available bytes
// may be read: eight at a time in one word when they are there.
inline bool has_line_feed(const char *p, int n, int available) {
  if (n <= 8 && available >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    word ^= 0x0a0a0a0a0a0a0a0au;  // a line feed becomes a zero byte
    std::uint64_t zero = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
    // Only the first n bytes count; a zero beyond them flags nothing below it.
    if (n < 8) zero &= (std::uint64_t{1} << (8 * n)) - 1;
    return zero != 0;
  }
  for (int i = 0; i < n; ++i)
    if (p[i] == '\n') return true;
  return false;
}
