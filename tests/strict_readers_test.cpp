// The strict readers that the tests read the tables and the GeoJSON back with: what each
// takes, field for field, and each rule it holds a text to, broken once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/strict_csv.h"
#include "support/strict_json.h"

namespace {

// The quoted field keeps its comma, its CR and LF and one quote from each doubled pair. The line
// feed inside the quotes does not end the row, so two rows come back, not three.
TEST(StrictCsv, ReadsFieldsQuotedOrNot) {
  const strict_csv::reading r = strict_csv::read("a,,\"b,\"\"c\"\"\r\nd\"\n\"\",e\n");
  ASSERT_EQ(r.error, "");
  const std::vector<strict_csv::row> rows = {{"a", "", "b,\"c\"\r\nd"}, {"", "e"}};
  EXPECT_EQ(r.rows, rows);
}

// Bytes count from 0 and rows from 1, at the place where the reader stopped. In QuoteNotClosed the
// line feed is taken into the open quoted field, so the reader runs to the end of the text, byte
// 5, still in row 1.
TEST(StrictCsv, ToldWhereARuleIsBroken) {
  const struct {
    const char *name;
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"QuoteNotClosed", "a,\"b\n", "a quoted field that does not close at byte 5 (row 1)"},
      {"QuoteNotDoubled", "\"a\"b\"\n", "a byte after a closing quote at byte 3 (row 1)"},
      {"QuoteInAPlainField", "a,b\"c\n", "a quote in a field that is not quoted at byte 3 (row 1)"},
      {"CrInAPlainField", "a\nb\rc\n", "a CR in a field that is not quoted at byte 3 (row 2)"},
      {"NoLastLineFeed", "a,b", "a last line without its line feed at byte 3 (row 1)"},
      // A storm table's row before its text fields were quoted.
      {"UnquotedTrailer", "HR,CFL4,\"BFL3\n", "a quoted field that does not close at byte 14 (row 1)"},
  };
  for (const auto &c : cases) EXPECT_EQ(strict_csv::read(c.text).error, c.error) << c.name;
}

TEST(StrictJson, ReadsEveryKindOfValue) {
  const strict_json::reading r = strict_json::read(
      " {\"a\":[1,-0.5,2e3,true,false,null],\"b\":\"x\\\"\\u000D\\u00e9\\ud83c\\udf00\xC3\xA9\"}\r\n");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.root.kind, strict_json::value::object);
  const strict_json::value *a = r.root.find("a");
  ASSERT_NE(a, nullptr);
  // Stops the test on a wrong count, since the lines below index into the items.
  ASSERT_EQ(a->items.size(), 6U);
  EXPECT_EQ(a->items[1].text, "-0.5");
  EXPECT_EQ(a->items[2].text, "2e3");
  EXPECT_EQ(a->items[3].text, "true");
  EXPECT_EQ(a->items[5].kind, strict_json::value::null);
  EXPECT_EQ(r.root.find("b")->text, "x\"\r\xC3\xA9\xF0\x9F\x8C\x80\xC3\xA9");
}

// Some errors stand just past what broke the rule: the second "a" key starts at byte 7 but is
// refused at byte 10, once its closing quote has been read.
TEST(StrictJson, ToldWhereARuleIsBroken) {
  const struct {
    const char *name;
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"ControlCharacter", "\"a\rb\"", "a control character within a string at byte 2"},
      {"UnknownEscape", "\"\\x\"", "an escape that JSON does not have at byte 3"},
      {"LoneHighSurrogate", "\"\\ud83c\"", "a high surrogate without its low one at byte 7"},
      {"LoneLowSurrogate", "\"\\udf00\"", "a low surrogate alone at byte 7"},
      {"NotUtf8", "\"\xE9\"", "a byte that is not UTF-8 at byte 1"},
      {"LeadingZero", "[01]", "a number with a leading zero at byte 2"},
      {"TrailingComma", "[1,]", "no value at byte 3"},
      {"KeyTwice", "{\"a\":1,\"a\":2}", "an object with a key twice at byte 10"},
      {"TextAfter", "{}{}", "text after the value at byte 2"},
      {"NotClosed", "\"abc", "a string that does not close at byte 4"},
  };
  for (const auto &c : cases) EXPECT_EQ(strict_json::read(c.text).error, c.error) << c.name;
}

}  // namespace
