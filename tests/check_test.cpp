// trakcsv-check: a table of track files, each made here or changed from the bundled
// sample by a few bytes, with the exact diagnostics and status expected; the agreement
// of every prediction with what trakcsv does on the same file; the Atlantic archive's
// counts; bad input of every kind. The end-to-end cases run against the Windows build
// under Wine too (e2e/target.h), where lines end in CR LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "best/best.h"
#include "best/card_layout.h"
#include "check/plausibility.h"
#include "e2e/expected.h"
#include "e2e/hurdat2_pair.h"
#include "e2e/runner.h"
#include "e2e/spreadsheet.h"
#include "e2e/target.h"
#include "reading/cards/card_shape.h"
#include "support/layer_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::TempDir;

// The checker under test: the one built beside the tests, or the environment's.
std::string checker_binary() {
  // The variable is read at each call, and an empty value counts as unset: the test then runs the
  // checker built beside it, not a program with an empty name. Whichever is chosen is used for the
  // checker alone; trakcsv and trakcsv-tidy are run from the paths fixed at build time.
  const char *chosen = std::getenv("TRAKCSV_E2E_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : TRAKCSV_CHECK_BINARY;
}

// Runs the checker inside the temporary directory, so a track is named by its bare file name in
// args. The diagnostics begin with the name as given, and so the expected texts can hold "t.trk"
// without a path that changes from run to run.
Outcome check(const TempDir &dir, const std::vector<std::string> &args) {
  e2e::Invocation how;
  how.argv = e2e::command(args, checker_binary());
  how.cwd = dir.path();
  return e2e::run(how);
}

std::string sample_lines(int first, int last) {
  // The sample is read afresh at each call. kClean calls this while the program's constants are
  // set up, before a test runs, so the source tree must be in place when the test binary starts,
  // even to run a single unrelated case.
  const std::string all = e2e::read_file(fs::path(TRAKCSV_SOURCE_DIR) / "examples" / "sample.trk");
  std::string out;
  int number = 1;
  for (std::size_t start = 0; start < all.size(); ++number) {
    const std::size_t end = all.find('\n', start);
    // The added 1 takes in the LF. Lines put together from several calls therefore still stand as
    // separate cards, and a test that wants to lengthen a line must take the LF off first, as the
    // huge-line test does.
    if (number >= first && number <= last) out += all.substr(start, end - start + 1);
    start = end + 1;
  }
  return out;
}

// GUSTAV, ANA and ZELDA of the sample (its lines 4 to 17): cards with nothing to warn about.
const std::string kClean = sample_lines(4, 17);

// The text with the bytes at a line and column (both from 1) replaced.
std::string with_bytes(std::string text, int line, int column, std::string_view bytes) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  // As many bytes go as come, so the text keeps its length and the columns after the change stay
  // where they were. A replacement may itself be a line end: "\n" put over column 25 of ANA's
  // header card leaves a line of 24 columns and moves the rest of the card to a line of its own.
  text.replace(at + static_cast<std::size_t>(column) - 1, bytes.size(), bytes);
  return text;
}

// The text with n bytes at a line and column (both from 1) replaced by others, of any length.
std::string with_replaced(std::string text, int line, int column, std::size_t n, std::string_view bytes) {
  // Unlike with_bytes this can move what follows. With n = 0 it inserts, as the card shifted one
  // column right needs; with an empty replacement it deletes. The line end counts among the n
  // bytes: ANA's header card has 38 columns, so deleting the whole line takes 39, and the trailer
  // card "00008 HR" takes 9.
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  text.replace(at + static_cast<std::size_t>(column) - 1, n, bytes);
  return text;
}

// ASCII text as UTF-16 without a byte-order mark.
std::string utf16(std::string_view text, bool big_endian) {
  // ASCII letters need only a zero byte beside them: "0" becomes 30 00 in little-endian order and
  // 00 30 in big-endian order. The line ends are widened in the same way. Bytes above 7F would not
  // come out as the letters they stand for, so the text given must be ASCII.
  std::string out;
  for (const char c : text) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

// The advice for a file of another kind, as the checker under test gives it: with what a
// Windows user has on Windows.
std::string advice(std::string_view posix, std::string_view windows) {
  // The choice is made while the case table is built, so one table serves both builds and a case
  // differs between them in the remedy alone. Text that both builds share belongs outside the
  // call, where a change to it is made once.
  return std::string(e2e::target().windows ? windows : posix);
}

// The fatal report as the checker quotes it, each line indented by four blanks.
std::string quoted_report(int line, std::string_view message) {
  // The report's text comes from e2e::report, so the line number and message given here must be
  // those of the statement that fails: in the table, 20 goes with a header card, 26 with a daily
  // card and 36 with a trailer card that is due. prediction_of takes the four blanks off again to
  // compare the report with trakcsv's error stream.
  const std::string text = e2e::report(line, message);
  std::string out = "    ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The indent is put in after a line end only if more text follows. After the report's last LF
    // none is added, so the summary that the cases append next starts in column 1, where the
    // checker prints it.
    if (text[i] == '\n' && i + 1 < text.size()) out += "    ";
  }
  return out;
}

std::string empty_lines(int n) { return std::string(static_cast<std::size_t>(n), '\n'); }

// One track file and everything the checker says of it. The same case feeds two tests: one
// compares the output with out, byte for byte, the other ignores out and compares the checker's
// prediction with what the converters do. A case added here must therefore hold in both.
struct CheckCase {
  // Becomes part of the test's name through the name generator of the suite, so it must be made of
  // letters and digits and be unique within its instantiation; GoogleTest refuses others.
  const char *name;
  std::string track;
  // Written with LF line ends; the comparison passes it through e2e::as_received to match the
  // build under test.
  std::string out;  // with t.trk as the file's name
  // 0 where there are notes at most, 1 for warnings without an error, 2 as soon as there is an
  // error, even if trakcsv converts the file to its end.
  int status;
  // Put before the file's name on the command line. The default lets the cases without options
  // leave the member out.
  std::vector<std::string> options = {};
};

// Parameters print as their case names in failure messages.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

// The beginning of the summary; a case adds its own counts. The 30 rows are 11 of GUSTAV, 7 of ANA
// and 12 of ZELDA. GUSTAV's three daily cards have 12 slots, but the last one has longitude 0 and
// gives no row; that slot is also the one note of the undamaged cards.
const std::string kCleanSummary = "t.trk: trakcsv converts it: 3 storms, 30 rows; ";

// Three HURDAT2 storms with findings: a time repeated, a wind off the 5-knot steps,
// pressure 0; an id used twice, radii out of order, a move too fast, codes outside their
// sets; a last storm re-saved, with a day past the month's end.
const std::string kHurdat2Findings =
    "EP011949,            UNNAMED,      2,\n"
    "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n"
    "19490611, 0000,  , TS, 20.2N, 106.4W,  47,    0, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n"
    "EP011949,             IONE 2,      2,\n"
    "19490612, 1200, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,  120,   40,   50,   30,   20,   "
    "20,   25,   20\n"
    "19490612, 1800, Q, TC, 39.7N, 159.0E, -99, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999, -999\n"
    "CP011950,UNNAMED,2,\n"
    "19500230,0000,,TD,10.0N,150.0W,25,1008,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,\n"
    "19500301,0000,,TD,10.0N,150.5W,25,1008,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,\n";

// A HURDAT2 storm with nothing to warn about, and the checker's first and last lines on it.
const std::string kHurdat2Storm =
    "EP011949,            UNNAMED,      2,\n"
    "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n"
    "19490611, 0600,  , TS, 20.2N, 106.4W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n";
// Opens the expected output of the HURDAT2 cases, ahead of the findings, and is not counted in the
// summary: a file with six counted notes has this line as well.
const std::string kHurdat2Note =
    "t.trk: note: this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout\n";
// Each of the two data lines gives three notes: pressure -999, radii all -999, and no known radius
// of maximum wind, hence 2 + 2 + 2 = 6. The notes on the form of the file, such as a byte-order
// mark, CR line ends or a spreadsheet's commas, are not in the count, so the same summary fits
// those cases; a run of blank lines is counted and makes it 7.
const std::string kHurdat2StormSummary =
    "t.trk: trakcsv-tidy reads it: 1 storm, 2 rows; 0 errors, 0 warnings, 6 notes (pressure -999: 2, radii -999: 2, "
    "radius of maximum wind unknown: 2)\n";

// HURDAT2 as it arrives: told from its body, the form trakcsv-tidy takes said once.
std::vector<CheckCase> hurdat2_arrival_cases() {
  // The storm with each LF turned into CR, so no LF is left in it. trakcsv-tidy still finds the
  // lines, unlike trakcsv, for which a card file in that state is a single line and an error.
  std::string cr_alone = kHurdat2Storm;
  std::replace(cr_alone.begin(), cr_alone.end(), '\n', '\r');
  std::vector<CheckCase> cases = {
      {"Hurdat2WithAUtf8Mark", "\xef\xbb\xbf" + kHurdat2Storm,
       kHurdat2Note +
           "t.trk:1:1: note: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which trakcsv-tidy passes "
           "over: line 1's columns are counted after it\n" +
           kHurdat2StormSummary,
       0},
      {"Hurdat2LinesEndInCrAlone", cr_alone,
       kHurdat2Note + "t.trk: note: the lines end in CR alone, which trakcsv-tidy takes for line ends\n" +
           kHurdat2StormSummary,
       0},
      {"Hurdat2BetweenBlankLines", "\n   \n" + kHurdat2Storm + "\n\n",
       kHurdat2Note +
           "t.trk: trakcsv-tidy reads it: 1 storm, 2 rows; 0 errors, 0 warnings, 7 notes (pressure -999: 2, radii "
           "-999: 2, radius of maximum wind unknown: 2, blank lines: 1)\n",
       0},
      {"Hurdat2AfterATitleLine", "Pacific best track, 1949-1957\n" + kHurdat2Storm,
       kHurdat2Note +
           "t.trk:1: error: this is a HURDAT2 file whose first header line is line 2, after a line of another kind, "
           "\"Pacific best track, 1949-1957\" (a title, or a spreadsheet's column names): trakcsv-tidy reads a "
           "HURDAT2 file from its first line; " +
           advice("delete the line before line 2 (tail -n +2 t.trk > track.txt, or tail -n +2 t.trk | trakcsv-tidy -)",
                  "open it in Notepad, delete the line before line 2 and save it") +
           "; trakcsv-tidy stops here, after 0 rows\n"
           "t.trk: trakcsv-tidy stops after 0 storms, 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
  };
  // Each form a spreadsheet saves: the lines from the first it changed, and what it did.
  const char *const said[] = {
      "1: note: the file is in a spreadsheet's form (empty cells after the last field), with its fields in the "
      "layout's columns: trakcsv-tidy reads them there",
      "1: note: 3 lines from here are in a spreadsheet's form (commas in other columns than the layout's): "
      "trakcsv-tidy reads them by their fields",
      "1: note: 3 lines from here are in a spreadsheet's form (each field quoted): trakcsv-tidy reads them by their "
      "fields",
      "1: note: 3 lines from here are in a spreadsheet's form (semicolons between the fields): trakcsv-tidy reads "
      "them by their fields"};
  // The texts are paired with the spreadsheet forms by position, so both lists must keep the same
  // order, and a form added to e2e::kSpreadsheetForms is tested only once a text for it stands in
  // said. Where a text says "3 lines from here", they are the storm's header line and its two data
  // lines.
  for (std::size_t i = 0; i < std::size(said); ++i) {
    const e2e::SpreadsheetForm &form = e2e::kSpreadsheetForms[i];
    std::string expected = kHurdat2Note;
    // The text in said starts with the line number, so the file's name and a colon go before it.
    // The counts of the summary stay those of the unchanged storm: a re-saved file loses no value
    // and gains no counted note.
    expected.append("t.trk:").append(said[i]).append("\n").append(kHurdat2StormSummary);
    // The case takes the form's own name, which must not clash with a name in check_cases, since
    // both lists end up in one instantiation. The status stays 0 because a whole file in one form
    // is a note and not a warning.
    cases.push_back({form.name, e2e::spreadsheet_saved(kHurdat2Storm, form), expected, 0});
  }
  return cases;
}

// The two Pacific storms, for the cut lines and the errors that trakcsv-tidy reads past or
// goes on after.
using e2e::kPacificPair;
const std::string kPairLine5 = kPacificPair.substr(kPacificPair.find("19570909, 1200"), 126);
// Changes the first place where from stands, which must be in the text: otherwise find gives npos
// and replace throws std::out_of_range, so a misspelt pattern cannot pass as an undamaged file.
// Calls can be nested through the last argument, as the case with a damaged line in each storm
// does.
std::string pair_with(const std::string &from, const std::string &to, std::string text = kPacificPair) {
  return text.replace(text.find(from), from.size(), to);
}
const std::string kPairNotes = "6 notes (pressure -999: 2, radii -999: 2, radius of maximum wind unknown: 2)\n";

std::vector<CheckCase> check_cases() {
  // ZELDA's last fix (line 13, columns 64-66: 198) and GUSTAV's first (line 2, 13-15: 250).
  std::vector<CheckCase> cases = {
      // The opening table of the issue that asked for the checker.
      {"Gzip", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "!k\x8e\x31\n",
       std::string("t.trk:1:1: error: this is a gzip-compressed file, not a track file: " +
                   advice("decompress it and give trakcsv what it holds (gzip -dc t.trk > track.txt, or gzip -dc t.trk "
                          "| trakcsv /dev/stdin)",
                          "open it with 7-Zip and give trakcsv the file it holds") +
                   "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"TableOfAnotherKind", "storm,date,lat,lon\nKATRINA,2005-08-29,29.3,-89.6\n",
       "t.trk:1:1: error: this is a comma-separated table (its first line begins \"storm,date,lat,lon\"), not a track "
       "file: trakcsv reads the fixed-column card layout of HURDAT; give it the best-track file the table's rows "
       "come from, as published; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n" +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      // A HURDAT2 file is checked as trakcsv-tidy reads it; this one is cut after its first fix.
      {"Hurdat2",
       "AL011851,            UNNAMED,     14,\n"
       "18510625, 0000,  , HU, 28.0N,  94.8W,  80, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
       "-999, -999, -999,\n",
       "t.trk: note: this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card layout\n"
       "t.trk:3: error: the file ends where data line 2 of 14 of storm AL011851 (header line 1) is due: the file is "
       "cut short, or its header line counts more data lines than it has; trakcsv-tidy stops here, after 1 row\n"
       "t.trk: trakcsv-tidy stops after 1 storm, 1 row; --keep-going writes 0 storms, 0 rows; 1 error, 0 warnings, 3 "
       "notes (pressure -999: 1, radii -999: 1, radius of maximum wind unknown: 1)\n",
       2},
      {"Hurdat2Findings", kHurdat2Findings,
       "t.trk: note: this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only the card "
       "layout\n"
       "t.trk:3:1: warning: the fix of EP011949 at 1949-06-11 00:00:00 is at the same time as the fix on "
       "the line before it: a storm's times increase\n"
       "t.trk:3:39: warning: the wind of the fix of EP011949 is 47 kt, not a multiple of 5 as the layout's "
       "winds are\n"
       "t.trk:3:44: warning: the pressure of the fix of EP011949 is 0, the card layout's unknown; HURDAT2's "
       "is -999, and trakcsv-tidy writes an empty field for either\n"
       "t.trk:4:1: error: the id EP011949 is the id of the storm at line 1 too: trakcsv-tidy gives the "
       "fixes of both storms the one id, which a table grouped by id takes for one storm\n"
       "t.trk:5:56: warning: the wind radii of the fix of EP011949 in the SE quadrant are 100, 120 and 20 "
       "nmi for 34, 50 and 64 kt: a stronger wind reaches no farther than a weaker one\n"
       "t.trk:6:24: warning: the fix of EP011949 is 2972 km from the fix on the line before it, 6.0 hours "
       "earlier: 495 km/h, faster than any storm of the published files moves (160 km/h at most); a "
       "position is probably mistyped\n"
       "t.trk:8: error: the date of the fix of CP011950 is no time that can be: trakcsv-tidy writes the "
       "time \"1950-02-30 00:00:00\", which a date-time column cannot hold\n"
       "t.trk:6:20: warning: the status \"TC\" is outside the documented set (TD, TS, HU, TY, ST, SD, SS, EX, "
       "ET, PT, LO, WV, DB), on 1 line from here: trakcsv-tidy writes it as it is, and counts it as no storm: no "
       "category, no energy, the map's colour of lows and other systems\n"
       "t.trk:6:17: warning: the record identifier \"Q\" is outside the documented set (blank, C, G, I, L, "
       "P, R, S, T, W), on 1 line from here: trakcsv-tidy writes it as it is\n"
       "t.trk:7: warning: 3 lines from here have their commas in other columns than the layout's, as in a "
       "file re-saved by a spreadsheet: trakcsv-tidy reads them by their comma-separated fields\n"
       "t.trk: trakcsv-tidy reads it: 3 storms, 6 rows, and fails for the errors; 2 errors, 8 warnings, 14 notes (wind "
       "-99: 1, "
       "pressure -999: 2, radii -999: 5, radius of maximum wind unknown: 5, longitude E: 1)\n",
       2},
      // Cut lines stopped; a file read as it arrives; every error listed.
      {"Hurdat2LastLineOf120WithoutLineEnd", kPacificPair.substr(0, kPacificPair.find("CP") - 1),
       kHurdat2Note + "t.trk: trakcsv-tidy reads it: 1 storm, 2 rows; 0 errors, 0 warnings, " + kPairNotes, 0},
      {"Hurdat2CutAt118ThenLineEnd", pair_with(kPairLine5, kPairLine5.substr(0, 118) + "\n"),
       kHurdat2Note +
           "t.trk:5:119: error: data line 1 of 2 of storm CP021957 (header line 4) ends after 118 columns, before the "
           "64-knot radius NW; trakcsv-tidy stops here, after 2 rows\n"
           "t.trk: trakcsv-tidy stops after 2 storms, 2 rows; --keep-going writes 1 storm, 2 rows; 1 error, 0 "
           "warnings, " +
           kPairNotes,
       2},
      {"Hurdat2CutAt123WithoutLineEnd", kPacificPair.substr(0, kPacificPair.size() - 126 + 123),
       kHurdat2Note +
           "t.trk:6:124: error: data line 2 of 2 of storm CP021957 (header line 4) ends after 123 columns, before the "
           "radius of maximum wind, where the file ends: the file is cut short, as by a download that did not finish; "
           "trakcsv-tidy stops here, after 3 rows\n"
           "t.trk: trakcsv-tidy stops after 2 storms, 3 rows; --keep-going writes 1 storm, 2 rows; 1 error, 0 "
           "warnings, " +
           kPairNotes,
       2},
      {"Hurdat2CutAt124ThenLineEnd", pair_with(kPairLine5, kPairLine5.substr(0, 124) + "\n"),
       kHurdat2Note +
           "t.trk:5:125: error: data line 1 of 2 of storm CP021957 (header line 4) ends after 124 columns, before the "
           "radius of maximum wind; trakcsv-tidy stops here, after 2 rows\n"
           "t.trk: trakcsv-tidy stops after 2 storms, 2 rows; --keep-going writes 1 storm, 2 rows; 1 error, 0 "
           "warnings, " +
           kPairNotes,
       2},
      {"Hurdat2StormRepeated", kPacificPair + kPacificPair.substr(kPacificPair.find("CP")),
       kHurdat2Note +
           "t.trk:7:1: error: the id CP021957 is the id of the storm at line 4 too: trakcsv-tidy gives the fixes of "
           "both storms the one id, which a table grouped by id takes for one storm\n"
           "t.trk: trakcsv-tidy reads it: 3 storms, 6 rows, and fails for the errors; 1 error, 0 warnings, 16 notes "
           "(wind -99: 2, pressure -999: 4, radii -999: 4, radius of maximum wind unknown: 4, longitude E: 2)\n",
       2},
      {"Hurdat2BlankLinesAtTheEnd", kPacificPair + "\n  \n",
       kHurdat2Note +
           "t.trk: trakcsv-tidy reads it: 2 storms, 4 rows; 0 errors, 0 warnings, 12 notes (wind -99: 1, pressure "
           "-999: 3, radii -999: 3, radius of maximum wind unknown: 3, longitude E: 1, blank lines: 1)\n",
       0},
      {"Hurdat2DamagedLineInEachStorm",
       pair_with("179.8W,  75,", "179.8W,  7x,", pair_with("106.4W,  45,", "106.4W,  4x,")),
       kHurdat2Note +
           "t.trk:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which is "
           "not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy stops here, "
           "after 1 row\n"
           "t.trk:5:39: error: the wind of data line 1 of 2 of storm CP021957 (header line 4) holds \" 7x\", which is "
           "not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy "
           "--keep-going leaves out storm CP021957 (header line 4)\n"
           "t.trk: trakcsv-tidy stops after 1 storm, 1 row; --keep-going writes 0 storms, 0 rows; 2 errors, 0 "
           "warnings, 3 notes (pressure -999: 1, radii -999: 1, radius of maximum wind unknown: 1)\n",
       2},
      {"Utf8ByteOrderMark", "\xef\xbb\xbf" + kClean,
       std::string(
           "t.trk:1:1: error: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which trakcsv does not "
           "skip: it takes the first three columns of the first card, so every field of that card is read three "
           "columns to the left; " +
           advice(
               "save the file again as UTF-8 without the mark (tail -c +4 t.trk > track.txt)",
               "open it in Notepad and save it again with Save As, choosing the encoding UTF-8 (not UTF-8 with BOM)") +
           "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"TwelveEmptyLinesAtTheEnd", kClean + empty_lines(12),
       std::string("t.trk:15: error: lines 15-26 are empty or blank, and trakcsv reads them as the header card of a "
                   "storm of zeros (day count 0, a blank name): the next card is taken as its trailer card; then the "
                   "file ends after line 26, where the trailer card of storm 4 (header card at line 15) is due (line "
                   "26): trakcsv stops there, after 3 storms and 30 rows, with status 2 and the report:\n") +
           quoted_report(36, "End of file") +
           "t.trk: trakcsv stops after 3 storms and 30 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"LatitudeDigitsDamagedIntoExponents",
       with_bytes(with_bytes(with_bytes(with_bytes(kClean, 12, 13, "1E2"), 12, 30, "1D2"), 12, 47, "1e2"), 12, 64,
                  "1d2"),
       "t.trk:12:13: warning: the latitude of the 0000 fix holds \"1E2\", which trakcsv reads as 10.0: the letter is "
       "read as an exponent\n"
       "t.trk:12:30: warning: the latitude of the 0600 fix holds \"1D2\", which trakcsv reads as 10.0: the letter is "
       "read as an exponent\n"
       "t.trk:12:47: warning: the latitude of the 1200 fix holds \"1e2\", which trakcsv reads as 10.0: the letter is "
       "read as an exponent\n"
       "t.trk:12:64: warning: the latitude of the 1800 fix holds \"1d2\", which trakcsv reads as 10.0: the letter is "
       "read as an exponent\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 4 warnings, 1 note (one coordinate 0: 1)\n",
       1},
      {"DayCountOneTooSmall", with_bytes(kClean, 1, 20, " 2"),
       std::string("t.trk:4:1: error: line 4 is a daily card (09/01), read as the trailer card of storm 1 (GUSTAV, "
                   "header card at line 1): its day count 2 is smaller than its daily cards; 3 fixes are lost; then "
                   "the month of the header card of storm 2 holds \"HR\", which is not an integer (line 5, column 7): "
                   "trakcsv stops there, after 1 storm and 8 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 1 storm and 8 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      // The end of the file, and empty lines there.
      {"ElevenEmptyLinesAtTheEnd", kClean + empty_lines(11),
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 0 warnings, 2 notes (one coordinate 0: 1, empty lines "
       "at the end: 1)\n",
       0},
      {"FourteenEmptyLinesAtTheEnd", kClean + empty_lines(14),
       "t.trk:15: error: lines 15-26 are empty or blank, and trakcsv reads them as the header card of a storm of zeros "
       "(day count 0, a blank name): the next card is taken as its trailer card; the 2 cards from here to line 27 "
       "become 1 storm that does not exist, with 0 rows (1 finding that follows from it left out); then the file "
       "ends\n"
       "t.trk: trakcsv converts it: 4 storms, 30 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"NoTrailerCard", kClean.substr(0, kClean.size() - 9),
       std::string("t.trk:13: error: the file ends after line 13, where the trailer card of storm 3 (ZELDA, header "
                   "card at line 10) is due: the storm is lost, with the 12 fixes read of it; trakcsv stops here, "
                   "after 2 storms and 18 rows, with status 2 and the report:\n") +
           quoted_report(36, "End of file") +
           "t.trk: trakcsv stops after 2 storms and 18 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"PartHeaderCardAtTheEnd", kClean + "00099 10/05/19\n",
       "t.trk:15:1: error: the file ends inside a header card (1 line from here): the file is cut short, as by a "
       "download that did not finish; trakcsv drops what it read of the card and ends normally, after 3 storms, so the "
       "storm it begins and any after it are missing\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"EmptyFile", "",
       "t.trk: warning: the file is empty: trakcsv writes the table's header line and nothing more\n"
       "t.trk: trakcsv converts it: 0 storms, 0 rows; 0 errors, 1 warning, 0 notes\n",
       1},
      // Cards trakcsv cannot read.
      {"DayCountOneTooLarge", with_bytes(kClean, 6, 20, " 3"),
       std::string("t.trk:9:7: error: line 9 is a trailer card (TS), read as daily card 3 of storm 2 (ANA, header card "
                   "at line 6): its day count 3 is larger than its daily cards, or a daily card is missing; then the "
                   "month of that card holds \"TS\", which is not an integer: trakcsv stops there, after 1 storm and "
                   "11 rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 1 storm and 11 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"LetterInAWindWithCrLf", e2e::with_crlf(with_bytes(kClean, 3, 38, "1O0")),
       std::string("t.trk:3:38: error: the wind of the 0600 fix of daily card 2 of storm 1 (GUSTAV, header card at "
                   "line 1) holds \"1O0\", which is not an integer; trakcsv stops here, after 0 storms and 0 rows, "
                   "with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"LetterInAFieldCutShortByTheLineEnd",
       kClean.substr(0, kClean.find("00010")) + "00010 07/02*221 965  35 1004*224 976  40 1001*227 985  45  999*230 "
                                                "996  50  9x\n00011 TS\n",
       std::string("t.trk:7:76: error: the pressure of the 1800 fix of daily card 1 of storm 2 (ANA, header card at "
                   "line 6) holds \" 9x\", which is not an integer; trakcsv stops here, after 1 storm and 11 rows, "
                   "with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 1 storm and 11 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"ShortHeaderCard", with_bytes(kClean, 6, 25, "\n"),
       "t.trk:6:25: warning: the line ends after 24 columns, before the name: trakcsv takes the rest of the header "
       "card of storm 2 from the next line, and what stands there is lost\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      // Cards trakcsv reads, but probably not as they were meant.
      {"SignsPointsAndBlanks",
       with_bytes(with_bytes(with_bytes(with_bytes(kClean, 11, 21, "-40"), 11, 30, "2.4"), 11, 47, "24 "), 11, 59,
                  "    "),
       "t.trk:11:21: warning: the wind of the 0000 fix holds \"-40\", which trakcsv reads as -40: the sign is read as "
       "part of the number\n"
       "t.trk:11:29: warning: the 0600 fix is 1459 km from the fix six hours before it (15.5, 45.2 to 2.4, 46.0): more "
       "than the 1000 km a storm can move in six hours\n"
       "t.trk:11:30: warning: the latitude of the 0600 fix holds \"2.4\", which trakcsv reads as 2.4: the decimal "
       "point overrides the implied one\n"
       "t.trk:11:47: warning: the latitude of the 1200 fix holds \"24 \", which trakcsv reads as 2.4: trakcsv ignores "
       "the blank, and the implied decimal goes with the digits\n"
       "t.trk:11:59: warning: the pressure of the 1200 fix is blank (columns 59-62): trakcsv reads it as 0\n"
       "t.trk:11:63: warning: the 1800 fix is 1581 km from the fix six hours before it (2.4, 46.8 to 16.6, 47.6): more "
       "than the 1000 km a storm can move in six hours\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 6 warnings, 2 notes (pressure 0: 1, one coordinate 0: "
       "1)\n",
       1},
      {"DatesThatCannotBe", with_bytes(with_bytes(kClean, 2, 7, "13"), 8, 10, "32"),
       "t.trk:2:7: warning: daily card 1's month 13 cannot be: months run from 1 to 12\n"
       "t.trk:8:10: warning: daily card 2's day 32 cannot be in month 7 of 1991\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 2 warnings, 1 note (one coordinate 0: 1)\n",
       1},
      {"PositionsThatCannotBe", with_bytes(with_bytes(kClean, 3, 13, "950"), 3, 50, "3700"),
       "t.trk:3:13: warning: the latitude of the 0000 fix is 95.0, past 90 degrees\n"
       "t.trk:3:46: warning: the 1200 fix is 7434 km from the fix six hours before it (28.0, 87.5 to 28.7, 370.0): "
       "more than the 1000 km a storm can move in six hours\n"
       "t.trk:3:50: warning: the longitude of the 1200 fix is 370.0, past 360 degrees\n"
       "t.trk:3:63: warning: the 1800 fix is 7577 km from the fix six hours before it (28.7, 370.0 to 29.4, 89.7): "
       "more than the 1000 km a storm can move in six hours\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 4 warnings, 1 note (one coordinate 0: 1)\n",
       1},
      {"MoveTooLargeForSixHours", with_bytes(kClean, 3, 50, " 186"),
       "t.trk:3:46: warning: the 1200 fix is 6640 km from the fix six hours before it (28.0, 87.5 to 28.7, 18.6): more "
       "than the 1000 km a storm can move in six hours\n"
       "t.trk:3:63: warning: the 1800 fix is 6794 km from the fix six hours before it (28.7, 18.6 to 29.4, 89.7): more "
       "than the 1000 km a storm can move in six hours\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 2 warnings, 1 note (one coordinate 0: 1)\n",
       1},
      {"StormNumberTwiceAndSeasonsOutOfOrder", with_bytes(with_bytes(kClean, 1, 13, "1992"), 10, 23, " 3"),
       "t.trk:6:13: warning: the year 1991 comes after storms of 1992: the seasons are out of order\n"
       "t.trk:10:23: warning: storm number 3 is used twice in 1991: first by the header card at line 6\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 2 warnings, 1 note (one coordinate 0: 1)\n",
       1},
      {"StageFlagOutsideTheSet", with_bytes(kClean, 2, 29, "X"),
       "t.trk:2:29: warning: the stage flag of the 0600 fix is \"X\", not one of * S E W L (or D)\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      {"TabInACard", with_bytes(kClean, 2, 20, "\t"),
       "t.trk:2:20: warning: a tab character at column 20: an editor shows what follows it from column 25, trakcsv "
       "reads it from column 21, so the fields after it are read from the wrong columns\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      {"TabInANumber", with_bytes(kClean, 10, 16, "\t"),
       std::string("t.trk:10:13: error: the year of the header card of storm 3 holds \"199\\t\", which is not an "
                   "integer; trakcsv stops here, after 2 storms and 18 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 2 storms and 18 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      // Cards the reading takes for what they are not, a download cut short, shifted cards,
      // tabs, names outside ASCII, UTF-16 without a mark.
      {"TrailerCardMissing", with_replaced(kClean, 5, 1, 9, ""),
       std::string("t.trk:5:1: error: line 5 is the header card of a storm (ANA, 07/02/1991), read as the trailer card "
                   "of storm 1 (GUSTAV, header card at line 1): that storm's trailer card is missing; ANA and its 7 "
                   "fixes are lost, and the 3 cards after it, to line 8, become 1 storm that does not exist, with 0 "
                   "rows (5 findings that follow from it left out); then the month of the header card of storm 3 "
                   "holds \"TS\", which is not an integer (line 8, column 7): trakcsv stops there, after 2 storms and "
                   "11 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 2 storms and 11 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"HeaderCardMissing", with_replaced(kClean, 6, 1, 39, ""),
       std::string("t.trk:6:1: error: line 6 is a daily card (07/02), read as the header card of storm 2: the header "
                   "card of its storm is missing; 7 fixes are lost, and the 3 cards from here to line 8 become 1 storm "
                   "that does not exist, with 0 rows (5 findings that follow from it left out); then the month of "
                   "the header card of storm 3 holds \"TS\", which is not an integer (line 8, column 7): trakcsv stops "
                   "there, after 2 storms and 11 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 2 storms and 11 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"TrailerCardJoinedToTheNextHeaderCard", with_replaced(kClean, 5, 9, 1, ""),
       std::string("t.trk:5:1: error: line 5 holds the trailer card of storm 1 (GUSTAV, header card at line 1) and, "
                   "from column 9, the header card of a storm (ANA, 07/02/1991): trakcsv reads the line as the trailer "
                   "card alone; ANA and its 7 fixes are lost, and the 3 cards after it, to line 8, become 1 storm that "
                   "does not exist, with 0 rows (5 findings that follow from it left out); then the month of the "
                   "header card of storm 3 holds \"TS\", which is not an integer (line 8, column 7): trakcsv stops "
                   "there, after 2 storms and 11 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 2 storms and 11 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"DownloadCutInsideATrailerCard", kClean.substr(0, kClean.size() - 2),
       "t.trk:14:8: error: the file ends inside the trailer card of storm 3 (ZELDA, header card at line 10), after 7 "
       "of the 8 columns it reads, and with no line end: the file is cut short, as by a download that did not finish; "
       "trakcsv writes the storm and ends normally, and any storms after it are missing\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"DownloadCutInsideATrailerCardShorterThanTheOthers",
       with_replaced(with_replaced(with_replaced(kClean, 5, 9, 0, " LA3 MS3"), 9, 9, 0, " LA3 MS3"), 14, 9, 1, " LA3"),
       "t.trk:14:13: error: the file ends inside the trailer card of storm 3 (ZELDA, header card at line 10), after "
       "12 columns where every trailer card before it has 16 or more, and with no line end: the file is cut short, as "
       "by a download that did not finish; trakcsv writes the storm and ends normally, and any storms after it are "
       "missing\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 1 error, 0 warnings, 1 note (one coordinate 0: 1)\n",
       2},
      {"DailyCardShiftedRight", with_replaced(kClean, 3, 7, 0, " "),
       std::string("t.trk:3:10: error: the day of daily card 2 of storm 1 (GUSTAV, header card at line 1) holds "
                   "\"/3\", which is not an integer: the card is shifted one column right, with its date in columns "
                   "8-12 and its stage flags in columns 13, 30, 47 and 64; trakcsv stops here, after 0 storms and 0 "
                   "rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"DailyCardShiftedLeft", with_replaced(kClean, 3, 6, 1, ""),
       std::string("t.trk:3:7: error: the month of daily card 2 of storm 1 (GUSTAV, header card at line 1) holds "
                   "\"8/\", which is not an integer: the card is shifted one column left, with its date in columns "
                   "6-10 and its stage flags in columns 11, 28, 45 and 62; trakcsv stops here, after 0 storms and 0 "
                   "rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"TabMovesTheFieldsOfACardThatFails", with_replaced(kClean, 2, 29, 4, "\t"),
       std::string(
           "t.trk:2:42: error: the pressure of the 0600 fix of daily card 1 of storm 1 (GUSTAV, header card at line 1) "
           "holds \"8S26\", which is not an integer; the line has a tab character at column 29: an editor shows what "
           "follows it from column 33, trakcsv reads it from column 30, so the fields after it are read from the wrong "
           "columns; trakcsv stops here, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      // A tab in a card that fails is named, also where it moves no column, or stands after the field.
      {"TabBeforeAFailingFieldMovesNoColumn", with_bytes(kClean, 2, 24, "\t10x0"),
       std::string(
           "t.trk:2:25: error: the pressure of the 0000 fix of daily card 1 of storm 1 (GUSTAV, header card at line 1) "
           "holds \"10x0\", which is not an integer; the line has a tab character at column 24, which trakcsv reads "
           "as one column, as an editor shows it; trakcsv stops here, after 0 storms and 0 rows, with status 2 and "
           "the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"TabAfterAFailingField", with_bytes(with_bytes(kClean, 2, 25, "10x0"), 2, 41, "\t"),
       std::string(
           "t.trk:2:25: error: the pressure of the 0000 fix of daily card 1 of storm 1 (GUSTAV, header card at line 1) "
           "holds \"10x0\", which is not an integer; the line has a tab character at column 41: an editor shows what "
           "follows it from column 49, trakcsv reads it from column 42, so the fields after it are read from the "
           "wrong columns; trakcsv stops here, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"NameFieldCutsAUtf8Letter",
       with_replaced(kClean, 6, 36, 3,
                     "JOS\xC3\x89 MAR\xC3\x8D"
                     "A"),
       "t.trk:6:45: warning: the name field (columns 36-45) ends inside the UTF-8 letter U+00CD (bytes C3 8D): trakcsv "
       "writes the name as \"JOS\\xC3\\x89 MAR\\xC3\", a cut letter that is not valid UTF-8\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      {"NameInWindows1252", with_replaced(kClean, 6, 36, 3, "C\xC9SAR"),
       "t.trk:6:37: warning: the name \"C\\xC9SAR\" holds a byte that is not UTF-8 (C9, the letter U+00C9 in "
       "Windows-1252): trakcsv writes it as it is, so the table is not valid UTF-8; trakcsv-tidy writes that letter, "
       "in UTF-8\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      {"NameInUtf8", with_replaced(kClean, 6, 36, 3, "JOS\xC3\x89"),
       "t.trk:6:39: warning: the name \"JOS\\xC3\\x89\" holds letters outside ASCII, in UTF-8: trakcsv writes them as "
       "they are, so the table is UTF-8 text, and the name's 10 bytes hold fewer letters\n"
       "t.trk: trakcsv converts it: 3 storms, 30 rows; 0 errors, 1 warning, 1 note (one coordinate 0: 1)\n",
       1},
      {"DailyCardCutShortTakesTheNextCard", with_replaced(kClean, 2, 41, 39, ""),
       std::string("t.trk:2:41: error: line 2 ends after 40 columns, before the pressure of the 0600 fix: trakcsv "
                   "takes the rest of daily card 1 of storm 1 (GUSTAV, header card at line 1) from line 3, which is a "
                   "daily card (08/31); 4 fixes are lost; then the longitude of the 1200 fix of daily card 1 of storm "
                   "1 (GUSTAV, header card at line 1) holds \"/31S\", which is not a number (line 3, column 9): "
                   "trakcsv stops there, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(26, "Bad value during floating point read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"Utf16LittleEndianWithoutAMark", utf16(kClean, false),
       std::string(
           "t.trk:1:1: error: this is UTF-16 text (little-endian, without a byte-order mark): every other byte is a "
           "NUL, which no card field reads; " +
           advice(
               "convert it to ASCII or UTF-8 first (iconv -f UTF-16LE -t UTF-8 t.trk > track.txt)",
               "open it in Notepad and save it again with Save As, choosing the encoding UTF-8 (not UTF-8 with BOM)") +
           "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"Utf16BigEndianWithoutAMark", utf16(kClean, true),
       std::string(
           "t.trk:1:1: error: this is UTF-16 text (big-endian, without a byte-order mark): every other byte is a NUL, "
           "which no card field reads; " +
           advice(
               "convert it to ASCII or UTF-8 first (iconv -f UTF-16BE -t UTF-8 t.trk > track.txt)",
               "open it in Notepad and save it again with Save As, choosing the encoding UTF-8 (not UTF-8 with BOM)") +
           "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n") +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"Xz",
       std::string("\xfd"
                   "7zXZ\x00\x00\x04\xe6\xd6\xb4\x46\n",
                   13),
       std::string("t.trk:1:1: error: this is an xz-compressed file, not a track file: ") +
           advice("decompress it and give trakcsv what it holds (xz -dc t.trk > track.txt, or xz -dc t.trk | trakcsv "
                  "/dev/stdin)",
                  "open it with 7-Zip and give trakcsv the file it holds") +
           "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n" +
           quoted_report(20, "Bad value during integer read") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"LinesEndingInCrAlone",
       [] {
         // The change is made on a copy inside a lambda called on the spot, so kClean itself stays
         // whole for the cases after this one.
         std::string text = kClean;
         std::replace(text.begin(), text.end(), '\n', '\r');
         return text;
       }(),
       std::string("t.trk:1: error: the lines end in CR alone: trakcsv ends lines only at LF (or CR LF), so it reads "
                   "the whole file as one line; convert the line ends first") +
           advice(" (tr '\\r' '\\n' < t.trk > track.txt)",
                  ", in PowerShell: (Get-Content -Raw t.trk) -replace \"`r\", \"`n\" | Set-Content -NoNewline "
                  "track.txt") +
           "; trakcsv stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n" +
           quoted_report(26, "End of file") +
           "t.trk: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       2},
      {"CleanCards", kClean, kCleanSummary + "0 errors, 0 warnings, 1 note (one coordinate 0: 1)\n", 0},
      {"NotesOnRequest",
       kClean,
       "t.trk:4:67: note: the 1800 fix has longitude 0.0 and latitude 32.0: a position of 0 marks an empty slot, "
       "so the fix has no row\n" +
           kCleanSummary + "0 errors, 0 warnings, 1 note (one coordinate 0: 1)\n",
       0,
       {"--notes"}},
  };
  // The arrival cases join this table and run under the same instantiation, so their names share
  // one set with those above.
  const std::vector<CheckCase> arrival = hurdat2_arrival_cases();
  cases.insert(cases.end(), arrival.begin(), arrival.end());
  return cases;
}

// The tests of this suite run for two lists: the table of check_cases under the prefix Check and
// the HURDAT2 value cases under CheckValues, at the end of the file. A TEST_P added to it runs for
// both.
class Checks : public ::testing::TestWithParam<CheckCase> {};

// Compares the whole output, not single phrases, so a finding too many, a changed order or a
// changed count fails the case just as a wrong message does.
TEST_P(Checks, GiveExactDiagnosticsAndStatus) {
  TempDir dir;
  dir.write("t.trk", GetParam().track);
  std::vector<std::string> args = GetParam().options;
  // The name goes last, after the options, and is the one the expected texts start with.
  args.push_back("t.trk");
  const Outcome got = check(dir, args);
  // Checked before the output, so that a checker that hangs shows as such and not merely as
  // missing text.
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.out, e2e::as_received(GetParam().out));
  // Findings, even errors, go to standard output. Standard error is for a command line that cannot
  // be used, which these cases do not have.
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, GetParam().status);
}

// Without the name generator GoogleTest would number the cases, and a case inserted in the middle
// would rename those after it.
INSTANTIATE_TEST_SUITE_P(Check, Checks, ::testing::ValuesIn(check_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// How a test hands a track file to a program: by its path, through a pipe as standard
// input (/dev/stdin), or through a FIFO. Each program is handed it afresh the same way.
enum class Feed { kPath, kPipe, kFifo };

// The file's name as the program is given it.
std::string fed_name(Feed feed) {
  // The name is also what the checker prints before each finding, so prediction_of and the stream
  // tests call this again to recognise the lines. The pipe has no name of its own: the program
  // opens its standard input through /dev/stdin, as it would any file.
  switch (feed) {
    case Feed::kPath: return "t.trk";
    case Feed::kPipe: return "/dev/stdin";
    case Feed::kFifo: return "t.fifo";
  }
  return "";
}

// Runs the command (its program first) on the track file fed so, its name last.
Outcome run_fed(const TempDir &dir, std::vector<std::string> argv, const std::string &track, Feed feed) {
  // The one way in which the agreement tests start a program, so that the checker and the
  // converters it is compared with get the same bytes by the same route. The argument list is a
  // copy; options such as --keep-going stand in it already, and the name is added behind them.
  e2e::Invocation how;
  how.cwd = dir.path();
  argv.push_back(fed_name(feed));
  how.argv = argv;
  if (feed == Feed::kPath) {
    // Written again at each run, over the copy of the run before, so no run depends on what an
    // earlier program left in the directory.
    dir.write("t.trk", track);
    return e2e::run(how);
  }
  if (feed == Feed::kPipe) {
    how.stdin_pipe = track;
    return e2e::run(how);
  }
  const fs::path fifo = dir.path() / "t.fifo";
  // The same directory serves several runs in a row: checker, trakcsv, trakcsv-tidy. mkfifo fails
  // on a name that exists, so the FIFO of the run before has to go first; on the first run remove
  // finds nothing and does no harm.
  fs::remove(fifo);
  // A failure throws instead of returning an empty Outcome, which the comparisons would take for
  // the answer of a program.
  if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  // The writer must be running before the program starts. Opening a FIFO waits for the other end,
  // so writing from here and only then starting the reader would wait for ever.
  const pid_t writer = e2e::feed_fifo(fifo, track);
  Outcome got = e2e::run(how);
  // The writer is a process of its own and is waited for once the program has ended, so that none
  // is left behind between the many runs.
  e2e::wait_for(writer);
  return got;
}

// What the checker says trakcsv will do: its report, if any (the quoted lines), and the
// storms and rows it writes (from the summary).
struct Prediction {
  // The quoted lines without their indent, each with its line end. Empty means that trakcsv is
  // expected to reach the end of the file, and from that follow its empty error stream and its
  // status 0.
  std::string report;
  // Both counts start at -1, which no summary can say, so output without a summary line is told
  // apart from a file of no storms and no rows.
  long storms = -1;
  long rows = -1;
  // For a HURDAT2 file, what trakcsv-tidy does: whether it stops, and where.
  bool tidy = false;
  bool tidy_stops = false;
  std::string first_error;  // the error where it stops, as trakcsv-tidy says it
  // Every error, in order; the rows trakcsv-tidy --keep-going writes.
  std::vector<std::string> errors;
  // Where the summary has no --keep-going clause, this is the same number as rows: trakcsv-tidy
  // reads to the end and there is no storm to leave out.
  long kept_rows = -1;
  // Taken from the summary and not from the list of errors, since an error without a line number,
  // such as the one for binary data, is not in that list but does decide the status.
  bool has_errors = false;  // the summary counts an error
};

// Turns the checker's text into numbers that can be compared with real runs. Each line is tried
// against each pattern. They are anchored to the file's name at the start of the line, so the
// "after 1 storm and 8 rows" inside an error message is not taken for the summary, which has no
// line number behind the name.
Prediction prediction_of(const std::string &out, const std::string &name) {
  Prediction p;
  std::string text = out;
  // The Windows build ends its lines in CR LF. With the CR gone, the quoted report and the errors
  // compare equal to texts that have LF alone.
  if (e2e::target().windows) std::erase(text, '\r');
  // In the replacement $& stands for the match, so a backslash goes before each dot and slash:
  // t.trk becomes t\.trk. A bare dot in the patterns would match any character.
  const std::string file = std::regex_replace(name, std::regex("[./]"), "\\$&");
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    // The four blanks mark a line of the quoted report, as quoted_report writes them. The LF goes
    // back on because the line was cut before it.
    if (line.rfind("    ", 0) == 0) p.report += line.substr(4) + "\n";
    std::smatch m;
    // The summary has two shapes: "converts it: 3 storms, 30 rows;" and "stops after 1 storm and 8
    // rows;". The separator is a group of its own, the third, so the rows are in the fourth. The
    // second line above gives storms = 1 and rows = 8.
    if (std::regex_search(
            line, m,
            std::regex("^" + file + ": trakcsv (converts it: |stops after )(\\d+) storms?(,| and) (\\d+) rows?;")))
      p.storms = std::stol(m[2]), p.rows = std::stol(m[4]);
    // For "stops after 2 storms, 3 rows; --keep-going writes 1 storm, 2 rows;" the second group is
    // 2, the third 3 and the fifth 2. The storm in which trakcsv-tidy stops counts among the 2
    // storms, and its complete fixes among the 3 rows; --keep-going leaves the whole storm out, so
    // 2 rows remain.
    if (std::regex_search(
            line, m,
            std::regex("^" + file +
                       ": trakcsv-tidy (reads it: |stops after )(\\d+) storms?, (\\d+) rows?"
                       "(; --keep-going writes \\d+ storms?, (\\d+) rows?)?(, and fails for the errors)?;"))) {
      p.tidy = true;
      p.tidy_stops = m[1] == "stops after ";
      p.storms = std::stol(m[2]), p.rows = std::stol(m[3]);
      // The fifth group lies inside an optional clause and is unmatched where the summary has
      // none; converting it then would throw, so it is asked first.
      p.kept_rows = m[5].matched ? std::stol(m[5]) : p.rows;
    }
    // Matches an error that has a line, or a line and a column, after the name. The line end is
    // put back so that the entries can be joined into a text and compared with an error stream.
    if (std::regex_search(line, m, std::regex("^" + file + ":[0-9:]*: error:"))) p.errors.push_back(line + "\n");
    // The first digit must be 1 to 9, so "0 errors" does not match while "10 errors" does.
    if (std::regex_search(line, m, std::regex("^" + file + ": .*; ([1-9][0-9]*) errors?, [0-9]+ warnings?, ")))
      p.has_errors = true;
    // The first error at which reading ends. An error that trakcsv-tidy reads past, such as an id
    // used twice, lacks the words "stops here" and leaves this empty; later stops, which matter
    // for --keep-going alone, do not replace it.
    if (p.first_error.empty() && line.find("trakcsv-tidy stops here") != std::string::npos &&
        std::regex_search(line, m, std::regex("^" + file + ":[0-9:]*: error:")))
      p.first_error = line + "\n";
    start = end + 1;
  }
  return p;
}

// Where each error of a text stands: its "file:line:column" before ": error: ", a line each.
std::string error_places(const std::string &text) {
  // Keeps what stands before ": error: " and drops the message: "t.trk:5:39: error: the wind ..."
  // gives "t.trk:5:39". Warnings and notes give nothing. It serves where two programs may word the
  // same error differently but must find it in the same place.
  std::string out;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // The search runs on past this line, so a hit counts only if it lies before the line's end; a
    // later line's error would otherwise be counted here too, with the text between.
    if (const std::size_t error = text.find(": error: ", start); error < end)
      out.append(text, start, error - start).append("\n");
    start = end + 1;
  }
  return out;
}

// A HURDAT2 file: the checker's prediction against what trakcsv-tidy does with it. Its
// status is 2 wherever the checker finds an error; it says each error it reads past (in
// the checker's words, with its own clause) and, where it stops, the checker's first stop.
// With --keep-going it says every error the checker lists, each stop with what it leaves
// out, and writes the rows the checker counts for it.
void expect_tidy_agreement(const TempDir &dir, const std::string &track, Feed feed, const Prediction &predicted) {
  // The count starts at -1 to leave out the table's header line: five line ends are four rows.
  // Output without even that line gives -1, which differs from each count a summary can state, so
  // a program that wrote nothing does not pass for an empty table.
  const auto count_rows = [](const std::string &out) {
    long rows = -1;
    for (const char c : out) rows += c == '\n' ? 1 : 0;
    return rows;
  };
  // First run, without options: trakcsv-tidy ends at the first error it cannot read past. The
  // second run below takes --keep-going, and between them they check both row counts of the
  // summary.
  const Outcome got = run_fed(dir, {TRAKCSV_TIDY_BINARY}, track, feed);
  EXPECT_EQ(got.status, predicted.errors.empty() ? 0 : 2) << got.err;
  // Builds the error stream that trakcsv-tidy should have. The checker's errors are taken in order
  // up to the stop, which is the last one said; those before it were read past. Without a stop,
  // first_error is empty, equals no entry, and the loop takes them all.
  std::string said;
  for (const std::string &error : predicted.errors) {
    if (error == predicted.first_error) {
      said += error;
      break;
    }
    // An error read past carries a clause of trakcsv-tidy's own. It goes before the line end,
    // which is the entry's last byte, hence size - 1, and brings a new line end with it.
    said += error.substr(0, error.size() - 1) + "; trakcsv-tidy writes it and ends with status 2\n";
  }
  // trakcsv-tidy here is the build beside the tests: where the checker is the Windows build,
  // its remedies are Windows's, and the errors are compared where they stand.
  if (e2e::target().windows)
    EXPECT_EQ(error_places(got.err), error_places(said));
  else
    EXPECT_EQ(got.err, said);
  // The rows before the stop are written even though the status is 2, and the checker must have
  // counted just those.
  EXPECT_EQ(count_rows(got.out), predicted.rows);

  // With --keep-going the status is still 2 if there was an error: a storm left out is a loss,
  // even though the rest of the file is written.
  const Outcome kept = run_fed(dir, {TRAKCSV_TIDY_BINARY, "--keep-going"}, track, feed);
  EXPECT_EQ(kept.status, predicted.errors.empty() ? 0 : 2) << kept.err;
  // Each error where it stands, its message up to the clause that says what trakcsv-tidy does.
  const auto messages = [](const std::string &text) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      out.push_back(line.substr(0, line.rfind("; trakcsv-tidy")));
      start = end + 1;
    }
    return out;
  };
  // No error is left out here, unlike in the first run: with --keep-going reading goes on after a
  // stop, so the list must match to its end.
  std::string errors;
  for (const std::string &error : predicted.errors) errors += error;
  if (e2e::target().windows)
    EXPECT_EQ(error_places(kept.err), error_places(errors));
  else
    EXPECT_EQ(messages(kept.err), messages(errors));
  EXPECT_EQ(count_rows(kept.out), predicted.kept_rows);
}

// The checker's prediction for a track file against what trakcsv does with it: the report
// the checker quotes is trakcsv's error stream, the status follows, and the storms and rows
// it predicts are those trakcsv writes. trakcsv here is the build beside the tests, the
// reference on every host. Each program is handed the file the same way.
void expect_agreement(const std::string &track, Feed feed = Feed::kPath) {
  // Runs the checker, reads its prediction, then runs the program the prediction is about and
  // compares. A HURDAT2 file goes to the comparison with trakcsv-tidy. A card file is compared
  // with trakcsv first and then with trakcsv-tidy, whose status and error places must agree with
  // the checker too.
  TempDir dir;
  const Outcome checked = run_fed(dir, e2e::command({}, checker_binary()), track, feed);
  const Prediction predicted = prediction_of(checked.out, fed_name(feed));
  // An ASSERT leaves the function at once. Without a summary there is nothing to compare, and the
  // -1 counts would only bring a row of misleading failures.
  ASSERT_GE(predicted.storms, 0) << "no summary";
  if (predicted.tidy) return expect_tidy_agreement(dir, track, feed, predicted);

  const Outcome got = run_fed(dir, {TRAKCSV_BINARY}, track, feed);
  // The whole error stream is compared. Where no stop is predicted the report is empty, and so the
  // stream must be empty too.
  EXPECT_EQ(got.err, predicted.report);
  EXPECT_EQ(got.status, predicted.report.empty() ? 0 : 2);
  // trakcsv ends each storm with a line of a single blank. Counting those lines gives the storms
  // even where one has no rows: kClean with 14 empty lines after it has 4 such lines and 30 rows.
  long separators = 0, rows = 0;
  for (std::size_t start = e2e::kHeaderLine.size(); start < got.out.size();) {
    const std::size_t end = got.out.find('\n', start);
    // The compare is of the whole line, so a row that merely starts with a blank counts as a row.
    if (got.out.compare(start, end - start, " ") == 0)
      ++separators;
    else
      ++rows;
    start = end + 1;
  }
  EXPECT_EQ(separators, predicted.storms);
  EXPECT_EQ(rows, predicted.rows);
  // trakcsv-tidy reads the cards as trakcsv does, and fails wherever the checker finds an
  // error; where trakcsv reads to the end, it says each error where the checker does.
  const Outcome tidy = run_fed(dir, {TRAKCSV_TIDY_BINARY}, track, feed);
  // The status follows the summary's count and not the report. A file that trakcsv converts
  // without complaint can still hold an error, such as a storm lost because its trailer card is
  // missing, and trakcsv-tidy must then fail.
  EXPECT_EQ(tidy.status, predicted.has_errors ? 2 : 0) << tidy.err;
  // Where trakcsv stops, the comparison of places ends here: the status has been checked, and the
  // places below are for files read to their end.
  if (!predicted.report.empty()) return;
  std::string said = tidy.err;
  if (e2e::target().windows) std::erase(said, '\r');
  // The errors are joined in the order the checker gave them, and only their places are compared,
  // since trakcsv-tidy ends its messages in its own words.
  EXPECT_EQ(error_places(said), error_places(std::string(predicted.errors.empty() ? "" : [&] {
              std::string all;
              for (const std::string &e : predicted.errors) all += e;
              return all;
            }())));
}

// Every case of the table, damaged or not.
TEST_P(Checks, AgreeWithWhatTrakcsvDoes) { expect_agreement(GetParam().track); }

// The regression inputs the fuzzer found or that were made to show a fault.
TEST(CheckRegressionInputs, AgreeWithWhatTrakcsvDoes) {
  // The files are found at run time, so an input dropped into the folder is tested without a
  // change here. They may be of any kind, card or HURDAT2 or neither; expect_agreement chooses the
  // comparison from the checker's own summary. The trace names the file, as the loop has no case
  // names.
  for (const auto &input : fs::directory_iterator(fs::path(TRAKCSV_SOURCE_DIR) / "fuzz" / "corpus")) {
    SCOPED_TRACE(input.path().filename().string());
    expect_agreement(e2e::read_file(input.path()));
  }
}

// A small HURDAT2 file damaged every way a line can be: each line deleted, doubled or
// re-saved by a spreadsheet, the file cut after each stretch of bytes, bytes overwritten
// with a letter, a comma and a blank. On each, the checker's prediction is what
// trakcsv-tidy does.
TEST(CheckHurdat2Damaged, AgreesWithWhatTrakcsvTidyDoes) {
  // Starts from the storms with findings, not from clean ones, so the damage also meets lines that
  // already have a warning or an error, storms with the same id and lines in a spreadsheet's form.
  const std::string text = kHurdat2Findings;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  // Puts the lines together with one of them changed. skip leaves a line out; twice doubles a
  // line, or, with squeeze, takes the blanks after its commas away instead. An index equal to the
  // number of lines matches none, and the calls below pass it for the part they do not want.
  const auto joined = [&](std::size_t skip, std::size_t twice, bool squeeze) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == skip) continue;
      std::string line = lines[i];
      // ", -999, -999" becomes ",-999,-999": the commas leave their columns, and the line can be
      // read by its fields alone.
      if (squeeze && i == twice) line = std::regex_replace(line, std::regex(", +"), ",");
      out += line;
      if (!squeeze && i == twice) out += line;
    }
    return out;
  };
  std::vector<std::string> damaged;
  // Three copies for each of the nine lines, header lines among them: 27 in all. A header line
  // deleted leaves its data lines to the storm before; one doubled makes a storm without its data
  // lines.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    damaged.push_back(joined(i, lines.size(), false));
    damaged.push_back(joined(lines.size(), i, false));
    damaged.push_back(joined(lines.size(), i, true));
  }
  // Cuts at bytes 5, 34, 63 and so on. The cut file has no line end after the cut, unless the cut
  // happens to fall just behind one.
  for (std::size_t cut = 5; cut < text.size(); cut += 29) damaged.push_back(text.substr(0, cut));
  // Every field's place is met by one damage or another: the steps are prime to the columns.
  for (std::size_t at = 3; at < text.size(); at += 23)
    for (const char c : {'x', ',', ' '}) damaged.push_back(text.substr(0, at) + c + text.substr(at + 1));
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    // The trace holds the whole damaged text, so a failing copy can be saved and run by hand
    // without working out how it was made.
    SCOPED_TRACE("damaged copy " + std::to_string(k) + ":\n" + damaged[k]);
    expect_agreement(damaged[k]);
  }
}

// The clean cards damaged as hand edits and downloads damage them: each line deleted,
// doubled, cut short or blanked, the file cut every few bytes. On each, trakcsv-tidy fails
// exactly where the checker finds an error.
TEST(CheckCardsDamaged, AgreeWithWhatTrakcsvAndTrakcsvTidyDo) {
  // The 14 lines of kClean, each with its line end. The code below relies on that end being there:
  // it takes size() - 1 for the number of columns.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < kClean.size();) {
    const std::size_t end = kClean.find('\n', start);
    lines.push_back(kClean.substr(start, end + 1 - start));
    start = end + 1;
  }
  std::vector<std::string> damaged;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The four damages of line i are built side by side in one pass over the lines; the other
    // lines go into each copy unchanged. With 14 lines that is 56 copies, before the cuts are
    // added.
    std::string deleted, doubled, cut, blank;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      deleted += j == i ? "" : lines[j];
      doubled += j == i ? lines[j] + lines[j] : lines[j];
      // Keeps at most 30 columns and puts the line end back. For a daily card that is inside the
      // second fix, so the reading has to take the rest from the next line. A line of 30 columns
      // or fewer, such as the trailer card "00008 HR", comes out whole.
      cut += j == i ? lines[j].substr(0, std::min<std::size_t>(lines[j].size() - 1, 30)) + "\n" : lines[j];
      // Blanks to the full width of the line: the line stays and so do the line numbers after it,
      // unlike in the deleted copy.
      blank += j == i ? std::string(lines[j].size() - 1, ' ') + "\n" : lines[j];
    }
    damaged.insert(damaged.end(), {deleted, doubled, cut, blank});
  }
  // Steps of 11 bytes bring cuts inside header, daily and trailer cards. Some of them trakcsv
  // takes for a normal end, and there the checker alone says that something is missing.
  for (std::size_t cut = 3; cut < kClean.size(); cut += 11) damaged.push_back(kClean.substr(0, cut));
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    SCOPED_TRACE("damaged copy " + std::to_string(k) + ":\n" + damaged[k]);
    expect_agreement(damaged[k]);
  }
}

// No cut line is read: a file of a storm of 120-column lines and two of 125, cut at every
// byte of its last three lines (the file ending there, or a line end after the cut), and a
// line inside the first storm cut at every column (then the rest of the file, with or
// without a line end between, which runs the cut line into the next). trakcsv-tidy says an error at the cut's line, or
// writes the whole file's rows of the storms before the cut, where it falls between two storms; the checker finds an
// error exactly where trakcsv-tidy does.
TEST(CheckHurdat2Cut, EveryCutIsStoppedOrFallsBetweenStorms) {
  // Three storms: the pair, and its second storm again as CP031957. The new id matters, since two
  // storms of one id are an error in themselves and would hide what the cut does. The header lines
  // are 1, 4 and 7.
  const std::string file =
      kPacificPair + pair_with("CP021957", "CP031957", kPacificPair.substr(kPacificPair.find("CP")));
  TempDir dir;
  dir.write("whole.txt", file);
  // The table of the undamaged file. The output for a cut between storms must be the beginning of
  // it, byte for byte.
  const std::string whole = run_fed(dir, {TRAKCSV_TIDY_BINARY}, file, Feed::kPath).out;
  // The line of each byte, and where each storm ends.
  const auto line_of = [&](std::size_t at) {
    return 1 + std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  };
  // The offsets at which a header line of the next storm begins, and the end of the file. A cut at
  // one of them leaves whole storms alone and must be read without an error.
  const std::size_t storm_ends[] = {file.find("CP02"), file.find("CP03"), file.size()};
  // cut is the damaged text, at the offset in the undamaged file where it was made, and between
  // tells whether whole storms are left. The caller decides that from the layout, not from what
  // the programs say, so both can be wrong together and still be caught.
  const auto check_cut = [&](const std::string &cut, std::size_t at, bool between) {
    SCOPED_TRACE("cut at byte " + std::to_string(at) + ":\n" + cut);
    const Outcome got = run_fed(dir, {TRAKCSV_TIDY_BINARY}, cut, Feed::kPath);
    const Outcome checked = run_fed(dir, e2e::command({}, checker_binary()), cut, Feed::kPath);
    // The checker's status 2 means an error, and trakcsv-tidy must fail in the same cases. The
    // comparison is of two truths, so a checker that ends with 1 for warnings agrees with a
    // trakcsv-tidy that ends with 0.
    EXPECT_EQ(checked.status == 2, got.status != 0) << checked.out;
    if (between) {
      EXPECT_EQ(got.status, 0) << got.err;
      // As the output has no summary, its own length says how much of the whole table to compare:
      // the rows of the storms that are left, and no changed byte among them.
      EXPECT_EQ(whole.substr(0, got.out.size()), got.out);
      return;
    }
    EXPECT_EQ(got.status, 2);
    std::smatch m;
    // Takes the line number of the first error. An ASSERT, because without a match there is no
    // number to convert below.
    ASSERT_TRUE(std::regex_search(got.err, m, std::regex("^t\\.trk:(\\d+)"))) << got.err;
    // A cut at a line's end leaves it whole: the line due after it is missing.
    EXPECT_EQ(std::stol(m[1]), line_of(at) + (at < file.size() && file[at] == '\n' ? 1 : 0)) << got.err;
  };
  // The last storm is a header line of 37 columns and two data lines of 125, with their line ends
  // 38 + 126 + 126 bytes. One byte less is the LF that closes the storm before, so the sweep
  // starts just before that line end and goes to the undamaged file itself.
  for (std::size_t at = file.size() - 1 - 126 - 126 - 38; at <= file.size(); ++at) {
    const bool at_storm_end = std::find(std::begin(storm_ends), std::end(storm_ends), at) != std::end(storm_ends);
    // A cut just before a storm's last line end leaves that line whole.
    const bool whole_line = std::find(std::begin(storm_ends), std::end(storm_ends), at + 1) != std::end(storm_ends);
    check_cut(file.substr(0, at), at, at_storm_end || whole_line);
    // At the very end a further LF would cut nothing and only add an empty line, so that form is
    // left out. At a storm's end it adds an empty line as well, which trakcsv-tidy reads without
    // an error.
    if (at < file.size()) check_cut(file.substr(0, at) + "\n", at, at_storm_end || whole_line);
  }
  const std::size_t inside = file.find("19490611, 0000");
  // Without its line end, the line cut runs on into the next (at column 0 it is gone).
  const std::string rest = file.substr(inside + 121);
  for (std::size_t column = 0; column < 120; ++column) {
    check_cut(file.substr(0, inside + column) + "\n" + rest, inside + column, false);
    if (column > 0) check_cut(file.substr(0, inside + column) + rest, inside + column, false);
  }
}

// ---------------------------------------------------------------------------------
// Streams: a pipe and a FIFO give their bytes once. The checker reads them once, says what
// it says of the file itself, and predicts what trakcsv and trakcsv-tidy do on the stream.

struct StreamCase {
  // One input of the stream tests. Either file names an archive, which is read when the test runs
  // and may be absent, or file is null and track holds the text itself.
  const char *name;
  const char *file;  // in the shared data; none for a track of its own
  std::string track;
};

void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

// The list is built when the suite is registered, so it names the large archives but does not read
// them: a missing one skips its case and leaves the others running. The half of the HURDAT2 text
// ends inside a line, for an error that must come out the same on a stream.
std::vector<StreamCase> stream_cases() {
  return {
      {"Sample", nullptr, e2e::read_file(fs::path(TRAKCSV_SOURCE_DIR) / "examples" / "sample.trk")},
      {"Hurdat2", nullptr, kHurdat2Findings},
      {"Hurdat2Cut", nullptr, kHurdat2Findings.substr(0, kHurdat2Findings.size() / 2)},
      {"CardArchive", "hurdat-atl-1851-2010.txt", ""},
      {"AtlanticHurdat2", "hurdat2-atl-1851-2025-reconstructed.txt", ""},
  };
}

// The text with every occurrence of one name replaced by another.
std::string renamed(std::string text, const std::string &from, const std::string &to) {
  // The search goes on behind the text just put in, so a new name that contains the old one is not
  // replaced again. from must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class CheckStreams : public ::testing::TestWithParam<StreamCase> {};

// The run on the file by its path is the measure. On each kind of stream the checker must give the
// same text and status, and then its prediction must hold for the converters fed in the same way.
// expect_agreement runs the checker again for that, as a stream cannot be read twice.
TEST_P(CheckStreams, AreCheckedAsTheFileAndPredictWhatTheProgramsDo) {
  E2E_POSIX_ONLY("Windows has no /dev/stdin and no FIFOs");
  std::string track = GetParam().track;
  if (GetParam().file != nullptr) {
    const fs::path data = fs::path(TRAKCSV_SHARED_DATA) / GetParam().file;
    if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
    track = e2e::read_file(data);
  }
  TempDir dir;
  const Outcome by_path = run_fed(dir, e2e::command({}, checker_binary()), track, Feed::kPath);
  for (const Feed feed : {Feed::kPipe, Feed::kFifo}) {
    SCOPED_TRACE(fed_name(feed));
    const Outcome got = run_fed(dir, e2e::command({}, checker_binary()), track, feed);
    // The colon belongs to both names, so the name is replaced where it opens a finding or the
    // summary and not where it stands in running text. What is left must equal the output for the
    // file, places and counts included.
    EXPECT_EQ(renamed(got.out, fed_name(feed) + ":", "t.trk:"), by_path.out);
    EXPECT_EQ(got.status, by_path.status);
    expect_agreement(track, feed);
  }
}

INSTANTIATE_TEST_SUITE_P(Check, CheckStreams, ::testing::ValuesIn(stream_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// The Atlantic archive: no error and no warning, and the documented count of each note.

TEST(CheckRealData, AtlanticArchiveHasOnlyItsConventions) {
  // The counts add up: 26460 + 11 + 25 + 2 = 26498 notes. They are conventions of the archive, so
  // the status is 0. A new check that raises a warning on the published cards shows here first.
  const fs::path data = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
  TempDir dir;
  // A link spares a copy of the archive and gives it the short name that the expected text has. It
  // needs the absolute path: a relative one would be looked up from the temporary directory.
  fs::create_symlink(fs::absolute(data), dir.path() / "hurdat.txt");
  const Outcome got = check(dir, {"hurdat.txt"});
  EXPECT_EQ(got.out, e2e::as_received("hurdat.txt: trakcsv converts it: 1446 storms, 41286 rows; 0 errors, 0 warnings, "
                                      "26498 notes (pressure 0: 26460, stage flag D: 11, longitude past 180: 25, "
                                      "one coordinate 0: 2)\n"));
  EXPECT_EQ(got.status, 0);
}

// The published HURDAT2 files: no error, the warnings each holds, the count of each note.
TEST(CheckRealData, Hurdat2FilesHaveTheirFindings) {
  // name is the file in the shared data, link the short name it gets in the temporary directory,
  // which the checker then prints.
  struct File {
    const char *name;
    const char *link;
    std::string out;
    int status;
  };
  // The texts list each warning with its line, so they hold for these very files. In the Pacific
  // file six winds off the steps of 5, one set of radii and one pressure of 0 make the 8 warnings;
  // in both files the notes in brackets add up to the total before them.
  const File files[] = {
      {"hurdat2-nepac-1949-2024-031725.txt", "pacific.txt",
       "pacific.txt: note: this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads only "
       "the card layout\n"
       "pacific.txt:1123:39: warning: the wind of the fix of CP011957 is 93 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:12422:39: warning: the wind of the fix of EP091988 is 67 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:12423:39: warning: the wind of the fix of EP091988 is 84 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:12428:39: warning: the wind of the fix of EP091988 is 84 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:12429:39: warning: the wind of the fix of EP091988 is 84 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:12430:39: warning: the wind of the fix of EP091988 is 77 kt, not a multiple of 5 as "
       "the layout's winds are\n"
       "pacific.txt:21705:62: warning: the wind radii of the fix of CP012006 in the SW quadrant are 15, "
       "20 and 5 nmi for 34, 50 and 64 kt: a stronger wind reaches no farther than a weaker one\n"
       "pacific.txt:32576:44: warning: the pressure of the fix of CP012024 is 0, the card layout's "
       "unknown; HURDAT2's is -999, and trakcsv-tidy writes an empty field for either\n"
       "pacific.txt: trakcsv-tidy reads it: 1242 storms, 31539 rows; 0 errors, 8 warnings, 62698 notes "
       "(pressure -999: 12794, radii -999: 19744, radius of maximum wind unknown: 29526, longitude E: "
       "633, name not right-aligned: 1)\n",
       1},
      {"hurdat2-atl-1851-2025-reconstructed.txt", "atlantic.txt",
       "atlantic.txt: note: this is a HURDAT2 file, checked as trakcsv-tidy reads it; trakcsv reads "
       "only the card layout\n"
       "atlantic.txt:45555:68: warning: the wind radii of the fix of AL062004 in the NW quadrant are 0, "
       "25 and 0 nmi for 34, 50 and 64 kt: a stronger wind reaches no farther than a weaker one\n"
       "atlantic.txt: trakcsv-tidy reads it: 2004 storms, 55605 rows; 0 errors, 1 warning, 127575 notes "
       "(wind -99: 57, pressure -999: 30946, radii -999: 43800, radius of maximum wind unknown: 52643, "
       "longitude E: 129)\n",
       1},
  };
  for (const File &file : files) {
    const fs::path data = fs::path(TRAKCSV_SHARED_DATA) / file.name;
    // The skip ends the whole test and not just this turn of the loop, so both files must be there
    // for it to run to its end.
    if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
    TempDir dir;
    fs::create_symlink(fs::absolute(data), dir.path() / file.link);
    const Outcome got = check(dir, {file.link});
    EXPECT_EQ(got.out, e2e::as_received(file.out));
    EXPECT_EQ(got.status, file.status);
  }
}

// The archive damaged as downloads and hand edits damage it: each is an error at the first
// card the reading takes wrongly (or at the cut), with what trakcsv writes instead, and the
// echoes on the cards after it left out.
struct ArchiveDamage {
  // A damage and the text the checker gives for it. The names are made into test names, as for the
  // other suites.
  const char *name;
  // A plain function pointer, so the lambdas in the table must not capture anything. It is called
  // when the test runs: the archive may be absent when the table is built.
  std::string (*damage)(const std::string &archive);
  std::string out;  // with hurdat.txt as the file's name
};

void PrintTo(const ArchiveDamage &c, std::ostream *os) { *os << c.name; }

// The archive's lines from first to last (from 1), and the rest from after last on.
std::string archive_lines(const std::string &all, int first, int last) {
  std::size_t start = 0;
  for (int l = 1; l < first; ++l) start = all.find('\n', start) + 1;
  std::size_t end = start;
  for (int l = first; l <= last && end != std::string::npos; ++l) end = all.find('\n', end) + 1;
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The same counts as for the undamaged archive: damage round LEE's cards neither takes a note away
// nor adds one. The cut download has counts of its own, since the storms it loses had some.
const std::string kArchiveNotes =
    "26498 notes (pressure 0: 26460, stage flag D: 11, longitude past 180: 25, one coordinate 0: 2)\n";
// Shared by the two cases that lose LEE by name. The archive's 1446 storms lose LEE and gain 4
// that do not exist, which makes 1449, and 41286 rows less LEE's 26 are 41260. The 8 cards make 4
// storms because a card read as a header card with day count 0 takes just the next card as its
// trailer card.
const std::string kLeeLost =
    "LEE and its 26 fixes are lost, and the 8 cards after it, to line 13166, become 4 storms that do not exist, with "
    "0 rows (17 findings that follow from it left out); the reading is back in step at line 13167\n"
    "hurdat.txt: trakcsv converts it: 1449 storms, 41260 rows; 1 error, 0 warnings, ";

std::vector<ArchiveDamage> archive_damage() {
  // Line 13158 is KATRINA's trailer card (2005), 13159 LEE's header card.
  return {
      {"TrailerCardDeleted",
       [](const std::string &a) { return archive_lines(a, 1, 13157) + archive_lines(a, 13159, 14036); },
       "hurdat.txt:13158:1: error: line 13158 is the header card of a storm (LEE, 08/28/2005), read as the trailer "
       "card of storm 1360 (KATRINA, header card at line 13148): that storm's trailer card is missing; " +
           kLeeLost + kArchiveNotes},
      {"TrailerCardJoinedToTheNextHeaderCard",
       [](const std::string &a) {
         std::string lines = archive_lines(a, 1, 13158);
         // Takes off the line end of KATRINA's trailer card, and LEE's header card then goes on in
         // the same line. The trailer card fills 28 columns, so the header card starts in column
         // 29, as the message says.
         lines.pop_back();
         return lines + archive_lines(a, 13159, 14036);
       },
       "hurdat.txt:13158:1: error: line 13158 holds the trailer card of storm 1360 (KATRINA, header card at line "
       "13148) and, from column 29, the header card of a storm (LEE, 08/28/2005): trakcsv reads the line as the "
       "trailer card alone; " +
           kLeeLost + kArchiveNotes},
      {"HeaderCardDeleted",
       [](const std::string &a) { return archive_lines(a, 1, 13158) + archive_lines(a, 13160, 14036); },
       "hurdat.txt:13159:1: error: line 13159 is a daily card (08/28), read as the header card of storm 1361: the "
       "header card of its storm is missing; 26 fixes are lost, and the 8 cards from here to line 13166 become 4 "
       "storms that do not exist, with 0 rows (17 findings that follow from it left out); the reading is back in "
       "step at line 13167\n"
       "hurdat.txt: trakcsv converts it: 1449 storms, 41260 rows; 1 error, 0 warnings, " +
           kArchiveNotes},
      {"DownloadCutInsideAHeaderCard",
       [](const std::string &a) { return archive_lines(a, 1, 12500) + archive_lines(a, 12501, 12501).substr(0, 30); },
       "hurdat.txt:12501:1: error: the file ends inside a header card (1 line from here): the file is cut short, as "
       "by a download that did not finish; trakcsv drops what it read of the card and ends normally, after 1301 "
       "storms, so the storm it begins and any after it are missing\n"
       "hurdat.txt: trakcsv converts it: 1301 storms, 36741 rows; 1 error, 0 warnings, 26490 notes (pressure 0: "
       "26460, stage flag D: 11, longitude past 180: 18, one coordinate 0: 1)\n"},
  };
}

class ArchiveDamaged : public ::testing::TestWithParam<ArchiveDamage> {};

// Checks both sides: the checker must end with status 2 on each damage, and trakcsv must convert
// the same file with status 0. The second half is what makes the first worth having. If trakcsv
// came to stop on one of these files, the expected text, which says that it converts it, would no
// longer be true.
TEST_P(ArchiveDamaged, IsAnErrorAtTheFirstWrongCard) {
  const fs::path data = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
  const std::string track = GetParam().damage(e2e::read_file(data));
  TempDir dir;
  dir.write("hurdat.txt", track);
  const Outcome got = check(dir, {"hurdat.txt"});
  EXPECT_EQ(got.out, e2e::as_received(GetParam().out));
  EXPECT_EQ(got.status, 2);
  e2e::Invocation how;
  how.argv = {TRAKCSV_BINARY, "hurdat.txt"};
  how.cwd = dir.path();
  EXPECT_EQ(e2e::run(how).status, 0) << "trakcsv converts every one of these without a word";
}

INSTANTIATE_TEST_SUITE_P(Check, ArchiveDamaged, ::testing::ValuesIn(archive_damage()),
                         [](const auto &info) { return std::string(info.param.name); });

// The bundled sample has warnings on purpose (a damaged latitude, H flags), none of them an
// error: the README's gate passes it to trakcsv.
TEST(CheckSample, PassesTheGateWithWarningsOnly) {
  // Status 1 says warnings without an error; the search for "error:" makes sure that the text
  // agrees with the status. The sample is given whole here, with the lines before kClean that hold
  // the warnings.
  TempDir dir;
  dir.write("sample.trk", e2e::read_file(fs::path(TRAKCSV_SOURCE_DIR) / "examples" / "sample.trk"));
  const Outcome got = check(dir, {"sample.trk"});
  EXPECT_EQ(got.status, 1) << got.out;
  EXPECT_EQ(got.out.find("error:"), std::string::npos) << got.out;
}

// ---------------------------------------------------------------------------------
// Input that is no track file at all, and the command line

struct BadInputCase {
  // Unlike CheckCase this gives the full argument list and an expected error stream, since several
  // of the cases fail before a file is looked at.
  const char *name;
  std::vector<std::string> args;
  std::string out;
  // A command line that cannot be used is reported here and leaves out empty. A file that cannot
  // be opened is a finding like others and goes to out.
  std::string err;
  int status;
};

void PrintTo(const BadInputCase &c, std::ostream *os) { *os << c.name; }

// Bytes of no kind, the same in every run.
std::string binary_junk() {
  // A linear congruential generator with a fixed start; the unsigned arithmetic wraps, which is
  // well defined. Bits 16 to 23 are taken because the lowest bits of such a generator repeat after
  // a few steps. The expected message names byte 2, so changing the start value or the constants
  // may change that text.
  std::string junk;
  unsigned state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    junk += static_cast<char>(state >> 16);
  }
  return junk;
}

const std::string kTryHelp = "Try 'trakcsv-check --help' for more information.\n";

// The names a.trk and b.trk belong to no file: the options and the number of files are judged
// first, so no message about opening them appears. After "--" the word "--notes" is a file name,
// and the error is then that of a missing file. An error in opening has status 2 although trakcsv
// itself ends with 0 there.
std::vector<BadInputCase> bad_input_cases() {
  return {
      {"MissingFile",
       {"missing.trk"},
       "missing.trk: error: cannot open the file: No such file or directory; trakcsv writes its line \" cannot open "
       "track file\" and the name on standard output, with status 0\nmissing.trk: trakcsv cannot open it; 1 error, 0 "
       "warnings, 0 notes\n",
       "",
       2},
      {"Directory",
       {"adir"},
       "adir: error: cannot open the file: " +
           std::string(e2e::target().windows ? "Permission denied" : "Is a directory") +
           "; trakcsv writes its line \" cannot open track file\" and the name on standard output, with status "
           "0\nadir: trakcsv cannot open it; 1 error, 0 warnings, 0 notes\n",
       "",
       2},
      {"BinaryJunk",
       {"junk.bin"},
       "junk.bin: error: the file holds binary data, not the text of a track file: a control byte at byte 2; trakcsv "
       "stops at line 1, after 0 storms and 0 rows, with status 2 and the report:\n" +
           quoted_report(20, "Bad value during integer read") +
           "junk.bin: trakcsv stops after 0 storms and 0 rows; 1 error, 0 warnings, 0 notes\n",
       "",
       2},
      {"NoArgument", {}, "", "trakcsv-check: no track file given\n" + kTryHelp, 2},
      {"TwoFiles", {"a.trk", "b.trk"}, "", "trakcsv-check: one track file only; also given: b.trk\n" + kTryHelp, 2},
      {"UnknownOption", {"--fast", "a.trk"}, "", "trakcsv-check: unknown option --fast\n" + kTryHelp, 2},
      // Options may follow the file, as GNU programs take them, up to "--".
      {"UnknownOptionAfterTheFile", {"a.trk", "--fast"}, "", "trakcsv-check: unknown option --fast\n" + kTryHelp, 2},
      {"DoubleDashEndsTheOptions",
       {"--", "--notes"},
       "--notes: error: cannot open the file: No such file or directory; trakcsv writes its line \" cannot open "
       "track file\" and the name on standard output, with status 0\n--notes: trakcsv cannot open it; 1 error, 0 "
       "warnings, 0 notes\n",
       "",
       2},
      {"Version", {"--version"}, "trakcsv-check " TRAKCSV_VERSION "\n", "", 0},
  };
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Each case gets the directory and the junk file, whether it uses them or not, so the table alone
// says what a case is about. Both streams are compared whole, which also shows output that went to
// the wrong one.
TEST_P(BadInput, GetsAClearMessageAndNoCrash) {
  TempDir dir;
  fs::create_directory(dir.path() / "adir");
  dir.write("junk.bin", binary_junk());
  const Outcome got = check(dir, GetParam().args);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.out, e2e::as_received(GetParam().out));
  EXPECT_EQ(got.err, e2e::as_received(GetParam().err));
  EXPECT_EQ(got.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Check, BadInput, ::testing::ValuesIn(bad_input_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Looks for the usage line and the meaning of the status, the parts that a script's author depends
// on; the rest of the help may be reworded without a change here.
TEST(CheckHelp, SaysHowToUseItAndWhatTheStatusMeans) {
  TempDir dir;
  const Outcome got = check(dir, {"--help"});
  EXPECT_EQ(got.status, 0);
  EXPECT_NE(got.out.find("usage: trakcsv-check [--notes] TRACKFILE"), std::string::npos);
  EXPECT_NE(got.out.find("Exit status: 0 nothing to warn about, 1 warnings only, 2 trakcsv"), std::string::npos);
}

// A header card whose line goes on for 100 MB: trakcsv skips the rest of the line, and so
// the checker follows it there without holding it.
TEST(CheckHugeLine, HundredMegabyteLineIsFollowedWithoutHoldingIt) {
  E2E_POSIX_ONLY("a 100 MB file under Wine takes longer than the case's time limit");
  TempDir dir;
  std::string track = sample_lines(9, 9);
  // The line end goes, so that the blanks added next lengthen the header card's own line instead
  // of making a new one.
  track.pop_back();
  // 100u << 20 is 104,857,600 blanks behind the card's last field. The line end after them is the
  // one at which trakcsv must find itself again to read the daily cards.
  track += std::string(100u << 20, ' ') + "\n" + sample_lines(10, 12);
  dir.write("t.trk", track);
  track.clear();
  const Outcome got = check(dir, {"t.trk"});
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.out, "t.trk: trakcsv converts it: 1 storm, 7 rows; 0 errors, 0 warnings, 0 notes\n");
  EXPECT_EQ(got.status, 0);
}

// ---------------------------------------------------------------------------------
// The checker's names for the fields stand where the converter's formats read them: a card
// whose only non-blank field is the one named gives that item alone.

using FieldColumns = LayerStateTest;

// Writes sevens over the columns that the checker's tables give for a field, lets the converter's
// own reading take the card, and looks at which item came out. If a field is moved in one place
// and not in the other, it comes out in a different item, in two, or with the wrong value.
TEST_F(FieldColumns, NameTheFieldsTheConverterReads) {
  static StormHeader header;
  static ObservationTable table;
  // A header card is 45 columns here, up to the end of the name field. The record is reset before
  // each read, so a value from the field before cannot count again.
  for (const card_field &f : header_fields) {
    std::string card(45, ' ');
    card.replace(static_cast<std::size_t>(f.column) - 1, static_cast<std::size_t>(f.width),
                 static_cast<std::size_t>(f.width), '7');
    open_input(card + "\n");
    header = StormHeader{};
    read_header_card(header, END_BRANCH | ERROR_BRANCH);
    // Asserted before the values are looked at: a read that failed would leave zeros, and the
    // count below would blame the field's place.
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK) << f.name;
    // The name counts as one item, and only if its first and its tenth letter are both 7: a name
    // field that the table gives too narrow, or one column off, counts as none and fails.
    const int values[] = {header.month,        header.day,
                          header.year,         header.day_count,
                          header.storm_number, header.name[0] == '7' && header.name[9] == '7' ? 7 : 0};
    int nonzero = 0;
    for (const int v : values) nonzero += v != 0 ? 1 : 0;
    EXPECT_EQ(nonzero, 1) << f.name;
    // The input must be closed before the next turn opens a new card.
    close_units();
  }
  // A daily card has 22 items: month and day, then four slots of five fields each, 2 + 4 * 5.
  for (int item = 1; item <= 22; ++item) {
    int slot;
    // Also sets the slot: below 0 for the month and the day, which belong to the whole card, and 0
    // to 3 for the fixes. The table's rows count from 1, so slot 2 is row 3.
    const card_field *f = field_of_item(DAILY_CARD, item, &slot);
    ASSERT_NE(f, nullptr);
    std::string card(79, ' ');
    card.replace(static_cast<std::size_t>(first_column(*f, slot)) - 1, static_cast<std::size_t>(f->width),
                 static_cast<std::size_t>(f->width), '7');
    open_input(card + "\n");
    table = ObservationTable{};
    read_daily_card(header, table, 1, END_BRANCH | ERROR_BRANCH);
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK) << f->name;
    // The date is looked up in the first of the card's rows alone; counted in all four it would
    // not come out as one item.
    int nonzero = table(1).month != 0 ? 1 : 0;
    nonzero += table(1).day != 0 ? 1 : 0;
    for (int s = 1; s <= 4; ++s) {
      const Observation &o = table(s);
      nonzero +=
          (o.stage_flag == '7') + (o.latitude != 0.0f) + (o.longitude != 0.0f) + (o.wind != 0) + (o.pressure != 0);
    }
    EXPECT_EQ(nonzero, 1) << f->name << " of slot " << slot;
    const Observation &o = table(slot < 0 ? 1 : slot + 1);
    // One non-zero item could still be the wrong one or have lost a digit, so the value is checked
    // as well. With the whole width filled, the month or day is 77, the latitude 77.7 and the
    // longitude 777.7 through the implied decimal, the wind 777 and the pressure 7777. A field one
    // column short would give a smaller number.
    const bool in_its_place = slot < 0                                    ? (item == 1 ? o.month : o.day) == 77
                              : std::string_view(f->name) == "stage flag" ? o.stage_flag == '7'
                              : std::string_view(f->name) == "latitude"   ? o.latitude == 77.7f
                              : std::string_view(f->name) == "longitude"  ? o.longitude == 777.7f
                              : std::string_view(f->name) == "wind"       ? o.wind == 777
                                                                          : o.pressure == 7777;
    EXPECT_TRUE(in_its_place) << f->name << " of slot " << slot;
    close_units();
  }
}

// What a line is by its columns, whatever the reading takes it for.
TEST(CardShape, TellsCardsByTheirDatesAndFlags) {
  // kind is what the line is taken for, and shift how many columns its date stands to the right of
  // its place, negative for the left.
  struct Case {
    std::string_view line;
    shape_kind kind;
    int shift;
  };
  // The shifted cards come in threes: in place, one column right, one column left. A shift is
  // believed for a daily card only with a stage flag right after the date, and the trailer card's
  // letters must be capitals. A line of blanks and a line without a column are two different
  // kinds.
  const Case cases[] = {
      {"00004 08/30/1990    3  8           GUSTAV", SHAPE_HEADER, 0},
      {"00004  08/30/1990    3  8           GUSTAV", SHAPE_HEADER, 1},
      {"0000408/30/1990    3  8           GUSTAV", SHAPE_HEADER, -1},
      {"00005 08/30*250 820  30 1010*255 831  35 1008", SHAPE_DAILY, 0},
      {"00005  08/30*250 820  30 1010*255 831  35 1008", SHAPE_DAILY, 1},
      {"0000508/30*250 820  30 1010*255 831  35 1008", SHAPE_DAILY, -1},
      // A date one column off without a stage flag after it is no card.
      {"00005  08/30 250 820", SHAPE_OTHER, 0},
      {"00008 HR", SHAPE_TRAILER, 0},
      {"00008 hr", SHAPE_OTHER, 0},
      {"    ", SHAPE_BLANK, 0},
      {"", SHAPE_EMPTY, 0},
  };
  for (const Case &c : cases) {
    // The line is passed with its length, as the views do not promise a NUL at the end.
    const card_shape shape = shape_of(c.line.data(), static_cast<int>(c.line.size()));
    EXPECT_EQ(shape.kind, c.kind) << c.line;
    EXPECT_EQ(shape.shift, c.shift) << c.line;
  }
  // The trailer card "00008 HR" fills columns 1 to 8, and the header card of ANA follows without a
  // line end, so it begins in column 9.
  const std::string_view joined = "00008 HR00009 07/02/1991    2  3           ANA";
  EXPECT_EQ(joined_header_column(joined.data(), static_cast<int>(joined.size())), 9);
  // Four slots, two of which have a position: the second has latitude 0 and the third longitude 0.
  // One zero coordinate is enough to leave a slot without a row, so 2 of the 4 remain.
  const std::string_view daily = "00005 08/30*250 820  30 1010*  0 831  35 1008S261   0  40 1005S267 853  45 1002";
  EXPECT_EQ(fixes_with_rows(daily.data(), static_cast<int>(daily.size()), 0), 2);
}

// The move threshold lies above the archive's largest move in six hours, 874 km, and
// below the smallest move that a damaged tens digit of a latitude makes, 10 degrees.
TEST(MoveLimit, LiesBetweenTheArchivesLargestMoveAndADamagedTensDigit) {
  // The position pair of the archive's largest move. The first line checks the distance formula
  // against it, so that the two comparisons after it rest on a tested number.
  EXPECT_NEAR(distance_km(42.5, 76.0, 48.0, 68.0), 874.5, 0.5);
  EXPECT_GT(MOVE_LIMIT_KM, 874.5);
  // A latitude of 18.0 read as 28.0 moves a fix about 1110 km along its meridian. The limit must
  // stay below that to catch a single wrong tens digit, and above 874.5 km to stay silent on the
  // undamaged archive.
  EXPECT_LT(MOVE_LIMIT_KM, distance_km(18.0, 60.0, 28.0, 60.0));
}

// ---------------------------------------------------------------------------------
// HURDAT2 values: the older releases' statuses, names with bytes that are no text, a gap
// far past the published files' 6 hours

// A data line of 125 columns: its date, time, status, wind and pressure.
std::string hurdat2_fix_line(const char *date_time, const char *status, int wind, int pressure) {
  // The text is 125 columns and a line end, well within the buffer. That holds for a date and time
  // of 14 characters, a status of 2, a wind of at most three digits and a pressure of at most
  // four; anything longer would move the columns behind it.
  char line[160];
  // The twelve radii are -999 and the longitude is 179.8E in each line, which gives two notes a
  // line; the radius of maximum wind is 15 and gives none. Three lines have the 3 + 3 = 6 notes of
  // the expected summary.
  std::snprintf(line, sizeof line, "%s,  , %s, 15.2N, 179.8E, %3d, %4d,%s   15\n", date_time, status, wind, pressure,
                " -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,");
  return line;
}

// PATRICIA of 2015, three fixes, its name field and its last time as given.
std::string patricia(const std::string &name_field, const char *last_time = "20151023, 1200") {
  // The name field must be 19 bytes for the commas to stand in the layout's columns: 11 blanks and
  // PATRICIA, or 10 blanks, a tab and PATRICIA. With 11 blanks and a tab it is 20, and the line is
  // read by its fields, with a warning of its own. Letters of two bytes in UTF-8 count as two.
  return "EP202015," + name_field + ",      3,\n" + hurdat2_fix_line("20151023, 0000", "HU", 130, 924) +
         hurdat2_fix_line("20151023, 0600", "HU", 160, 900) + hurdat2_fix_line(last_time, "HU", 185, 872);
}

// A format for snprintf. The place holds the number together with its noun, "1 warning" or "2
// warnings", so the plural is chosen in the case and not here.
const std::string kPatriciaSummary =
    "t.trk: trakcsv-tidy reads it: 1 storm, 3 rows; 0 errors, %s, 6 notes (radii -999: 3, longitude E: 3)\n";

// The summary is some 100 bytes long with the short texts passed to it, so the buffer does not cut
// it.
std::string patricia_summary(const char *warnings) {
  char text[256];
  std::snprintf(text, sizeof text, kPatriciaSummary.c_str(), warnings);
  return text;
}

// What is inside the fields, rather than how the file arrived. The gaps are counted from the
// second fix, October 23 at 0600: with October 24 at 0600 the last fix is 24 hours later and
// passes; at 1200 it is 30 hours and a warning; in November it is 31 days and 6 hours, 744 + 6 =
// 750.
std::vector<CheckCase> hurdat2_value_cases() {
  return {
      // Counted as HU, a note each: the older Pacific releases' typhoon and super typhoon.
      {"Hurdat2TyphoonAndSuperTyphoon",
       "EP072014,          GENEVIEVE,      3,\n" + hurdat2_fix_line("20140807, 0000", "HU", 100, 947) +
           hurdat2_fix_line("20140807, 0600", "ST", 130, 922) + hurdat2_fix_line("20140807, 1200", "TY", 125, 930),
       kHurdat2Note +
           "t.trk: trakcsv-tidy reads it: 1 storm, 3 rows; 0 errors, 0 warnings, 8 notes (radii -999: 3, longitude "
           "E: 3, older release's status: 2)\n",
       0},
      {"Hurdat2TabInTheNameInItsColumn", patricia("          \tPATRICIA"),
       kHurdat2Note +
           "t.trk:1:20: warning: the name \"\\tPATRICIA\" of EP202015 holds a tab (09) here: trakcsv-tidy takes a "
           "control byte for a blank, and writes the name as \"PATRICIA\"\n" +
           patricia_summary("1 warning"),
       1},
      // Added before the name, the tab moves the commas: the line is read by its fields.
      {"Hurdat2TabBeforeTheName", patricia("           \tPATRICIA"),
       kHurdat2Note +
           "t.trk:1:21: warning: the name \"\\tPATRICIA\" of EP202015 holds a tab (09) here: trakcsv-tidy takes a "
           "control byte for a blank, and writes the name as \"PATRICIA\"\n"
           "t.trk:1: warning: 1 line from here has its commas in other columns than the layout's, as in a file "
           "re-saved by a spreadsheet: trakcsv-tidy reads it by its comma-separated fields\n" +
           patricia_summary("2 warnings"),
       1},
      {"Hurdat2ControlByteInTheName", patricia("          PAT\x1BRICIA"),
       kHurdat2Note +
           "t.trk:1:23: warning: the name \"PAT\\x1BRICIA\" of EP202015 holds the control byte 1B here: "
           "trakcsv-tidy takes a control byte for a blank, and writes the name as \"PAT RICIA\"\n" +
           patricia_summary("1 warning"),
       1},
      {"Hurdat2NameInWindows1252", patricia("           P\xC9TRICIA"),
       kHurdat2Note +
           "t.trk:1:22: warning: the name \"P\\xC9TRICIA\" of EP202015 holds a byte that is not UTF-8 (C9, the "
           "letter U+00C9 in Windows-1252): trakcsv-tidy writes that letter, in UTF-8\n" +
           patricia_summary("1 warning"),
       1},
      {"Hurdat2NameWithAByteWithoutALetter", patricia("           P\x81TRICIA"),
       kHurdat2Note +
           "t.trk:1:22: warning: the name \"P\\x81TRICIA\" of EP202015 holds a byte that is not UTF-8 (81, which is "
           "no letter in Windows-1252 either): trakcsv-tidy writes U+FFFD, the replacement character, for it\n" +
           patricia_summary("1 warning"),
       1},
      {"Hurdat2NameInUtf8", patricia("          P\xC3\x89TRICIA"), kHurdat2Note + patricia_summary("0 warnings"), 0},
      // The month mistyped: the times still increase, a month apart.
      {"Hurdat2MonthMistyped", patricia("           PATRICIA", "20151123, 1200"),
       kHurdat2Note +
           "t.trk:4:1: warning: the fix of EP202015 at 2015-11-23 12:00:00 is 750 hours after the fix on the line "
           "before it, where the published files have 6 hours at most: a date is probably mistyped, and trakcsv-tidy "
           "writes it as it is\n" +
           patricia_summary("1 warning"),
       1},
      // A day without fixes passes; a day and six hours, a day's typo, does not.
      {"Hurdat2GapOfADay", patricia("           PATRICIA", "20151024, 0600"),
       kHurdat2Note + patricia_summary("0 warnings"), 0},
      {"Hurdat2DayMistyped", patricia("           PATRICIA", "20151024, 1200"),
       kHurdat2Note +
           "t.trk:4:1: warning: the fix of EP202015 at 2015-10-24 12:00:00 is 30 hours after the fix on the line "
           "before it, where the published files have 6 hours at most: a date is probably mistyped, and trakcsv-tidy "
           "writes it as it is\n" +
           patricia_summary("1 warning"),
       1},
  };
}

// A second instantiation of Checks under a prefix of its own. The cases go through both of its
// tests, so the way names are written, and the fixes kept in spite of a doubtful date, are also
// checked against what trakcsv-tidy does.
INSTANTIATE_TEST_SUITE_P(CheckValues, Checks, ::testing::ValuesIn(hurdat2_value_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
