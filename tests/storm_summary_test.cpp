// A storm's summary from its fixes: the peak and its first time, the lowest known
// pressure, the highest category, the energy of the synoptic storm-strength fixes, the
// landfalls; and its row of the storm table, the same fields for CSV and for JSON.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/strict_csv.h"
#include "tidy/storm_summary.h"
#include "tidy/tidy_fixes.h"

namespace {

tidy_fix named_storm(const char *id, const char *name, int season) {
  tidy_fix n{};
  std::memcpy(n.id, id, 8);
  set_name(n, name, static_cast<int>(std::strlen(name)));
  n.season = season;
  return n;
}

// A fix of the storm at day d, hh:mm, with its status, wind and pressure (0 for none).
tidy_fix fix(const tidy_fix &named, int day, int hour, int minute, const char *status, int wind, int pressure,
             char record = ' ') {
  tidy_fix f = named;
  f.year = named.season, f.month = 8, f.day = day, f.hour = hour, f.minute = minute;
  f.record = record;
  std::memcpy(f.status, status, 2);
  f.latitude = 250, f.longitude = -800;
  f.wind = wind;
  f.pressure = pressure == 0 ? TIDY_MISSING : pressure;
  return f;
}

std::string row_of(const storm_summary &s) {
  char out[STORM_ROW_ROOM];
  return {out, format_storm_row(s, out)};
}

TEST(SaffirSimpson, CategoriesByTheWindThresholds) {
  const std::pair<int, int> cases[] = {{33, 0}, {63, 0},  {64, 1},  {82, 1},  {83, 2},  {95, 2},
                                       {96, 3}, {112, 3}, {113, 4}, {136, 4}, {137, 5}, {160, 5}};
  for (const auto &[wind, category] : cases) EXPECT_EQ(saffir_simpson_category(wind), category) << wind;
}

TEST(StormClass, ByStatusAndWind) {
  const tidy_fix n = named_storm("AL012005", "ARLENE", 2005);
  struct Case {
    const char *status;
    int wind;
    storm_class expected;
  };
  const Case cases[] = {{"TD", 30, CLASS_DEPRESSION},
                        {"SD", 30, CLASS_DEPRESSION},
                        {"TS", 50, CLASS_STORM},
                        {"SS", 50, CLASS_STORM},
                        {"HU", 64, CLASS_HURRICANE_1},
                        {"HU", 140, CLASS_HURRICANE_5},
                        {"HU", 60, CLASS_STORM},
                        {"EX", 70, CLASS_OTHER},
                        {"LO", 20, CLASS_OTHER},
                        {"  ", 40, CLASS_OTHER},
                        // The older Pacific releases' codes count as the codes of today.
                        {"TY", 64, CLASS_HURRICANE_1},
                        {"ST", 140, CLASS_HURRICANE_5},
                        {"TY", 60, CLASS_STORM},
                        {"ET", 70, CLASS_OTHER},
                        {"PT", 40, CLASS_OTHER},
                        // Outside the table: no strength, whatever the wind.
                        {"XX", 140, CLASS_OTHER},
                        {"H\xC9", 140, CLASS_OTHER},
                        {"hu", 140, CLASS_OTHER}};
  for (const Case &c : cases) EXPECT_EQ(class_of(fix(n, 1, 0, 0, c.status, c.wind, 0)), c.expected) << c.status;
}

TEST(StormSummary, GathersTheStormsFixes) {
  const tidy_fix n = named_storm("AL122005", "KATRINA", 2005);
  storm_summary s;
  begin_storm_summary(s, n, false);
  const tidy_fix fixes[] = {
      fix(n, 23, 18, 0, "TD", 30, 1008),       // a depression: no energy
      fix(n, 24, 12, 0, "TS", 40, 1000),       // 1600
      fix(n, 25, 21, 30, "HU", 70, 985, 'L'),  // a landfall off the synoptic hours: no energy
      fix(n, 28, 18, 0, "HU", 150, 902),       // 22500
      fix(n, 29, 0, 0, "HU", 150, 905),        // 22500; the peak again, later
      fix(n, 29, 11, 10, "HU", 110, 920, 'L'),
      fix(n, 31, 6, 0, "EX", 30, 0),  // extratropical: no energy; pressure unknown
  };
  for (const tidy_fix &f : fixes) add_to_summary(s, f);
  EXPECT_EQ(row_of(s),
            "AL122005,AL,2005,12,KATRINA,2005-08-23 18:00:00,2005-08-31 06:00:00,7,150,2005-08-28 18:00:00,902,5,"
            "4.6600,2,,,,,\n");
}

// A storm whose lines differ only in TY and ST, the older Pacific releases' codes west of
// 180 degrees, against HU: the same row.
TEST(StormSummary, TyphoonsCountAsHurricanes) {
  const tidy_fix n = named_storm("EP072014", "GENEVIEVE", 2014);
  const auto row_with = [&n](const char *typhoon, const char *super) {
    storm_summary s;
    begin_storm_summary(s, n, false);
    for (const tidy_fix &f :
         {fix(n, 6, 12, 0, "TS", 55, 1000), fix(n, 7, 0, 0, "HU", 100, 950), fix(n, 7, 6, 0, typhoon, 120, 930),
          fix(n, 7, 12, 0, super, 140, 918), fix(n, 8, 0, 0, typhoon, 90, 960), fix(n, 8, 6, 0, "TS", 60, 990)})
      add_to_summary(s, f);
    return row_of(s);
  };
  const std::string hurricane = row_with("HU", "HU");
  EXPECT_EQ(hurricane,
            "EP072014,EP,2014,7,GENEVIEVE,2014-08-06 12:00:00,2014-08-08 06:00:00,6,140,2014-08-07 12:00:00,918,5,"
            "5.8725,0,,,,,\n");  // 55^2 + 100^2 + 120^2 + 140^2 + 90^2 + 60^2
  EXPECT_EQ(row_with("TY", "ST"), hurricane);
}

TEST(StormSummary, EmptyWhereNothingIsKnown) {
  struct Case {
    const char *name;
    const char *status;
    int wind;
    std::string_view tail;  // from peak_wind_kt on
  };
  const Case cases[] = {
      {"DepressionOnly", "TD", 30, "30,2005-08-01 00:00:00,,,0.0000,0,,,,,\n"},
      {"StormNeverHurricane", "TS", 60, "60,2005-08-01 00:00:00,,0,0.3600,0,,,,,\n"},
      {"WindUnknown", "TS", TIDY_MISSING, ",,,0,0.0000,0,,,,,\n"},
  };
  for (const Case &c : cases) {
    const tidy_fix n = named_storm("EP011949", "UNNAMED", 2005);
    storm_summary s;
    begin_storm_summary(s, n, false);
    add_to_summary(s, fix(n, 1, 0, 0, c.status, c.wind, 0));
    // The row from its ninth field on.
    const std::string row = row_of(s);
    std::size_t at = 0;
    for (int comma = 0; comma < 8; ++comma) at = row.find(',', at) + 1;
    EXPECT_EQ(row.substr(at), c.tail) << c.name;
  }
}

TEST(StormSummary, CardStormKeepsItsCardsFieldsAndQuotesItsName) {
  const tidy_fix n = named_storm("AL011851", "A, \"B\"", 1851);
  storm_summary s;
  begin_storm_summary(s, n, true);
  s.cards = {1, 1, 3, "HR", "CFL4 BFL3 LA3"};
  add_to_summary(s, fix(n, 25, 0, 0, "HU", 80, 0));
  EXPECT_EQ(row_of(s),
            "AL011851,AL,1851,1,\"A, \"\"B\"\"\",1851-08-25 00:00:00,1851-08-25 00:00:00,1,80,1851-08-25 00:00:00,,1,"
            "0.6400,,1,1,3,HR,CFL4 BFL3 LA3\n");
  // The same fields for JSON: the name as it is.
  char room[STORM_ROW_ROOM];
  row_field fields[STORM_COLUMNS];
  storm_fields(s, room, fields);
  EXPECT_EQ(fields[4].column, "name");
  EXPECT_EQ(fields[4].text, "A, \"B\"");
  EXPECT_EQ(fields[13].kind, FIELD_EMPTY);  // landfalls: the cards have none
  EXPECT_EQ(fields[12].kind, FIELD_NUMBER);
}

// Each text of a storm's row, holding each byte that CSV quoted or quotes, read back by a
// strict reader: the text as it is in its fields (a control byte a blank), every other
// field as the plain row has it.
TEST(StormSummary, TextsThatCsvQuotesReadBack) {
  struct text_at {
    std::size_t column;
    std::string text;
  };
  const struct {
    const char *name;
    void (*change)(storm_summary &, char c);
    std::vector<text_at> (*texts)(char c);
  } fields[] = {
      {"Basin", [](storm_summary &s, char c) { s.named.id[1] = c; },
       [](char c) {
         return std::vector<text_at>{{0, std::string{'A', c} + "011851"}, {1, std::string{'A', c}}};
       }},
      {"Name",
       [](storm_summary &s, char c) {
         set_name(s.named, std::string{c, 'B', c}.data(), 3);
       },
       [](char c) {
         return std::vector<text_at>{{4, std::string{c, 'B', c}}};
       }},
      {"MaxIntensity", [](storm_summary &s, char c) { s.cards.max_intensity[1] = c; },
       [](char c) {
         return std::vector<text_at>{{17, std::string{'H', c}}};
       }},
      // A trailer card's "CFL4,"BFL3" once made a row of 20 fields and an open quote.
      {"UsImpacts",
       [](storm_summary &s, char c) { std::snprintf(s.cards.us_impacts, US_IMPACTS_ROOM, "CFL4%c\"BFL3", c); },
       [](char c) {
         return std::vector<text_at>{{18, std::string("CFL4").append(1, c).append("\"BFL3")}};
       }},
  };
  const auto card_storm = [] {
    const tidy_fix n = named_storm("AL011851", "ONE", 1851);
    storm_summary s;
    begin_storm_summary(s, n, true);
    s.cards = {1, 1, 3, "HR", "CFL4 BFL3 LA3"};
    add_to_summary(s, fix(n, 25, 0, 0, "HU", 80, 0));
    return s;
  };
  const strict_csv::reading plain = strict_csv::read(row_of(card_storm()));
  ASSERT_EQ(plain.error, "");
  for (const auto &field : fields) {
    for (const char c : {',', '"', '\r', '\n'}) {
      storm_summary s = card_storm();
      field.change(s, c);
      std::vector<strict_csv::row> expected = plain.rows;
      for (const text_at &t : field.texts(c)) {
        // Control bytes read back as blanks, by the text rule; the name without those
        // around it.
        std::string read_back = t.text;
        for (char &b : read_back)
          if (b == '\r' || b == '\n') b = ' ';
        if (t.column == 4) read_back = read_back.substr(read_back.find_first_not_of(' '));
        if (t.column == 4) read_back.erase(read_back.find_last_not_of(' ') + 1);
        expected[0][t.column] = read_back;
      }
      const strict_csv::reading got = strict_csv::read(row_of(s));
      EXPECT_EQ(got.error, "") << field.name << " " << int{c};
      EXPECT_EQ(got.rows, expected) << field.name << " " << int{c};
    }
  }
}

// The widest row fits the room its writer gives it.
TEST(StormSummary, WidestRowFitsItsRoom) {
  tidy_fix n{};
  std::memcpy(n.id, "\"\"992005", 8);
  const std::string quotes(TIDY_NAME_ROOM, '"');
  set_name(n, quotes.data(), TIDY_NAME_ROOM);
  n.season = INT32_MIN;
  storm_summary s;
  begin_storm_summary(s, n, true);
  tidy_fix f = n;
  f.year = f.month = f.day = f.hour = f.minute = INT32_MIN;
  std::memcpy(f.status, "HU", 2);
  f.wind = INT32_MIN + 1;
  f.pressure = INT32_MIN + 1;
  add_to_summary(s, f);
  s.fixes = INT64_MIN;
  s.ace_knots2 = INT64_MIN;
  s.cards = {INT32_MIN + 1, INT32_MIN + 1, INT32_MIN + 1, "\"\"", {}};
  std::memset(s.cards.us_impacts, '"', US_IMPACTS_ROOM - 1);
  EXPECT_LT(row_of(s).size(), STORM_ROW_ROOM);
}

TEST(StormSummary, HeaderNamesEveryField) {
  const tidy_fix n = named_storm("AL011851", "X", 1851);
  storm_summary s;
  begin_storm_summary(s, n, false);
  char room[STORM_ROW_ROOM];
  row_field fields[STORM_COLUMNS];
  storm_fields(s, room, fields);
  std::string header;
  for (const row_field &f : fields) header += std::string(header.empty() ? "" : ",") + std::string(f.column);
  EXPECT_EQ(header + "\n", storm_header_line);
}

}  // namespace
