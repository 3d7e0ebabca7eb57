// The tidy table's rows: each column as written, the shortest numbers, missing values
// empty, texts quoted only where CSV needs it and read back as they are; names trimmed;
// longitudes brought into [-180, 180).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/strict_csv.h"
#include "tidy/tidy_table.h"

namespace {

tidy_fix katrina_landfall() {
  tidy_fix f{};
  std::strcpy(f.id, "AL122005");
  std::strcpy(f.name, "KATRINA");
  f.name_length = 7;
  f.season = 2005;
  f.year = 2005, f.month = 8, f.day = 29, f.hour = 11, f.minute = 10;
  f.record = 'L';
  std::memcpy(f.status, "HU", 2);
  f.latitude = 293;
  f.longitude = -896;
  f.wind = 110;
  f.pressure = 920;
  for (std::int32_t &r : f.radii) r = TIDY_MISSING;
  f.radii[0] = 200;
  f.max_wind_radius = 20;
  return f;
}

std::string trimmed(const std::string &text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string row(const tidy_fix &f) {
  char out[TIDY_ROW_ROOM];
  return {out, format_tidy_row(f, out)};
}

TEST(TidyRows, WriteEachColumn) {
  struct Case {
    const char *name;
    void (*change)(tidy_fix &);
    std::string_view row;
  };
  const Case cases[] = {
      {"HurdatFix", [](tidy_fix &) {},
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,L,HU,,29.3,-89.6,110,920,200,,,,,,,,,,,,20\n"},
      {"WholeDegreesAndNoRecord",
       [](tidy_fix &f) {
         f.record = ' ';
         f.latitude = 280;
         f.longitude = -950;
       },
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,,HU,,28,-95,110,920,200,,,,,,,,,,,,20\n"},
      {"CardFixWithStageAndMissingPressure",
       [](tidy_fix &f) {
         f.record = ' ';
         f.stage = '*';
         f.month = 1, f.day = 2, f.hour = 6, f.minute = 0;
         f.year = 2006;
         f.pressure = TIDY_MISSING;
         f.max_wind_radius = TIDY_MISSING;
         f.radii[0] = TIDY_MISSING;
       },
       "AL122005,KATRINA,2005,2006-01-02 06:00:00,,HU,*,29.3,-89.6,110,,,,,,,,,,,,,,\n"},
      {"FractionsOfADegreeAroundZero",
       [](tidy_fix &f) {
         f.latitude = -5;
         f.longitude = 5;
       },
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,L,HU,,-0.5,0.5,110,920,200,,,,,,,,,,,,20\n"},
      {"NameWithACommaAndAQuote", [](tidy_fix &f) { set_name(f, "  A,\"B\"", 7); },
       "AL122005,\"A,\"\"B\"\"\",2005,2005-08-29 11:10:00,L,HU,,29.3,-89.6,110,920,200,,,,,,,,,,,,20\n"},
      {"BlankStageFlagIsNone",
       [](tidy_fix &f) {
         f.stage = ' ';
         std::memcpy(f.status, "  ", 2);
       },
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,L,,,29.3,-89.6,110,920,200,,,,,,,,,,,,20\n"},
      {"StageFlagThatIsAQuote",
       [](tidy_fix &f) {
         f.stage = '"';
         std::memcpy(f.status, "  ", 2);
       },
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,L,,\"\"\"\",29.3,-89.6,110,920,200,,,,,,,,,,,,20\n"},
      {"RecordAndStatusWithACommaOrAQuote",
       [](tidy_fix &f) {
         f.record = ',';
         std::memcpy(f.status, "H\"", 2);
       },
       "AL122005,KATRINA,2005,2005-08-29 11:10:00,\",\",\"H\"\"\",,29.3,-89.6,110,920,200,,,,,,,,,,,,20\n"},
  };
  for (const Case &c : cases) {
    tidy_fix f = katrina_landfall();
    c.change(f);
    EXPECT_EQ(row(f), c.row) << c.name;
  }
}

TEST(TidyRows, HeaderNamesTheColumnsInOrder) {
  EXPECT_EQ(tidy_header_line,
            "id,name,season,time,record,status,stage,lat,lon,wind_kt,pressure_mb,r34_ne,r34_se,r34_sw,r34_nw,r50_ne,"
            "r50_se,r50_sw,r50_nw,r64_ne,r64_se,r64_sw,r64_nw,rmw_nmi\n");
}

// Each text a fix carries, holding each byte that CSV quoted or quotes, read back by a
// strict reader: the text as it is in its field (a control byte a blank), every other field
// as the plain row has it.
TEST(TidyRows, TextsThatCsvQuotesReadBack) {
  using setter = void (*)(tidy_fix &, const std::string &);
  const setter id = [](tidy_fix &f, const std::string &t) { std::memcpy(f.id, t.data(), 8); };
  const setter status = [](tidy_fix &f, const std::string &t) { std::memcpy(f.status, t.data(), 2); };
  const struct {
    const char *name;
    std::size_t column;
    std::string (*text)(char c);
    setter set;
  } fields[] = {
      {"BasinFirst", 0,
       [](char c) {
         return std::string{c, 'L'} + "122005";
       },
       id},
      {"BasinSecond", 0,
       [](char c) {
         return std::string{'A', c} + "122005";
       },
       id},
      {"Name", 1,
       [](char c) {
         return std::string{c, 'A', c, 'B', c};
       },
       [](tidy_fix &f, const std::string &t) { set_name(f, t.data(), static_cast<int>(t.size())); }},
      {"Record", 4, [](char c) { return std::string(1, c); },
       [](tidy_fix &f, const std::string &t) { f.record = t[0]; }},
      {"StatusFirst", 5,
       [](char c) {
         return std::string{c, 'U'};
       },
       status},
      {"StatusLast", 5,
       [](char c) {
         return std::string{'H', c};
       },
       status},
      {"Stage", 6, [](char c) { return std::string(1, c); }, [](tidy_fix &f, const std::string &t) { f.stage = t[0]; }},
  };
  const strict_csv::reading plain = strict_csv::read(row(katrina_landfall()));
  ASSERT_EQ(plain.error, "");
  for (const auto &field : fields) {
    for (const char c : {',', '"', '\r', '\n'}) {
      tidy_fix f = katrina_landfall();
      const std::string text = field.text(c);
      field.set(f, text);
      // Control bytes read back as blanks, by the text rule; a name and a code without
      // those around them, the id with them.
      std::string read_back = text;
      for (char &b : read_back)
        if (b == '\r' || b == '\n') b = ' ';
      if (field.column != 0) read_back = trimmed(read_back);
      std::vector<strict_csv::row> expected = plain.rows;
      expected[0][field.column] = read_back;
      const strict_csv::reading got = strict_csv::read(row(f));
      EXPECT_EQ(got.error, "") << field.name << " " << int{c};
      EXPECT_EQ(got.rows, expected) << field.name << " " << int{c};
    }
  }
}

// The widest row fits the room the writers give it.
TEST(TidyRows, WidestRowFitsItsRoom) {
  tidy_fix f{};
  std::memcpy(f.id, "\"\"992005", 8);
  const char quotes[] = "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"";
  set_name(f, quotes, 19);
  f.season = f.year = f.month = f.day = f.hour = f.minute = INT32_MIN;
  f.latitude = f.longitude = INT32_MIN;
  f.wind = f.pressure = f.max_wind_radius = INT32_MIN + 1;
  for (std::int32_t &r : f.radii) r = INT32_MIN + 1;
  f.record = '"';
  std::memcpy(f.status, "\"\"", 2);
  f.stage = '"';
  EXPECT_LT(row(f).size(), TIDY_ROW_ROOM);
}

// A name as a file writes it, blanks around it: the name alone, its bytes as they are.
TEST(TidyNames, AreTrimmed) {
  const struct {
    std::string_view written, name;
  } cases[] = {{"  KATRINA ", "KATRINA"}, {"ONE, TWO", "ONE, TWO"}, {" SAY \"HI\", X  ", "SAY \"HI\", X"}, {"   ", ""}};
  for (const auto &c : cases) {
    tidy_fix f{};
    set_name(f, c.written.data(), static_cast<int>(c.written.size()));
    EXPECT_EQ(name_of(f), c.name) << c.written;
  }
}

// A name's bytes as the table writes them, by the text rule: the control bytes around it
// trimmed as blanks and those within it blanks, a byte that is not UTF-8 its Windows-1252
// letter in UTF-8, UTF-8 as it is.
TEST(TidyNames, WrittenByTheTextRule) {
  const struct {
    std::string_view written, field;
  } cases[] = {{"          \tPATRICIA", "PATRICIA"},
               {std::string_view("\t\x1B\x7F JOSE \t\0", 11), "JOSE"},
               {"ONE\tTWO", "ONE TWO"},
               {"JOS\xC9", "JOS\xC3\x89"},
               {"\x93HI\x94, X", "\"\xE2\x80\x9CHI\xE2\x80\x9D, X\""},
               {"P\x81", "P\xEF\xBF\xBD"},
               {"JOS\xC3\x89", "JOS\xC3\x89"},
               {"JOS\xC3", "JOS\xC3\x83"}};
  for (const auto &c : cases) {
    tidy_fix f = katrina_landfall();
    set_name(f, c.written.data(), static_cast<int>(c.written.size()));
    const std::string written = row(f);
    EXPECT_EQ(written.substr(9, written.find(",2005,") - 9), c.field) << c.written;
  }
}

TEST(TidyLongitudes, AreBroughtIntoOneTurn) {
  struct Case {
    std::int32_t in, out;
  };
  const Case cases[] = {{-896, -896},  {1799, 1799},  {1800, -1800}, {-1800, -1800}, {-1801, 1799},
                        {1850, -1750}, {-1850, 1750}, {3600, 0},     {-3550, 50}};
  for (const Case &c : cases) EXPECT_EQ(normalized_longitude(c.in), c.out) << c.in;
}

}  // namespace
