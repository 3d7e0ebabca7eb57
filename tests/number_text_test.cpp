// Numbers as every output writes them: integers as the standard library writes them, on
// the short road's table (0 to 9999) and off it; tenths as the shortest decimal; the widest
// of each within the room reckoned for it.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "tidy/text/number_text.h"

namespace {

template <typename Int>
std::string integer_text(Int value) {
  char room[INTEGER_TEXT_ROOM<Int>];
  return {room, put_integer(room, value)};
}

template <typename Int>
std::string standard_text(Int value) {
  char room[32];
  return {room, std::to_chars(room, room + sizeof room, value).ptr};
}

TEST(NumberText, IntegersAsTheStandardLibraryWritesThem) {
  for (std::int32_t v = -2; v <= 10001; ++v) ASSERT_EQ(integer_text(v), standard_text(v)) << v;
  for (const std::int32_t v : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
    EXPECT_EQ(integer_text(v), standard_text(v));
  for (const std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::int64_t{9999}, std::int64_t{10000},
                               std::numeric_limits<std::int64_t>::max()})
    EXPECT_EQ(integer_text(v), standard_text(v));
  EXPECT_EQ(integer_text(std::numeric_limits<std::int32_t>::min()).size(), INT32_TEXT_ROOM);
  EXPECT_EQ(integer_text(std::numeric_limits<std::int64_t>::min()).size(), INT64_TEXT_ROOM);
}

TEST(NumberText, TenthsAsTheShortestDecimal) {
  const struct {
    std::int32_t tenths;
    std::string_view text;
  } cases[] = {{0, "0"},
               {5, "0.5"},
               {-5, "-0.5"},
               {10, "1"},
               {280, "28"},
               {-948, "-94.8"},
               {-1800, "-180"},
               {1799, "179.9"},
               {99999, "9999.9"},
               {100000, "10000"},
               {-12001, "-1200.1"},
               {INT32_MAX, "214748364.7"},
               {INT32_MIN, "-214748364.8"}};
  for (const auto &c : cases) {
    char room[TENTHS_TEXT_ROOM];
    EXPECT_EQ(std::string_view(room, put_tenths(room, c.tenths)), c.text) << c.tenths;
  }
}

}  // namespace
