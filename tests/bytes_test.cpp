// The short copies, fills and stores at every length they take, the bounds of each
// included: the bytes asked for in place and none beyond, in blocks of exactly that size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "io/bytes.h"

namespace {

// A heap block of exactly n bytes: a sanitizer build reports any access past its end.
std::unique_ptr<char[]> block(int n) { return std::make_unique<char[]>(static_cast<std::size_t>(n)); }

// Bytes that differ at every position, so one taken from the wrong place shows.
std::string numbered(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('a' + i);
  return text;
}

// The word whose characters, in memory order, are these eight.
std::uint64_t word_of(const char *eight) {
  std::uint64_t word;
  std::memcpy(&word, eight, 8);
  return word;
}

// Up to 16 bytes without a call (copy_small), beyond that through the library.
TEST(Bytes, CopyBytesCopiesEveryLength) {
  for (int n = 0; n <= 24; ++n) {
    const std::string text = numbered(n);
    auto from = block(n);
    auto to = block(n);
    text.copy(from.get(), text.size());
    copy_bytes(to.get(), from.get(), n);
    EXPECT_EQ(std::string(to.get(), static_cast<std::size_t>(n)), text) << "n = " << n;
  }
}

// Nothing for a length of 0 or less; up to 16 bytes without a call (fill_small).
TEST(Bytes, FillBytesFillsEveryLength) {
  for (int n = -1; n <= 24; ++n) {
    const int size = n > 0 ? n : 0;
    auto to = block(size);
    std::memset(to.get(), '.', static_cast<std::size_t>(size));
    fill_bytes(to.get(), '*', n);
    EXPECT_EQ(std::string(to.get(), static_cast<std::size_t>(size)), std::string(static_cast<std::size_t>(size), '*'))
        << "n = " << n;
  }
}

TEST(Bytes, StoreLastStoresTheLastCharactersOfTheWord) {
  const char *eight = "ABCDEFGH";
  for (int n = 1; n <= 8; ++n) {
    auto to = block(n);
    store_last(to.get(), word_of(eight), n);
    EXPECT_EQ(std::string(to.get(), static_cast<std::size_t>(n)), std::string(eight + 8 - n)) << "n = " << n;
  }
}

// The word's last w characters, or blanks and then the whole word.
TEST(Bytes, StoreFieldRightAlignsTheWordOverBlanks) {
  const char *eight = "ABCDEFGH";
  for (int w = 1; w <= 16; ++w) {
    auto to = block(w);
    store_field(to.get(), word_of(eight), w);
    const std::string expected =
        w <= 8 ? std::string(eight + 8 - w) : std::string(static_cast<std::size_t>(w - 8), ' ') + eight;
    EXPECT_EQ(std::string(to.get(), static_cast<std::size_t>(w)), expected) << "w = " << w;
  }
}

}  // namespace
