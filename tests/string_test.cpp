// Fixed-length values: only trailing blanks are padding.
#include <gtest/gtest.h>

#include <string_view>

#include "runtime/string.h"

namespace {

struct TrimCase {
  std::string_view value;
  int expected;
};

// The length goes in beside the pointer. "in ner  " gives 6 because its inner blank counts, blanks
// alone give 0, and a tab is not padding, so "tab\t" stays 4.
TEST(Fstrlen, DropsOnlyTrailingBlanks) {
  constexpr TrimCase cases[] = {
      {"tracks.txt   ", 10}, {"  lead", 6}, {"in ner  ", 6}, {"      ", 0}, {"", 0}, {"tab\t", 4}, {"x", 1},
  };
  for (const TrimCase &c : cases)
    EXPECT_EQ(fstrlen(c.value.data(), static_cast<int>(c.value.size())), c.expected) << '"' << c.value << '"';
}

}  // namespace
