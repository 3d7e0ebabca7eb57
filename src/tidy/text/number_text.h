// Numbers as every output writes them: integers in decimal, and tenths (of a degree or of
// a pixel) as the shortest decimal, one digit after the point at most; with the room the
// widest of each takes, from which the rooms of rows are reckoned.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>

#include "io/roads.h"

// The room for an integer's text: its digits and a sign ("-2147483648").
template <std::integral Int>
inline constexpr std::size_t INTEGER_TEXT_ROOM = std::numeric_limits<Int>::digits10 + 2;
inline constexpr std::size_t INT32_TEXT_ROOM = INTEGER_TEXT_ROOM<std::int32_t>;
inline constexpr std::size_t INT64_TEXT_ROOM = INTEGER_TEXT_ROOM<std::int64_t>;
// Tenths: a sign, the whole tenths' digits but one, the point and that one ("-214748364.8").
inline constexpr std::size_t TENTHS_TEXT_ROOM = INT32_TEXT_ROOM + 1;
static_assert(INT32_TEXT_ROOM == 11 && INT64_TEXT_ROOM == 20);

// 0 to 9999 as text: the digits from the lowest byte on, the length in the highest byte.
static_assert(std::endian::native == std::endian::little, "a text word's first character is its lowest byte");
inline constexpr auto short_number_texts = [] {
  std::array<std::uint64_t, 10000> table{};
  for (unsigned v = 0; v < table.size(); ++v) {
    const std::uint64_t length = v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
    std::uint64_t word = length << 56;
    unsigned rest = v;
    for (std::uint64_t place = length; place-- > 0; rest /= 10) word |= std::uint64_t{'0' + rest % 10} << (8 * place);
    table[v] = word;
  }
  return table;
}();

// Writes value at `at`, which has INTEGER_TEXT_ROOM<Int> bytes; answers the end of its
// text. From 0 to 9999, every count and measure of a fix, one load and one store of four
// bytes (beyond the text, within the room).
template <std::integral Int>
char *put_integer(char *at, Int value) {
  if (fast_roads && value >= 0 && value < 10000) {
    const std::uint64_t text = short_number_texts[static_cast<std::size_t>(value)];
    const auto digits = static_cast<std::uint32_t>(text);
    std::memcpy(at, &digits, sizeof digits);
    return at + (text >> 56);
  }
  return std::to_chars(at, at + INTEGER_TEXT_ROOM<Int>, value).ptr;
}

// Writes tenths as the shortest decimal at `at`, which has TENTHS_TEXT_ROOM bytes: 280 is
// "28", -948 is "-94.8", 5 is "0.5"; answers the end of its text.
inline char *put_tenths(char *at, std::int32_t tenths) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(tenths);
  if (tenths < 0) {
    *at++ = '-';
    magnitude = 0U - magnitude;
  }
  at = put_integer(at, static_cast<std::int32_t>(magnitude / 10));
  if (const std::uint32_t digit = magnitude % 10; digit != 0) {
    at[0] = '.';
    at[1] = static_cast<char>('0' + digit);
    at += 2;
  }
  return at;
}
