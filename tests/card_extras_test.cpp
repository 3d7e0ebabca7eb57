// The cards' fields that trakcsv does not read, read again from a card's bytes on the
// record unit: a number where the card has one, missing where it has none or text.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "reading/cards/card_extras.h"
#include "runtime/main.h"

namespace {

// Passes cards, whole or cut short, through a helper for the header or the trailer reader, and
// compares the card_extras it returns with a table of expected values. The fixture runs init once,
// before the first test reads a card.
class CardExtras : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init(); }
};

card_extras read_header(std::string_view card) {
  // The fields start zeroed, and the card's length is passed along, since a string_view need not
  // end in a NUL.
  card_extras e{};
  read_header_extras(card.data(), static_cast<int>(card.size()), e);
  return e;
}

card_extras read_trailer(std::string_view card) {
  card_extras e{};
  read_trailer_extras(card.data(), static_cast<int>(card.size()), e);
  return e;
}

TEST_F(CardExtras, HeaderCardsSerialNumberAndUsLandfall) {
  struct Case {
    const char *name;
    std::string_view card;
    std::int32_t serial, hit, category;
  };
  // Counting columns from 1, the serial number is right-aligned in 31 to 34, the hit digit stands
  // in 53 and the category in 59. A card of 44 columns therefore still gives its serial number but
  // neither digit.
  const Case cases[] = {
      {"Archive", "00005 06/25/1851 M= 4  1 SNBR=   1 NOT NAMED   XING=1 SSS=1                     ", 1, 1, 1},
      {"FourDigits", "41830 08/23/2005 M= 9 12 SNBR=1380 KATRINA     XING=1 SSS=3", 1380, 1, 3},
      {"EndsAfterTheName", "00005 06/25/1851 M= 4  1 SNBR=   1 NOT NAMED", 1, CARD_EXTRA_MISSING, CARD_EXTRA_MISSING},
      {"LettersAreNoNumber", "00005 06/25/1851 M= 4  1 SNBR=  X1 NOT NAMED   XING=? SSS=-", CARD_EXTRA_MISSING,
       CARD_EXTRA_MISSING, CARD_EXTRA_MISSING},
      {"Empty", "", CARD_EXTRA_MISSING, CARD_EXTRA_MISSING, CARD_EXTRA_MISSING},
  };
  for (const Case &c : cases) {
    const card_extras e = read_header(c.card);
    EXPECT_EQ(e.serial_number, c.serial) << c.name;
    EXPECT_EQ(e.us_hit, c.hit) << c.name;
    EXPECT_EQ(e.us_category, c.category) << c.name;
  }
}

TEST_F(CardExtras, TrailerCardsIntensityAndImpacts) {
  struct Case {
    const char *name;
    std::string_view card;
    const char *intensity, *impacts;
  };
  // The intensity is in columns 7 and 8 and the impacts run from 9 to 80, so the last card keeps
  // 72 characters and loses "beyond". Blanks after the impacts are dropped, those between them
  // kept.
  const Case cases[] = {
      {"StormOnly", "00060 TS                    ", "TS", ""},
      {"OneState", "00030 HRBTX1                ", "HR", "BTX1"},
      {"States", "41885 HRCFL4 BFL3 LA3 MS3    ", "HR", "CFL4 BFL3 LA3 MS3"},
      {"ShortCard", "00030 H", "H", ""},
      {"WholeCard",
       std::string_view{"00030 HR"
                        "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEEFFFFFFFFFFGGGGGGGGGGHH"
                        "beyond"},
       "HR", "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEEFFFFFFFFFFGGGGGGGGGGHH"},
  };
  for (const Case &c : cases) {
    const card_extras e = read_trailer(c.card);
    // Compares characters up to the NUL, so both texts must be terminated, even the impacts that
    // fill all 72 columns.
    EXPECT_STREQ(e.max_intensity, c.intensity) << c.name;
    EXPECT_STREQ(e.us_impacts, c.impacts) << c.name;
  }
}

}  // namespace
