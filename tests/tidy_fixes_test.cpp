// The rows the two layouts' records make: HURDAT2's missing values empty and its
// hemispheres signed; the cards' year, pressure 0 and longitudes past 180 mended, and
// their status made from the stage flag and the wind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "tidy/tidy_fixes.h"

namespace {

// The formatter's return value is the row's length, and the string is built from exactly that many
// bytes, so nothing here relies on a NUL after the row.
std::string row(const tidy_fix &f) {
  char out[TIDY_ROW_ROOM];
  return {out, format_tidy_row(f, out)};
}

// Basin and name are copied as raw bytes, so a NUL inside the basin reaches the header. The name
// is set against the right end of its blank-filled field and must not be longer than it, or the
// copy would start before the field.
hurdat2_header header_of(std::string_view basin, int number, int year, std::string_view name, int lines) {
  hurdat2_header h{};
  basin.copy(h.basin, 2);
  h.number = number;
  h.year = year;
  std::memset(h.name, ' ', sizeof h.name);
  name.copy(h.name + sizeof h.name - name.size(), name.size());
  h.lines = lines;
  return h;
}

// A position in tenths of a degree, as the data line's three fields give it.
hurdat2_fix fix_of(int lat, char ns, int lon, char ew, int wind, int pressure, std::string_view rmw) {
  // Positions must not be negative, since the sign comes from the hemisphere letter: 1798 with 'W'
  // becomes 179 degrees and 8 tenths west.
  hurdat2_fix f{};
  f.year = 1957, f.month = 9, f.day = 9, f.hour = 12, f.minute = 0;
  f.record = ' ';
  std::memcpy(f.status, "HU", 2);
  f.latitude_degrees = lat / 10, f.latitude_point = '.', f.latitude_tenths = lat % 10, f.latitude_hemisphere = ns;
  f.longitude_degrees = lon / 10, f.longitude_point = '.', f.longitude_tenths = lon % 10;
  f.longitude_hemisphere = ew;
  f.wind = wind, f.pressure = pressure;
  // All radii are missing in these fixes, which gives the run of empty columns before the last one
  // in the expected rows.
  for (std::int32_t &r : f.radii) r = -999;
  std::memset(f.max_wind_radius, ' ', sizeof f.max_wind_radius);
  rmw.copy(f.max_wind_radius + sizeof f.max_wind_radius - rmw.size(), rmw.size());
  return f;
}

TEST(TidyFromHurdat2, SignsHemispheresAndEmptiesMissingValues) {
  tidy_fix cp;
  begin_hurdat2_storm(cp, header_of("CP", 2, 1957, "IONE 2", 3));
  struct Case {
    const char *name;
    hurdat2_fix fix;
    std::string_view row;
  };
  // Hemispheres give the sign in tenths, so 1798 W is -179.8 and 51 S is -5.1. Both spellings of
  // the 180th meridian come out as -180, as longitudes run from -180 up to but not including 180.
  // A wind of -99, a pressure of -999 and a radius of -999 or blanks each leave their column
  // empty.
  const Case cases[] = {
      {"WestAndNorth", fix_of(201, 'N', 1798, 'W', 75, 950, "   20"),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,20.1,-179.8,75,950,,,,,,,,,,,,,20\n"},
      {"EastAcross180", fix_of(201, 'N', 1799, 'E', 75, -999, " -999"),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,20.1,179.9,75,,,,,,,,,,,,,,\n"},
      {"SouthAndUnknownWind", fix_of(51, 'S', 1000, 'W', -99, 1009, "     "),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,-5.1,-100,,1009,,,,,,,,,,,,,\n"},
      {"OneEightyWestIsTheStartOfTheTurn", fix_of(5, 'N', 1800, 'W', 20, 1010, "   15"),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,0.5,-180,20,1010,,,,,,,,,,,,,15\n"},
      {"OneEightyEastIsToo", fix_of(5, 'N', 1800, 'E', 20, 1010, "   15"),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,0.5,-180,20,1010,,,,,,,,,,,,,15\n"},
      // A pressure of 0, the cards' unknown, as HONE's first line of 2024 has it: none.
      {"PressureZeroIsNone", fix_of(124, 'N', 1306, 'W', 20, 0, "   90"),
       "CP021957,IONE 2,1957,1957-09-09 12:00:00,,HU,,12.4,-130.6,20,,,,,,,,,,,,,,90\n"},
  };
  for (const Case &c : cases) {
    const hurdat2_values values = hurdat2_values_of(c.fix);
    // A null here means every field could be read; the test stops otherwise, before the values are
    // used to make a row.
    ASSERT_EQ(values.unreadable, nullptr) << c.name;
    tidy_fix out;
    tidy_from_hurdat2(cp, c.fix, values, out);
    EXPECT_EQ(row(out), c.row) << c.name;
  }
}

// The storm's id: the basin's bytes up to a NUL, the number and the season cut to their
// two and four digits, a damaged header's too; its name is trimmed.
TEST(TidyFromHurdat2, IdCutToItsDigitsAndNameTrimmed) {
  struct Case {
    std::string_view basin;
    int number, year;
    std::string_view id;
  };
  // The low digits are the ones kept, so 123 gives 23 and 12345 gives 2345, while negative numbers
  // give zeros. The views with an explicit length of 2 carry their NUL along; in the second, the P
  // after it is dropped and the id is shorter.
  const Case cases[] = {{"AL", 12, 2005, "AL122005"},
                        {"EP", 1, 1949, "EP011949"},
                        {std::string_view("C\0", 2), 2, 1957, "C021957"},
                        {std::string_view("\0P", 2), 3, 1, "030001"},
                        {",\"", 99, 9999, ",\"999999"},
                        {"AL", 123, 12345, "AL232345"},
                        {"AL", -1, -2005, "AL000000"},
                        {"\r\n", 0, 0, "\r\n000000"}};
  for (const Case &c : cases) {
    const hurdat2_header h = header_of(c.basin, c.number, c.year, " A, B ", 1);
    tidy_fix named;
    begin_hurdat2_storm(named, h);
    EXPECT_EQ(std::string_view(named.id), c.id) << c.number;
    EXPECT_EQ(name_of(named), "A, B");
  }
}

TEST(Hurdat2Values, NameAFieldNoFixCanHold) {
  struct Case {
    void (*damage)(hurdat2_fix &);
    std::string_view field;
  };
  const Case cases[] = {
      {[](hurdat2_fix &f) { f.latitude_point = ','; }, "latitude's point"},
      {[](hurdat2_fix &f) { f.latitude_hemisphere = 'X'; }, "latitude hemisphere"},
      {[](hurdat2_fix &f) { f.longitude_point = ' '; }, "longitude's point"},
      {[](hurdat2_fix &f) { f.longitude_hemisphere = 'w'; }, "longitude hemisphere"},
      {[](hurdat2_fix &f) { std::memcpy(f.max_wind_radius, "  1x0", 5); }, "radius of maximum wind"},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh, readable fix and damages one field, so the name reported can
    // only be that field's.
    hurdat2_fix f = fix_of(201, 'N', 1798, 'W', 75, 950, "   20");
    c.damage(f);
    const hurdat2_values values = hurdat2_values_of(f);
    ASSERT_NE(values.unreadable, nullptr) << c.field;
    EXPECT_EQ(std::string_view(values.unreadable->name), c.field);
  }
}

// Hours are in hundreds, 1800 for 18:00, and longitudes count degrees west as positive. The year
// is 2005 for each fix, January's too, as the cards give it.
Observation card_fix(int month, int day, int hour, float lat, float lon, int wind, int pressure, char stage) {
  Observation o{};
  o.year = 2005;
  o.month = month, o.day = day, o.hour = hour;
  o.latitude = lat, o.longitude = lon;
  o.wind = wind, o.pressure = pressure;
  o.stage_flag = stage;
  return o;
}

TEST(TidyFromCards, MendsYearPressureAndLongitude) {
  StormHeader h{};
  h.year = 2005;
  h.storm_number = 28;
  std::memcpy(h.name, "ZETA      ", 10);
  card_storm storm;
  begin_card_storm(storm, "AL", h);
  // 35.0 west becomes -35. 185.5 west is -185.5, which a full turn brings to 174.5, east of
  // Greenwich.
  const Observation fixes[] = {
      card_fix(12, 31, 1800, 24.5f, 35.0f, 45, 0, '*'),
      // January of the next year.
      card_fix(1, 1, 0, 24.6f, 185.5f, 30, 1002, 'E'),
  };
  const std::string_view rows[] = {
      "AL2005C28,ZETA,2005,2005-12-31 18:00:00,,TS,*,24.5,-35,45,,,,,,,,,,,,,,\n",
      "AL2005C28,ZETA,2005,2006-01-01 00:00:00,,EX,E,24.6,174.5,30,1002,,,,,,,,,,,,,\n",
  };
  // The order matters: storm carries the year from one fix to the next, and January becomes 2006
  // only because December was converted before it.
  for (int i = 0; i < 2; ++i) {
    tidy_fix out;
    tidy_from_card(storm, fixes[i], out);
    EXPECT_EQ(row(out), rows[i]) << i;
  }
  tidy_fix out;
  // Beginning again resets that carried year. The same January fix, now the first of its storm,
  // has no December before it and stays in 2005.
  begin_card_storm(storm, "EP", h);
  tidy_from_card(storm, fixes[1], out);
  EXPECT_EQ(id_of(out), "EP2005C28");
  EXPECT_EQ(out.year, 2005) << "a new storm starts in its own year";
}

TEST(TidyFromCards, StatusFromStageFlagAndWind) {
  struct Case {
    char stage;
    int wind;
    std::string_view status;
  };
  // The pairs 33 and 34, 63 and 64 sit on either side of the wind limits. Only '*' and 'S' are
  // tried across a limit; 'E' stays EX even at 90. 'D' and 'H' give two blanks, which a row shows
  // as an empty status.
  const Case cases[] = {{'*', 33, "TD"}, {'*', 34, "TS"}, {'*', 63, "TS"}, {'*', 64, "HU"},
                        {'S', 33, "SD"}, {'S', 34, "SS"}, {'E', 90, "EX"}, {'W', 20, "WV"},
                        {'L', 25, "LO"}, {'D', 25, "  "}, {'H', 25, "  "}};
  for (const Case &c : cases) {
    // Two bytes with no terminator, so the comparison passes the length itself.
    char status[2];
    status_from_stage(c.stage, c.wind, status);
    EXPECT_EQ(std::string_view(status, 2), c.status) << c.stage << c.wind;
  }
}

}  // namespace
