// The layout of a file told from its first block: the first line that bears a layout's
// mark within the first few, after a byte-order mark and in the file's own line ends.
#include <gtest/gtest.h>

#include <string>

#include "reading/layouts.h"

namespace {

// Feeds small in-memory blocks to probe_layout and compares each field of the result with a table
// row. The sample lines here are joined into those blocks with different titles, blank lines, line
// ends and separators. Each block is then given to layout_of, which has to settle on the same
// layout.
const std::string kHeader = "EP011949,            UNNAMED,      2,";
const std::string kFix =
    "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,";
const std::string kCard = "00005 06/25/1851 M= 4  1 SNBR=   1";

TEST(ProbeLayout, TellsTheLayoutFromTheBody) {
  struct Case {
    const char *name;
    // Held as std::string because the size is passed along with the data and other is cut from it
    // by offset.
    std::string block;
    track_layout layout;
    // Bytes taken by the byte-order mark: 3 for the UTF-8 one, 0 without it.
    int mark;
    bool cr_alone;
    // Lines count from 1, and other_line is 0 when there is none. "\nPacific\n" before the body
    // gives first_line 3, blank_before 1 and other_line 2.
    int first_line, blank_before, other_line;
    std::string other;  // the first line of another kind before the layout's first
    const char *saved_as;
  };
  const std::string body = kHeader + "\n" + kFix + "\n";
  const Case cases[] = {
      {"Hurdat2", body, LAYOUT_HURDAT2, 0, false, 1, 0, 0, "", nullptr},
      {"Cards", kCard + "\n", LAYOUT_CARDS, 0, false, 1, 0, 0, "", nullptr},
      {"Utf8Mark", "\xef\xbb\xbf" + body, LAYOUT_HURDAT2, 3, false, 1, 0, 0, "", nullptr},
      {"CardsWithAMark", "\xef\xbb\xbf" + kCard + "\n", LAYOUT_CARDS, 3, false, 1, 0, 0, "", nullptr},
      {"CrAlone", kHeader + "\r" + kFix + "\r", LAYOUT_HURDAT2, 0, true, 1, 0, 0, "", nullptr},
      {"CrAloneAfterATitle", "Title\r" + kHeader + "\r", LAYOUT_HURDAT2, 0, true, 2, 0, 1, "Title", nullptr},
      {"BlankLinesBefore", "\n  \n" + body, LAYOUT_HURDAT2, 0, false, 3, 2, 0, "", nullptr},
      {"TitleAfterABlankLine", "\nPacific\n" + body, LAYOUT_HURDAT2, 0, false, 3, 1, 2, "Pacific", nullptr},
      {"ColumnNames", "id,name,lines\n" + body, LAYOUT_HURDAT2, 0, false, 2, 0, 1, "id,name,lines", nullptr},
      {"FifthLine", "a\nb\nc\nd\n" + body, LAYOUT_HURDAT2, 0, false, 5, 0, 1, "a", nullptr},
      {"SixthLineIsTooFar", "a\nb\nc\nd\ne\n" + body, LAYOUT_CARDS, 0, false, 1, 0, 0, "", nullptr},
      {"Squeezed", "EP011949,UNNAMED,2,\n", LAYOUT_HURDAT2, 0, false, 1, 0, 0, "",
       "commas in other columns than the layout's"},
      {"Quoted", "\"EP011949\",\"UNNAMED\",\"2\"\n", LAYOUT_HURDAT2, 0, false, 1, 0, 0, "", "each field quoted"},
      {"Semicolons", "EP011949;UNNAMED;2;;;\n", LAYOUT_HURDAT2, 0, false, 1, 0, 0, "", "semicolons between the fields"},
      {"QuotedSemicolons", "\"EP011949\" ;\"UNNAMED\";\"2\"\n", LAYOUT_HURDAT2, 0, false, 1, 0, 0, "",
       "semicolons between the fields, each quoted"},
      {"EmptyCellsInColumns", kHeader + ",,,,\n", LAYOUT_HURDAT2, 0, false, 1, 0, 0, "",
       "empty cells after the last field"},
      {"NoCommaAfterTheCode", "EP011949 UNNAMED\n", LAYOUT_CARDS, 0, false, 1, 0, 0, "", nullptr},
  };
  for (const Case &c : cases) {
    // A failed EXPECT does not stop the loop, so the trace tells which row it came from.
    SCOPED_TRACE(c.name);
    const layout_probe p = probe_layout(c.block.data(), static_cast<int>(c.block.size()));
    EXPECT_EQ(p.layout->layout, c.layout);
    EXPECT_EQ(p.mark, c.mark);
    EXPECT_EQ(p.cr_alone, c.cr_alone);
    EXPECT_EQ(p.first_line, c.first_line);
    EXPECT_EQ(p.blank_before, c.blank_before);
    EXPECT_EQ(p.other_line, c.other_line);
    // substr throws if other_at lies past the block's end, so the offset must be in range even
    // when the length is 0.
    EXPECT_EQ(c.block.substr(static_cast<std::size_t>(p.other_at), static_cast<std::size_t>(p.other_length)), c.other);
    // Two null pointers compare equal here, but null and "" do not, so a plainly saved file must
    // give null.
    EXPECT_STREQ(p.saved_as, c.saved_as);
    // Compares addresses: both calls must yield the same layout object, not an equal copy.
    EXPECT_EQ(&layout_of(c.block.data(), static_cast<int>(c.block.size())), p.layout);
  }
}

}  // namespace
