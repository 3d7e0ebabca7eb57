// The record unit: a record in memory read as a line of a file, its fields by the layer's
// own rules (a short record gives blanks, or an end of record where the statement has no
// padding), and nothing after it but the end of the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "io/io.h"
#include "io/record_unit.h"
#include "io/transfer.h"
#include "runtime/main.h"

namespace {

constexpr int UNIT = 9;

class RecordUnit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init(); }
};

// One READ of an integer and a text of 6 on the unit; answers the outcome.
library_return read_record(std::string_view format, std::int32_t &number, char (&text)[6], const char *pad = nullptr) {
  ioparm.unit = UNIT;
  ioparm.format = format.data();
  ioparm.format_len = static_cast<int>(format.size());
  ioparm.err = ioparm.end = ioparm.eor = 1;
  if (pad != nullptr) {
    ioparm.pad = pad;
    ioparm.pad_len = static_cast<int>(std::strlen(pad));
  }
  st_read();
  transfer_integer(&number, 4);
  transfer_character(text, sizeof text);
  st_read_done();
  return ioparm.library_return;
}

TEST_F(RecordUnit, ReadsTheRecordAsALine) {
  struct Case {
    const char *name;
    std::string_view record;
    const char *pad;
    library_return outcome;
    std::int32_t number;
    std::string_view text;
  };
  const Case cases[] = {
      {"Whole", "  42ABCDEF", nullptr, LIBRARY_OK, 42, "ABCDEF"},
      {"LongerThanTheFormat", "  42ABCDEFGHIJ", nullptr, LIBRARY_OK, 42, "ABCDEF"},
      {"ShortGivesBlanks", "  42AB", nullptr, LIBRARY_OK, 42, "AB    "},
      {"BlankNumberIsZero", "    ABCDEF", nullptr, LIBRARY_OK, 0, "ABCDEF"},
      {"ShortWithoutPadding", "  42AB", "no", LIBRARY_EOR, 42, ""},
      {"NotANumber", "  4xABCDEF", nullptr, LIBRARY_ERROR, -1, ""},
  };
  for (const Case &c : cases) {
    connect_record_unit(UNIT, c.record.data(), static_cast<int>(c.record.size()));
    std::int32_t number = -1;
    char text[6] = {};
    EXPECT_EQ(read_record("(i4,a6)", number, text, c.pad), c.outcome) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    if (c.outcome == LIBRARY_OK) {
      EXPECT_EQ(std::string_view(text, sizeof text), c.text) << c.name;
    }
  }
}

TEST_F(RecordUnit, NothingFollowsTheRecord) {
  connect_record_unit(UNIT, "  42ABCDEF", 10);
  std::int32_t number = 0;
  char text[6];
  ASSERT_EQ(read_record("(i4,a6)", number, text), LIBRARY_OK);
  EXPECT_EQ(read_record("(i4,a6)", number, text), LIBRARY_END);
  // Connected again, the unit reads its new record from the start.
  connect_record_unit(UNIT, "   7XYZ", 7);
  EXPECT_EQ(read_record("(i4,a6)", number, text), LIBRARY_OK);
  EXPECT_EQ(number, 7);
}

TEST_F(RecordUnit, KeepsAtMostItsRoom) {
  const std::string record = "   1" + std::string(RECORD_UNIT_ROOM, 'x') + "beyond";
  connect_record_unit(UNIT, record.data(), static_cast<int>(record.size()));
  std::int32_t number = 0;
  char text[6];
  EXPECT_EQ(read_record("(i4,a6)", number, text), LIBRARY_OK);
  EXPECT_EQ(number, 1);
}

}  // namespace
