// The map's bytes: numbers in tenths with one decimal at most, path data in relative steps
// that add up to the points given, and text made safe for XML.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tidy/map/svg_out.h"

namespace {

void append(void *to, const char *bytes, std::size_t n) { static_cast<std::string *>(to)->append(bytes, n); }

// What a function writes through a buffer.
template <typename Write>
std::string written(Write write) {
  std::string text;
  const text_out out{append, &text};
  {
    text_buffer b(out);
    write(b);
  }
  return text;
}

TEST(SvgNumbers, TenthsWithOneDecimalAtMost) {
  const struct {
    std::int32_t tenths;
    std::string_view text;
  } cases[] = {{0, "0"}, {5, "0.5"}, {-5, "-0.5"}, {10, "1"}, {-50, "-5"}, {1234, "123.4"}, {-12001, "-1200.1"}};
  for (const auto &c : cases) EXPECT_EQ(written([&](text_buffer &b) { b.tenths(c.tenths); }), c.text) << c.tenths;
}

TEST(SvgNumbers, BufferPassesWhatOutgrowsIt) {
  const std::string big(20000, 'x');
  EXPECT_EQ(written([&](text_buffer &b) {
              b.put("<");
              b.put(big);
              b.put('>');
            }),
            "<" + big + ">");
}

TEST(SvgText, EscapedForXml) {
  const struct {
    const char *name;
    std::string_view text, escaped;
  } cases[] = {
      {"Markup", "R&D <X> \"Y\" 'Z'", "R&amp;D &lt;X&gt; &quot;Y&quot; 'Z'"},
      {"Utf8KeptWhole", "\xC3\x89TIENNE \xE2\x80\x93 \xF0\x9F\x8C\x80", "\xC3\x89TIENNE \xE2\x80\x93 \xF0\x9F\x8C\x80"},
      // The text rule: a byte that is not UTF-8 is its Windows-1252 letter, a control byte a blank.
      {"Windows1252MadeUtf8", "\xC9TIENNE", "\xC3\x89TIENNE"},
      {"Utf8CutShortReadAsWindows1252", "A\xC3", "A\xC3\x83"},
      {"OverlongReadAsWindows1252", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"ControlsAsBlanks", std::string_view("A\0B\tC\x7F\x85\x81", 8), "A B C \xE2\x80\xA6\xEF\xBF\xBD"},
  };
  for (const auto &c : cases) EXPECT_EQ(written([&](text_buffer &b) { put_xml_text(b, c.text); }), c.escaped) << c.name;
}

TEST(SvgPaths, StepsAddUpToThePoints) {
  EXPECT_EQ(written([](text_buffer &b) {
              path_pen pen(b);
              pen.move_to(100, 200);
              pen.line_to(150, 180);
              pen.line_to(150, 185);
              pen.line_to(95, 185);
              pen.close();
              // After a close the next step is from the subpath's start, (100, 200).
              pen.move_to(110, 210);
              pen.line_to(120, 210);
              pen.dot_at(300, 300);
              pen.dot_at(305, 300);
            }),
            "M10 20l5-2 0 0.5-5.5 0zm1 1l1 0m18 9h0m0.5 0h0");
}

}  // namespace
