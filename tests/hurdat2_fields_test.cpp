// HURDAT2 lines read by their comma-separated fields: the records that the formatted reads
// give for the same lines in their columns, and the lines whose fields are not the layout's.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "reading/hurdat2/hurdat2_fields.h"
#include "support/layer_fixture.h"

namespace {

// The line with every blank after a comma taken out, as a spreadsheet saves it.
std::string squeezed(std::string_view line) {
  // Only blanks that follow a comma go; those inside a field stay. The header of IONE 2 becomes
  // CP021957,IONE 2,2, and a blank record field becomes an empty one between two commas.
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    out += line[i];
    if (line[i] == ',')
      while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
  }
  return out;
}

using Hurdat2Fields = LayerStateTest;

// Every field of the two records, as text for a readable difference.
std::string fields_of(const hurdat2_fix &f) {
  // The bars keep neighbouring numbers from running together, so 1 and 23 cannot pass for 12 and
  // 3. The character arrays are given with their length because they carry no NUL, and their
  // blanks count in the comparison.
  std::ostringstream out;
  out << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << '|' << f.record << '|'
      << std::string_view(f.status, 2) << '|' << f.latitude_degrees << f.latitude_point << f.latitude_tenths
      << f.latitude_hemisphere << '|' << f.longitude_degrees << f.longitude_point << f.longitude_tenths
      << f.longitude_hemisphere << '|' << f.wind << '|' << f.pressure;
  for (const std::int32_t radius : f.radii) out << '|' << radius;
  out << '|' << std::string_view(f.max_wind_radius, sizeof f.max_wind_radius);
  return out.str();
}
std::string fields_of(const hurdat2_header &h) {
  std::ostringstream out;
  out << std::string_view(h.basin, 2) << '|' << h.number << '|' << h.year << '|'
      << std::string_view(h.name, sizeof h.name) << '|' << h.lines;
  return out.str();
}

// Each line in its columns, read by the formatted read, and squeezed, read by its fields:
// the same record byte for byte.
TEST_F(Hurdat2Fields, GiveTheRecordsOfTheFormattedReads) {
  const std::string_view fixes[] = {
      "20050829, 1110, L, HU, 29.3N,  89.6W, 110,  920,  200,  180,  120,  150,  100,   90,   60,   80,   75,   60,"
      "   40,   50,   20",
      "19570909, 1200,  , ET,  5.1S, 179.9E, -99, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
      " -999, -999, -999",
  };
  for (const std::string_view line : fixes) {
    SCOPED_TRACE(line);
    // The formatted read takes its line from the opened input and reports through ioparm, so the
    // units are closed before the next line is opened. The read by fields takes the bytes directly
    // and answers with true or false.
    open_input(std::string(line) + "\n");
    hurdat2_fix in_columns{};
    read_hurdat2_fix(in_columns);
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
    close_units();
    const std::string by_fields_line = squeezed(line);
    hurdat2_fix by_fields{};
    ASSERT_TRUE(read_hurdat2_fix_fields(by_fields_line.data(), static_cast<int>(by_fields_line.size()), by_fields));
    // Equal texts mean that the read by fields also restores what squeezing removed: a radius of
    // 20 must be padded to five characters, and an empty record must be a blank.
    EXPECT_EQ(fields_of(by_fields), fields_of(in_columns));
  }
  const std::string header = "CP021957,             IONE 2,      2,";
  open_input(header + '\n');
  hurdat2_header in_columns{};
  read_hurdat2_header(in_columns);
  ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  close_units();
  // The squeezed name IONE 2 must come back right-aligned in its 19 characters.
  const std::string by_fields_line = squeezed(header);
  hurdat2_header by_fields{};
  ASSERT_TRUE(read_hurdat2_header_fields(by_fields_line.data(), static_cast<int>(by_fields_line.size()), by_fields));
  EXPECT_EQ(fields_of(by_fields), fields_of(in_columns));
}

TEST(Hurdat2FieldsOf, LinesThatAreNotTheLayoutsDoNotRead) {
  // A line without the radius of maximum wind, ending in a comma. The cases below cut it at fixed
  // places, so a change here moves them: the time ends before 13, the status before 17, the
  // latitude before 23 and the wind before 33.
  const std::string fix =
      "19490611,0000,,TS,20.2N,106.3W,45,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,"
      "-999,";
  struct Case {
    const char *name;
    std::string line;
    bool reads;
  };
  // Cutting the last six characters takes away ,-999, and so a whole wind radius, which is
  // refused, while the radius of maximum wind may be empty. Past that last field, cells that are
  // empty, blank or a pair of quotes are passed over, but one with text in it refuses the line.
  const Case cases[] = {
      {"TrailingComma", fix, true},
      {"WithRadius", fix + "25", true},
      {"RadiusAndComma", fix + "25,", true},
      {"FieldMore", fix + "25,1", false},
      {"RadiusMissing", fix.substr(0, fix.size() - 6), false},
      {"TimeOfFiveDigits", "19490611,00000" + fix.substr(13), false},
      {"TimeNotANumber", "19490611,6am" + fix.substr(13), false},
      {"TimeEmpty", "19490611," + fix.substr(13), false},
      {"EmptyCellsAfterTheLast", fix + ",,, ,\"\",", true},
      {"CellAfterEmptyCells", fix + "25,,,1", false},
      {"LatitudeWithoutPoint", "19490611,0000,,TS,202N" + fix.substr(23), false},
      {"WindNotANumber", "19490611,0000,,TS,20.2N,106.3W,4x" + fix.substr(33), false},
      {"StatusOfThree", "19490611,0000,,TSS" + fix.substr(17), false},
  };
  for (const Case &c : cases) {
    hurdat2_fix f{};
    EXPECT_EQ(read_hurdat2_fix_fields(c.line.data(), static_cast<int>(c.line.size()), f), c.reads) << c.name;
  }
  // In turn: no count, an id one character short, a field too many, and a name that does not fit
  // its 19 characters.
  const std::string_view headers[] = {"AL011851,UNNAMED", "AL01185,UNNAMED,14,", "AL011851,UNNAMED,14,3,",
                                      "AL011851,A NAME LONGER THAN NINETEEN,14,"};
  for (const std::string_view h : headers) {
    hurdat2_header header{};
    EXPECT_FALSE(read_hurdat2_header_fields(h.data(), static_cast<int>(h.size()), header)) << h;
  }
}

// The forms a spreadsheet saves a line in, each read by its fields into the record that
// the formatted read gives for the line in its columns.
TEST_F(Hurdat2Fields, SpreadsheetFormsGiveTheRecordsOfTheFormattedReads) {
  // Each comma-separated field of the line, blanks kept.
  const auto cells = [](std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
      const std::size_t comma = line.find(',', start);
      // For the last field comma is npos, and substr stops at the end of the line. A line ending
      // in a comma gives one more, empty, cell.
      out.emplace_back(line.substr(start, comma - start));
      if (comma == std::string_view::npos) return out;
      start = comma + 1;
    }
  };
  const auto trimmed = [](std::string cell) {
    // A cell of blanks only is emptied by the first erase; the second then starts at npos + 1,
    // which is 0, and does nothing.
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    return cell;
  };
  // A number as a spreadsheet writes it: "0600" as 600, "  45" as 45.
  const auto as_number = [&](const std::string &cell) {
    const std::string t = trimmed(cell);
    // Only digits and minus signs count as a number, so 20.1N, IONE 2 and an empty cell are
    // returned as they were, with their blanks.
    const bool number = !t.empty() && t.find_first_not_of("-0123456789") == std::string::npos;
    return number ? std::to_string(std::stoi(t)) : cell;
  };
  struct Form {
    const char *name;
    char separator;
    bool quoted, trimmed, numbers;
    int empty_cells;  // after the last field
  };
  const Form forms[] = {
      {"Trimmed", ',', false, true, false, 0},       {"Quoted", ',', true, false, false, 0},
      {"Semicolons", ';', false, true, true, 0},     {"QuotedSemicolons", ';', true, false, false, 3},
      {"NumbersPadded", ',', false, false, true, 4}, {"EmptyCells", ',', false, true, false, 17},
  };
  const std::string_view header = "CP021957,             IONE 2,      2,";
  const std::string_view fixes[] = {
      "19570909, 0600, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,   50,   40,   50,   30,   25,"
      "   20,   25,   20",
      "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
      " -999, -999,",
  };
  for (const Form &form : forms) {
    const auto saved = [&](std::string_view line) {
      std::string out;
      std::vector<std::string> fields = cells(line);
      // The empty cell after a closing comma is dropped so that empty_cells counts from the last
      // real field. With none added, the 120-column line ends at its twelfth wind radius, without
      // a comma, and must still read.
      if (fields.back().empty()) fields.pop_back();
      for (int i = 0; i < form.empty_cells; ++i) fields.emplace_back();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        // The order matters: the number is rewritten first, then the blanks go, and the quotes
        // come last, so in the quoted forms the padding stays inside them. Empty cells get no
        // quotes.
        std::string cell = form.numbers && i > 0 ? as_number(fields[i]) : fields[i];
        if (form.trimmed) cell = trimmed(cell);
        if (form.quoted && !cell.empty()) cell = std::string(1, '"').append(cell).append(1, '"');
        if (i > 0) out += form.separator;
        out += cell;
      }
      return out;
    };
    SCOPED_TRACE(form.name);
    // The line of 120 columns needs the formatted read made for it, as the one for 125 columns
    // would end with an end of record at the missing radius.
    for (const std::string_view line : fixes) {
      open_input(std::string(line) + "\n");
      hurdat2_fix in_columns{};
      (line.size() == 120 ? read_hurdat2_fix_120 : read_hurdat2_fix)(in_columns);
      ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
      close_units();
      const std::string resaved = saved(line);
      hurdat2_fix by_fields{};
      ASSERT_TRUE(read_hurdat2_fix_fields(resaved.data(), static_cast<int>(resaved.size()), by_fields)) << resaved;
      EXPECT_EQ(fields_of(by_fields), fields_of(in_columns)) << resaved;
    }
    open_input(std::string(header) + '\n');
    hurdat2_header in_columns{};
    read_hurdat2_header(in_columns);
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
    close_units();
    const std::string resaved = saved(header);
    hurdat2_header by_fields{};
    ASSERT_TRUE(read_hurdat2_header_fields(resaved.data(), static_cast<int>(resaved.size()), by_fields)) << resaved;
    EXPECT_EQ(fields_of(by_fields), fields_of(in_columns)) << resaved;
  }
}

TEST(Hurdat2FieldsOf, CommasInTheirColumns) {
  const std::string line = "EP011949,            UNNAMED,      7,";
  EXPECT_TRUE(hurdat2_commas_in_columns<hurdat2_header_commas>(line.data(), static_cast<int>(line.size())));
  // The line has 37 characters, with commas at 8, 28 and 36. A length of 36 leaves the last one
  // out.
  EXPECT_FALSE(hurdat2_commas_in_columns<hurdat2_header_commas>(line.data(), 36));
  std::string moved = line;
  // Position 28 is the comma after the name; one comma out of place is enough for a false.
  moved[28] = ' ';
  EXPECT_FALSE(hurdat2_commas_in_columns<hurdat2_header_commas>(moved.data(), static_cast<int>(moved.size())));
}

}  // namespace
