// A fix's fields against its CSV row: joined by commas, a text quoted where CSV quotes it,
// they are the row the row writer makes in one pass, and so are they joined by the CSV row
// writer, the general road; each field with its kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "tidy/fix_fields.h"

namespace {

tidy_fix hurdat2_fix() {
  tidy_fix f{};
  std::strcpy(f.id, "AL122005");
  set_name(f, "KATRINA", 7);
  f.season = 2005;
  f.year = 2005, f.month = 8, f.day = 29, f.hour = 11, f.minute = 10;
  f.record = 'L';
  std::memcpy(f.status, "HU", 2);
  f.latitude = 293;
  f.longitude = -896;
  f.wind = 110;
  f.pressure = 920;
  const std::int32_t radii[HURDAT2_RADII] = {200, 180, 150, 100, 120, 110, 80, 60, 90, 80, 50, 40};
  std::memcpy(f.radii, radii, sizeof radii);
  f.max_wind_radius = 20;
  return f;
}

tidy_fix card_fix() {
  tidy_fix f{};
  std::strcpy(f.id, "AL011851");
  set_name(f, "NOT NAMED  ", 11);
  f.season = 1851;
  f.year = 1851, f.month = 6, f.day = 25, f.hour = 0, f.minute = 0;
  f.record = ' ';
  std::memcpy(f.status, "TS", 2);
  f.stage = '*';
  f.latitude = 280;
  f.longitude = -948;
  f.wind = 50;
  f.pressure = TIDY_MISSING;
  for (std::int32_t &r : f.radii) r = TIDY_MISSING;
  f.max_wind_radius = TIDY_MISSING;
  return f;
}

std::string csv_row(const tidy_fix &f) {
  char out[TIDY_ROW_ROOM];
  return {out, format_tidy_row(f, out)};
}

// The fields joined as a CSV row: texts quoted where they hold a comma or a quote, their
// control bytes written as blanks (the texts here are ASCII).
std::string joined(const row_field (&fields)[TIDY_COLUMNS]) {
  std::string row;
  for (const row_field &field : fields) {
    if (&field != fields) row += ',';
    std::string text;
    for (const char c : field.text) text += c == '"' ? std::string("\"\"") : std::string(1, c < ' ' ? ' ' : c);
    if (field.kind == FIELD_TEXT && field.text.find_first_of(",\"") != std::string_view::npos)
      text = std::string(1, '"').append(text).append(1, '"');
    row += text;
  }
  return row + '\n';
}

// Each field's kind, a letter a column: N a number, T a text, E empty.
std::string kinds(const row_field (&fields)[TIDY_COLUMNS]) {
  std::string letters;
  for (const row_field &field : fields)
    letters += field.kind == FIELD_NUMBER ? 'N' : field.kind == FIELD_TEXT ? 'T' : 'E';
  return letters;
}

TEST(FixFields, JoinedAreTheCsvRow) {
  struct Case {
    const char *name;
    tidy_fix (*make)();
    void (*change)(tidy_fix &);
    std::string_view kinds;  // id name season time record status stage lat lon wind pressure radii... rmw
  };
  const Case cases[] = {
      {"Hurdat2Fix", hurdat2_fix, [](tidy_fix &) {}, "TTNTTTENNNNNNNNNNNNNNNNN"},
      {"CardFix", card_fix, [](tidy_fix &) {}, "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"Hurdat2MissingValues", hurdat2_fix,
       [](tidy_fix &f) {
         f.record = ' ';
         std::memcpy(f.status, "  ", 2);
         f.wind = f.pressure = f.max_wind_radius = TIDY_MISSING;
         f.radii[3] = f.radii[11] = TIDY_MISSING;
       },
       "TTNTEEENNEENNNENNNNNNNEE"},
      {"OneLetterStatus", card_fix, [](tidy_fix &f) { std::memcpy(f.status, " X", 2); }, "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"FractionsAroundZeroAnd180", hurdat2_fix,
       [](tidy_fix &f) {
         f.latitude = -5;
         f.longitude = -1800;
       },
       "TTNTTTENNNNNNNNNNNNNNNNN"},
      {"SouthAndEastWholeDegrees", card_fix,
       [](tidy_fix &f) {
         f.latitude = -120;
         f.longitude = 1795;
       },
       "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"NameWithACommaAndQuotes", card_fix, [](tidy_fix &f) { set_name(f, " A,\"B\" \"\" ", 10); },
       "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"NameOfQuotesOnly", card_fix, [](tidy_fix &f) { set_name(f, "\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"", 19); },
       "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"BlankName", card_fix, [](tidy_fix &f) { set_name(f, "          ", 10); }, "TENTETTNNNEEEEEEEEEEEEEE"},
      {"StageThatIsAComma", card_fix, [](tidy_fix &f) { f.stage = ','; }, "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"BlankStage", card_fix, [](tidy_fix &f) { f.stage = ' '; }, "TTNTETENNNEEEEEEEEEEEEEE"},
      // The row writer lets the codes' letters through by two comparisons; the rest are quoted.
      {"CodesWithACommaAndAQuote", hurdat2_fix,
       [](tidy_fix &f) {
         f.record = ',';
         std::memcpy(f.status, "H\"", 2);
       },
       "TTNTTTENNNNNNNNNNNNNNNNN"},
      // Control bytes are blanks: a code of them is none, a name is trimmed of them.
      {"TextsWithCrAndLf", card_fix,
       [](tidy_fix &f) {
         std::memcpy(f.id, "\n\r011851", 8);
         set_name(f, "\rA\nB\r\n", 6);
         f.record = '\n';
         std::memcpy(f.status, "S\r", 2);
         f.stage = '\r';
       },
       "TTNTETENNNEEEEEEEEEEEEEE"},
      {"NewYearsDayOfADecemberStorm", card_fix, [](tidy_fix &f) { f.year = 1852, f.month = 1, f.day = 1, f.hour = 18; },
       "TTNTETTNNNEEEEEEEEEEEEEE"},
      {"TimesOutsideTheirRanges", hurdat2_fix,
       [](tidy_fix &f) {
         f.season = 999;
         f.year = 12345, f.month = 123, f.day = -1, f.hour = 100, f.minute = -10;
       },
       "TTNTTTENNNNNNNNNNNNNNNNN"},
      // A basin whose second byte is a NUL: the id made of it ends there.
      {"ShortId", hurdat2_fix, [](tidy_fix &f) { std::strncpy(f.id, "A122005", sizeof f.id); },
       "TTNTTTENNNNNNNNNNNNNNNNN"},
      {"WidestNumbers", hurdat2_fix,
       [](tidy_fix &f) {
         f.season = f.year = f.month = f.day = f.hour = f.minute = INT32_MIN + 1;
         f.latitude = f.longitude = f.wind = f.pressure = f.max_wind_radius = INT32_MIN + 1;
         for (std::int32_t &r : f.radii) r = INT32_MIN + 1;
       },
       "TTNTTTENNNNNNNNNNNNNNNNN"},
  };
  for (const Case &c : cases) {
    tidy_fix f = c.make();
    c.change(f);
    char room[FIX_FIELDS_ROOM];
    row_field fields[TIDY_COLUMNS];
    fix_fields(f, room, fields);
    EXPECT_EQ(joined(fields), csv_row(f)) << c.name;
    char by_fields[TIDY_ROW_ROOM];
    EXPECT_EQ(std::string_view(by_fields, format_tidy_row_by_fields(f, by_fields)), csv_row(f)) << c.name;
    EXPECT_EQ(kinds(fields), c.kinds) << c.name;
  }
}

TEST(FixFields, NameTheTableColumns) {
  tidy_fix f = card_fix();
  char room[FIX_FIELDS_ROOM];
  row_field fields[TIDY_COLUMNS];
  fix_fields(f, room, fields);
  std::string header;
  for (const row_field &field : fields) header += std::string(field.column) + (&field == &fields[23] ? "\n" : ",");
  EXPECT_EQ(header, tidy_header_line);
}

// A name's text is the name itself, not its CSV field.
TEST(FixFields, NameIsUnquoted) {
  tidy_fix f = card_fix();
  set_name(f, "A,\"B\"", 5);
  char room[FIX_FIELDS_ROOM];
  row_field fields[TIDY_COLUMNS];
  fix_fields(f, room, fields);
  EXPECT_EQ(fields[1].text, "A,\"B\"");
}

}  // namespace
