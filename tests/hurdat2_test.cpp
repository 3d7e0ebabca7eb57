// The HURDAT2 reads on the record layer: each field from its columns, both line lengths,
// both hemispheres, the missing values as the file writes them; and every line of the
// published files read in its place.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "e2e/runner.h"
#include "reading/hurdat2/hurdat2_reads.h"
#include "reading/hurdat2/hurdat2_walk.h"
#include "runtime/error.h"
#include "support/layer_fixture.h"

namespace {

namespace fs = std::filesystem;
using Hurdat2Reads = LayerStateTest;

std::string_view text_of(const char *bytes, std::size_t n) { return {bytes, n}; }

std::string replaced_once(std::string text, const std::string &from, const std::string &to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST_F(Hurdat2Reads, HeaderLineGivesItsFields) {
  struct Case {
    std::string_view line;
    std::string_view basin;
    int number, year;
    std::string_view name;
    int lines;
  };
  const Case cases[] = {
      {"EP011949,            UNNAMED,      7,", "EP", 1, 1949, "            UNNAMED", 7},
      {"AL122005,            KATRINA,     34,", "AL", 12, 2005, "            KATRINA", 34},
      // A name with a blank inside, and one with a blank after it.
      {"CP021970,             IONE 2,     12,", "CP", 2, 1970, "             IONE 2", 12},
      {"EP031994,                LI ,      9,", "EP", 3, 1994, "                LI ", 9},
  };
  for (const Case &c : cases) {
    open_input(std::string(c.line) + "\n");
    hurdat2_header h{};
    read_hurdat2_header(h);
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK) << c.line;
    EXPECT_EQ(text_of(h.basin, sizeof h.basin), c.basin);
    EXPECT_EQ(h.number, c.number);
    EXPECT_EQ(h.year, c.year);
    EXPECT_EQ(text_of(h.name, sizeof h.name), c.name);
    EXPECT_EQ(h.lines, c.lines);
    close_units();
  }
}

TEST_F(Hurdat2Reads, DataLineGivesItsFieldsAtEitherLength) {
  struct Case {
    const char *name;
    std::string_view line;
    int date[5];
    char record;
    std::string_view status;
    int latitude[2];  // degrees and tenths
    char ns;
    int longitude[2];
    char ew;
    int wind, pressure;
    int radii[HURDAT2_RADII];
    std::string_view max_wind_radius;
  };
  const Case cases[] = {
      {"LandfallWithRadiiAndRadiusOfMaximumWind",
       "20050829, 1110, L, HU, 29.3N,  89.6W, 110,  920,  200,  180,  120,  150,  100,   90,   60,   80,   75,   60,"
       "   40,   50,   20",
       {2005, 8, 29, 11, 10},
       'L',
       "HU",
       {29, 3},
       'N',
       {89, 6},
       'W',
       110,
       920,
       {200, 180, 120, 150, 100, 90, 60, 80, 75, 60, 40, 50},
       "   20"},
      // Before 2021 a line has 120 columns and ends with a comma where the radius would be.
      {"OldReleaseEndsWithAComma",
       "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
       " -999, -999,",
       {1949, 6, 11, 0, 0},
       ' ',
       "TS",
       {20, 2},
       'N',
       {106, 3},
       'W',
       45,
       -999,
       {-999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999},
       "     "},
      {"EastAndSouthAndUnknownWind",
       "19570909, 1200,  , ET,  5.1S, 179.9E, -99, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
       " -999, -999, -999",
       {1957, 9, 9, 12, 0},
       ' ',
       "ET",
       {5, 1},
       'S',
       {179, 9},
       'E',
       -99,
       -999,
       {-999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999},
       " -999"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A second line after it: the read takes its own line only.
    open_input(std::string(c.line) + "\n" + std::string(c.line) + "\r\n");
    const bool ends_at_120 = c.line.size() == 120;
    for (int pass = 0; pass < 2; ++pass) {
      hurdat2_fix f{};
      if (ends_at_120)
        read_hurdat2_fix_120(f);
      else
        read_hurdat2_fix(f);
      ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
      const int date[] = {f.year, f.month, f.day, f.hour, f.minute};
      for (int i = 0; i < 5; ++i) EXPECT_EQ(date[i], c.date[i]) << i;
      EXPECT_EQ(f.record, c.record);
      EXPECT_EQ(text_of(f.status, sizeof f.status), c.status);
      EXPECT_EQ(f.latitude_degrees, c.latitude[0]);
      EXPECT_EQ(f.latitude_point, '.');
      EXPECT_EQ(f.latitude_tenths, c.latitude[1]);
      EXPECT_EQ(f.latitude_hemisphere, c.ns);
      EXPECT_EQ(f.longitude_degrees, c.longitude[0]);
      EXPECT_EQ(f.longitude_point, '.');
      EXPECT_EQ(f.longitude_tenths, c.longitude[1]);
      EXPECT_EQ(f.longitude_hemisphere, c.ew);
      EXPECT_EQ(f.wind, c.wind);
      EXPECT_EQ(f.pressure, c.pressure);
      for (int i = 0; i < HURDAT2_RADII; ++i) EXPECT_EQ(f.radii[i], c.radii[i]) << i;
      EXPECT_EQ(text_of(f.max_wind_radius, sizeof f.max_wind_radius), c.max_wind_radius);
    }
    hurdat2_fix after{};
    read_hurdat2_fix(after);
    EXPECT_EQ(ioparm.library_return, LIBRARY_END);
    close_units();
  }
}

// Each published file read storm by storm: a header line, as many data lines as it counts,
// every line taken whole and in its place (the next header line reads as one).
TEST_F(Hurdat2Reads, EveryLineOfThePublishedFilesReads) {
  struct File {
    const char *name;
    int storms;
    long fixes;
  };
  const File files[] = {
      {"hurdat2-nepac-1949-2024-031725.txt", 1242, 31539},
      {"hurdat2-atl-1851-2025-reconstructed.txt", 2004, 55605},
  };
  for (const File &file : files) {
    const fs::path path = fs::path(TRAKCSV_SHARED_DATA) / file.name;
    if (!fs::exists(path)) GTEST_SKIP() << "no real data: " << path << " is absent";
    SCOPED_TRACE(file.name);
    open_input(e2e::read_file(path));
    int storms = 0;
    long fixes = 0;
    for (;;) {
      hurdat2_header h{};
      read_hurdat2_header(h);
      if (ioparm.library_return == LIBRARY_END) break;
      ASSERT_EQ(ioparm.library_return, LIBRARY_OK) << "storm " << storms + 1;
      ASSERT_TRUE(std::strchr("AEC", h.basin[0]) != nullptr) << "storm " << storms + 1;
      ++storms;
      for (int i = 0; i < h.lines; ++i) {
        hurdat2_fix f{};
        read_hurdat2_fix(f);
        ASSERT_EQ(ioparm.library_return, LIBRARY_OK) << "storm " << storms << ", fix " << i + 1;
        ASSERT_TRUE(f.latitude_hemisphere == 'N' || f.latitude_hemisphere == 'S');
        ASSERT_TRUE(f.longitude_hemisphere == 'W' || f.longitude_hemisphere == 'E');
        ASSERT_EQ(f.year / 100 == 18 || f.year / 100 == 19 || f.year / 100 == 20, true) << f.year;
        ++fixes;
      }
    }
    EXPECT_EQ(storms, file.storms);
    EXPECT_EQ(fixes, file.fixes);
    close_units();
  }
}

// Read by the format of 125 columns, a line of 120 ends the statement at its last item,
// the radius of maximum wind, with an end of record: no field is taken from the next line.
TEST_F(Hurdat2Reads, LineOf120ColumnsEndsBeforeTheRadius) {
  const std::string line =
      "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
      " -999, -999,\n";
  open_input(line + line);
  for (int pass = 0; pass < 2; ++pass) {
    hurdat2_fix f{};
    read_hurdat2_fix(f);
    EXPECT_EQ(ioparm.library_return, LIBRARY_EOR);
    EXPECT_EQ(last_taken_failure().item, static_cast<int>(std::size(hurdat2_fix_fields)));
    EXPECT_EQ(f.radii[HURDAT2_RADII - 1], -999);
  }
  hurdat2_fix after{};
  read_hurdat2_fix(after);
  EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  close_units();
}

// The walk over a whole file: what it takes, where it stops, and what it leaves out when
// it goes on. Blank lines where a header line is due are passed over; a line cut in its
// columns is a stop wherever it ends; a 120-column line ends a file whole without its LF.
struct WalkRecord {
  bool go_on = false;
  std::string taken;  // "EP011949:2 " per storm read whole, "stop@5 " per stop
  int fixes = 0;
  void storm_begins(const hurdat2_walk & /*w*/) { fixes = 0; }
  void fix_read(const hurdat2_walk & /*w*/) { ++fixes; }
  void storm_read(const hurdat2_walk &w) { taken += std::string(w.id) + ":" + std::to_string(fixes) + " "; }
  bool stopped(const hurdat2_walk &w) {
    taken += "stop@" + std::to_string(w.line) + " ";
    return go_on;
  }
};

TEST_F(Hurdat2Reads, WalkTakesWholeStormsAndStopsAtCutLines) {
  const std::string h1 = "EP011949,            UNNAMED,      2,\n";
  const std::string l120 =
      "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"
      " -999, -999,";
  const std::string h2 = "CP021957,             IONE 2,      2,\n";
  const std::string l125 =
      "19570909, 1200, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,   50,   40,   50,   30,   25,"
      "   20,   25,   15";
  const std::string both = h1 + l120 + "\n" + l120 + "\n" + h2 + l125 + "\n" + l125 + "\n";
  struct Case {
    const char *name;
    std::string file;
    bool go_on;
    std::string taken;
    long long blank_lines;
  };
  const Case cases[] = {
      {"Whole", both, false, "EP011949:2 CP021957:2 ", 0},
      {"BlankLinesBeforeAndAfter", "\n   \n" + both + "\n \n", false, "EP011949:2 CP021957:2 ", 4},
      {"LastLineOf120WithoutLineEnd", h1 + l120 + "\n" + l120, false, "EP011949:2 ", 0},
      {"CutAt118ThenLineEnd", h2 + l125.substr(0, 118) + "\n" + l125 + "\n", false, "stop@2 ", 0},
      {"CutAt123AtTheEnd", h2 + l125 + "\n" + l125.substr(0, 123), false, "stop@3 ", 0},
      {"CutAt124ThenLineEnd", h2 + l125.substr(0, 124) + "\n" + l125 + "\n", false, "stop@2 ", 0},
      {"CutAt120AfterLinesOf125", h2 + l125 + "\n" + l125.substr(0, 120) + "\n", false, "stop@3 ", 0},
      {"HeaderCutInItsCount", h1.substr(0, 35) + "\n" + l120 + "\n" + l120 + "\n", false, "stop@1 ", 0},
      // Going on: the storm left out, the walk on at the next header line, the line in hand
      // where it is one.
      {"GoesOnAfterADamagedLine", replaced_once(both, "106.3W,  45", "106.3W,  4x"), true, "stop@2 CP021957:2 ", 0},
      {"GoesOnAtAHeaderLineInPlaceOfADataLine", h1 + l120 + "\n" + h2 + l125 + "\n" + l125 + "\n", true,
       "stop@3 CP021957:2 ", 0},
      {"GoesOnPastADamagedHeaderLine",
       "EP01x949, UNNAMED, 2,\n" + l120 + "\n" + l120 + "\n" + h2 + l125 + "\n" + l125 + "\n", true,
       "stop@1 CP021957:2 ", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open_input(c.file);
    static hurdat2_walk w;
    begin_hurdat2_walk(w);
    WalkRecord steps;
    steps.go_on = c.go_on;
    const bool whole = hurdat2_loop(w, steps);
    EXPECT_EQ(steps.taken, c.taken);
    EXPECT_EQ(whole, c.taken.find("stop") == std::string::npos);
    EXPECT_EQ(w.blank_lines, c.blank_lines);
    close_units();
  }
}

TEST(Hurdat2Formats, AreMadeFromTheLayout) {
  EXPECT_EQ(hurdat2_header_format.view(), "(a2,i2,i4,x,a19,x,i7)");
  EXPECT_EQ(hurdat2_fix_format.view(),
            "(i4,i2,i2,2x,i2,i2,2x,a1,2x,a2,2x,i2,a1,i1,a1,2x,i3,a1,i1,a1,2x,i3,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,"
            "2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,x,a5)");
  EXPECT_EQ(hurdat2_fix_120_format.view(),
            "(i4,i2,i2,2x,i2,i2,2x,a1,2x,a2,2x,i2,a1,i1,a1,2x,i3,a1,i1,a1,2x,i3,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,"
            "2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4,2x,i4)");
}

}  // namespace
