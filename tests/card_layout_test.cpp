// The cards' layout: the format texts made from the field tables are the converter's texts,
// and the converter's card reads take each field of the tables from its columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "best/best.h"
#include "support/layer_fixture.h"

namespace {

TEST(CardFormats, AreTheConverterTexts) {
  EXPECT_EQ(header_card_format.view(), "(6x,i2,x,i2,x,i4,3x,i2,x,i2,11x,a10)");
  EXPECT_EQ(daily_card_format.view(), "(6x,i2,x,i2,4(a1,f3.1,f4.1,x,i3,x,i4))");
  EXPECT_EQ(trailer_card_format.view(), "(6x,a2)");
}

// Item n of a card holds a value of its own: n, widened to its field by a leading 1 (a
// field of three columns holds 100 + n), or its width of the letter 'a' + n.
int item_number(const card_field &f, int n) {
  return n + (f.width > 2 ? static_cast<int>(std::pow(10, f.width - 1)) : 0);
}

std::string item_bytes(const card_field &f, int n) {
  if (f.kind == 'A') return std::string(static_cast<std::size_t>(f.width), static_cast<char>('a' + n));
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", f.width, item_number(f, n));
  return text;
}

// A value as the tests compare it: a number with its field's decimals.
std::string number(double value, const card_field &f) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", f.decimals, value);
  return text;
}

// What the read of item n gives.
std::string item_value(const card_field &f, int n) {
  if (f.kind == 'A') return item_bytes(f, n);
  return number(item_number(f, n) / std::pow(10, f.decimals), f);
}

// A card whose every item holds its own value, its fields in the columns the table gives
// and '|' in every column between them, which no numeric field reads.
std::string card_of(card_kind kind, std::vector<std::string> *values) {
  std::string card;
  int slot;
  for (int n = 1; const card_field *f = field_of_item(kind, n, &slot); ++n) {
    const auto column = static_cast<std::size_t>(first_column(*f, slot));
    const std::string bytes = item_bytes(*f, n);
    card.resize(std::max(card.size(), column - 1 + bytes.size()), '|');
    card.replace(column - 1, bytes.size(), bytes);
    values->push_back(item_value(*f, n));
  }
  return card + "\n";
}

using CardColumns = LayerStateTest;

TEST_F(CardColumns, HeaderReadTakesEachFieldFromItsColumns) {
  std::vector<std::string> expected;
  const std::string card = card_of(HEADER_CARD, &expected);
  ASSERT_EQ(card.size(), 45u + 1);
  open_input(card);
  StormHeader h{};
  read_header_card(h, END_BRANCH | ERROR_BRANCH);
  ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  const std::vector<std::string> read = {std::to_string(h.month),        std::to_string(h.day),
                                         std::to_string(h.year),         std::to_string(h.day_count),
                                         std::to_string(h.storm_number), std::string(h.name, sizeof h.name)};
  EXPECT_EQ(read, expected);
}

TEST_F(CardColumns, DailyReadTakesEachFieldFromItsColumns) {
  std::vector<std::string> expected;
  const std::string card = card_of(DAILY_CARD, &expected);
  ASSERT_EQ(card.size(), 79u + 1);
  open_input(card);
  static StormHeader header;
  static ObservationTable table;
  read_daily_card(header, table, 1, END_BRANCH | ERROR_BRANCH);
  ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  std::vector<std::string> read = {std::to_string(table(1).month), std::to_string(table(1).day)};
  for (int s = 1; s <= DAILY_SLOTS; ++s) {
    const Observation &o = table(s);
    read.insert(read.end(),
                {std::string(1, o.stage_flag), number(o.latitude, daily_slot_fields[1]),
                 number(o.longitude, daily_slot_fields[2]), std::to_string(o.wind), std::to_string(o.pressure)});
  }
  EXPECT_EQ(read, expected);
}

}  // namespace
