// trakcsv-tidy end to end: HURDAT2 and card files into one table, standard input, CR LF,
// the card basin; the first line that cannot be read, files of other kinds and the command
// line, with the exact bytes and status; on the real files, the published counts and every
// card fix agreeing with trakcsv's row for it. The cases run against the Windows build
// under Wine too (e2e/target.h), where lines end in CR LF.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/hurdat2_pair.h"
#include "e2e/runner.h"
#include "e2e/spreadsheet.h"
#include "e2e/target.h"
#include "support/strict_csv.h"
#include "support/strict_json.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::TempDir;

// The program under test: the one built beside the tests, or the environment's.
std::string tidy_binary() {
  const char *chosen = std::getenv("TRAKCSV_E2E_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : TRAKCSV_TIDY_BINARY;
}

Outcome tidy(const TempDir &dir, const std::vector<std::string> &args, const std::string *input = nullptr) {
  e2e::Invocation how;
  how.argv = e2e::command(args, tidy_binary());
  how.cwd = dir.path();
  if (input != nullptr) how.stdin_pipe = *input;
  return e2e::run(how);
}

const std::string kHeader =
    "id,name,season,time,record,status,stage,lat,lon,wind_kt,pressure_mb,r34_ne,r34_se,r34_sw,r34_nw,r50_ne,r50_se,"
    "r50_sw,r50_nw,r64_ne,r64_se,r64_sw,r64_nw,rmw_nmi\n";

// The two Pacific storms, as the checker's tests read them too.
const std::string kPacific = e2e::kPacificPair;
const std::string kPacificRows =
    "EP011949,UNNAMED,1949,1949-06-11 00:00:00,,TS,,20.2,-106.3,45,,,,,,,,,,,,,,\n"
    "EP011949,UNNAMED,1949,1949-06-11 06:00:00,,TS,,20.2,-106.4,45,,,,,,,,,,,,,,\n"
    "CP021957,IONE 2,1957,1957-09-09 12:00:00,L,HU,,20.1,-179.8,75,950,120,100,80,110,60,50,40,50,30,25,20,25,20\n"
    "CP021957,IONE 2,1957,1957-09-09 18:00:00,,HU,,19.7,179,,,,,,,,,,,,,,,\n";

// ANA of the bundled sample: two daily cards, one empty slot, a longitude of 100 and more.
const std::string kCards =
    "00009 07/02/1991    2  3           ANA\n"
    "00010 07/02*221 965  35 1004*224 976  40 1001*227 985  45  999*230 996  50  996\n"
    "00011 07/03*2331007  55  993*2361019  45  997*2391031  30 1002*  0   0   0    0\n"
    "00012 TS\n";
std::string card_rows(const std::string &basin) {
  const std::string id = basin + "1991C03,ANA,1991,1991-07-0";
  return id + "2 00:00:00,,TS,*,22.1,-96.5,35,1004,,,,,,,,,,,,,\n" + id +
         "2 06:00:00,,TS,*,22.4,-97.6,40,1001,,,,,,,,,,,,,\n" + id +
         "2 12:00:00,,TS,*,22.7,-98.5,45,999,,,,,,,,,,,,,\n" + id + "2 18:00:00,,TS,*,23,-99.6,50,996,,,,,,,,,,,,,\n" +
         id + "3 00:00:00,,TS,*,23.3,-100.7,55,993,,,,,,,,,,,,,\n" + id +
         "3 06:00:00,,TS,*,23.6,-101.9,45,997,,,,,,,,,,,,,\n" + id +
         "3 12:00:00,,TD,*,23.9,-103.1,30,1002,,,,,,,,,,,,,\n";
}

// ZELDA of the sample, its December card without a position: its January fixes are a year on.
const std::string kDecember =
    "00013 12/31/1991    2 12           ZELDA\n"
    "00014 12/31*  0   0   0    0*  0   0   0    0*  0   0   0    0*  0   0   0    0\n"
    "00015 01/01*186 516  45  999*190 524  40 1001E194 532  35 1004E198 540  30 1006\n"
    "00016 TS\n";
const std::string kDecemberRows =
    "AL1991C12,ZELDA,1991,1992-01-01 00:00:00,,TS,*,18.6,-51.6,45,999,,,,,,,,,,,,,\n"
    "AL1991C12,ZELDA,1991,1992-01-01 06:00:00,,TS,*,19,-52.4,40,1001,,,,,,,,,,,,,\n"
    "AL1991C12,ZELDA,1991,1992-01-01 12:00:00,,EX,E,19.4,-53.2,35,1004,,,,,,,,,,,,,\n"
    "AL1991C12,ZELDA,1991,1992-01-01 18:00:00,,EX,E,19.8,-54,30,1006,,,,,,,,,,,,,\n";

const std::string kStormHeader =
    "id,basin,season,number,name,start,end,fixes,peak_wind_kt,peak_wind_time,min_pressure_mb,category,ace,landfalls,"
    "snbr,us_hit,us_category,max_intensity,us_impacts\n";
// The energy: 2 x 45^2; 75^2 (the second fix has no wind); ANA's six fixes of 35 kt and
// more, not its depression's.
const std::string kPacificStorms =
    "EP011949,EP,1949,1,UNNAMED,1949-06-11 00:00:00,1949-06-11 06:00:00,2,45,1949-06-11 00:00:00,,0,0.4050,0,,,,,\n"
    "CP021957,CP,1957,2,IONE 2,1957-09-09 12:00:00,1957-09-09 18:00:00,2,75,1957-09-09 12:00:00,950,1,0.5625,1,,,,,\n";
const std::string kAnaStorm =
    "AL1991C03,AL,1991,3,ANA,1991-07-02 00:00:00,1991-07-03 12:00:00,7,55,1991-07-03 00:00:00,993,0,1.2400,,,,,TS,\n";

// One storm, one id: KATRINA and LEE 2005 as the card archive has them (numbered 11 and 12,
// which are other storms' numbers in HURDAT2) and as the Atlantic HURDAT2 file has them.
const std::string kKatrinaLeeCards =
    "65740 08/23/2005 M= 1 11 SNBR=1360 KATRINA     XING=1 SSS=3\n"
    "65745 08/23*  0   0   0    0*  0   0   0    0*  0   0   0    0*231 751  30 1008*\n"
    "65790 HRCFL1BFL1 LA3 MS3 AL1\n"
    "65795 08/28/2005 M= 1 12 SNBR=1361 LEE         XING=0 SSS=0\n"
    "65800 08/28*  0   0   0    0*  0   0   0    0*140 451  25 1009*149 464  25 1007*\n"
    "65835 TS\n";
const std::string kKatrinaLeeHurdat2 =
    "AL122005,            KATRINA,      1,\n"
    "20050823, 1800,  , TD, 23.1N,  75.1W,  30, 1008,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    "
    "0,    0, -999\n"
    "AL132005,                LEE,      1,\n"
    "20050828, 1200,  , TD, 14.0N,  45.1W,  25, 1009,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    "
    "0,    0, -999\n";
// Their storm rows, from the cards and from HURDAT2: the same id, each storm one.
const std::string kKatrinaCardStorm =
    "AL122005,AL,2005,12,KATRINA,2005-08-23 18:00:00,2005-08-23 18:00:00,1,30,2005-08-23 18:00:00,1008,,0.0000,,1360,1,"
    "3,HR,CFL1BFL1 LA3 MS3 AL1\n";
const std::string kLeeCardStorm =
    "AL132005,AL,2005,13,LEE,2005-08-28 12:00:00,2005-08-28 18:00:00,2,25,2005-08-28 12:00:00,1007,,0.0000,,1361,0,0,"
    "TS,\n";
const std::string kKatrinaHurdat2Storm =
    "AL122005,AL,2005,12,KATRINA,2005-08-23 18:00:00,2005-08-23 18:00:00,1,30,2005-08-23 "
    "18:00:00,1008,,0.0000,0,,,,,\n";
const std::string kLeeHurdat2Storm =
    "AL132005,AL,2005,13,LEE,2005-08-28 12:00:00,2005-08-28 12:00:00,1,25,2005-08-28 12:00:00,1009,,0.0000,0,,,,,\n";

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  return text.replace(text.find(from), from.size(), to);
}

// The file as a spreadsheet saves it: the blanks after each comma gone, the columns with them.
std::string squeezed(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ',')
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

struct TidyCase {
  const char *name;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

void PrintTo(const TidyCase &c, std::ostream *os) { *os << c.name; }

const std::string kTryHelp = "Try 'trakcsv-tidy --help' for more information.\n";

// The error at a card of a file that stops the run before its first row.
std::string card_stop(const std::string &file, const std::string &what) {
  return file + ":" + what + "; trakcsv-tidy stops here, after 0 rows; trakcsv-check " + file +
         " lists every finding in the file\n";
}

std::vector<TidyCase> tidy_cases() {
  return {
      {"Hurdat2", {"pacific.txt"}, kHeader + kPacificRows, "", 0},
      {"Hurdat2WithCrLfThenCards", {"pacific-crlf.txt", "ana.trk"}, kHeader + kPacificRows + card_rows("AL"), "", 0},
      {"CardsOfAnotherBasin", {"--card-basin", "EP", "ana.trk"}, kHeader + card_rows("EP"), "", 0},
      {"DecemberCardWithoutAPosition", {"december.trk"}, kHeader + kDecemberRows, "", 0},
      {"StandardInput", {"-"}, kHeader + kPacificRows, "", 0},
      // Read by their comma-separated fields, the same rows.
      {"ResavedBySpreadsheet", {"resaved.txt", "resaved-crlf.txt"}, kHeader + kPacificRows + kPacificRows, "", 0},
      // A comma gone, the fields still in their columns: read there.
      {"CommaMissingFieldsInColumns", {"no-comma.txt"}, kHeader + kPacificRows, "", 0},
      {"ResavedWithAFieldThatIsNotANumber",
       {"resaved-bad.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find('\n') + 1),
       "resaved-bad.txt:3:35: error: the pressure of data line 2 of 2 of storm EP011949 (header line 1), read by its "
       "comma-separated fields (its commas stand in other columns than the layout's), holds \"-9-9\", which is not "
       "what the layout holds there; trakcsv-tidy stops here, after 1 row\n",
       2},
      {"LineCutBeforeItsLastField",
       {"cut.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find('\n') + 1),
       "cut.txt:3:48: error: data line 2 of 2 of storm EP011949 (header line 1) ends after 47 columns, before the "
       "34-knot radius NE; trakcsv-tidy stops here, after 1 row\n",
       2},
      {"LetterInAWind",
       {"bad-wind.txt", "ana.trk"},
       kHeader + kPacificRows.substr(0, kPacificRows.find('\n') + 1),
       "bad-wind.txt:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which "
       "is not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy stops here, "
       "after 1 row\n",
       2},
      {"CountLargerThanTheDataLines",
       {"count-too-large.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find("CP021957")),
       "count-too-large.txt:4:1: error: the year of data line 3 of 3 of storm EP011949 (header line 1) holds "
       "\"CP02\", which is not an integer, and the line does not read by its comma-separated fields either: a header "
       "line, so the storm has fewer data lines than its header line counts; trakcsv-tidy stops here, after 2 rows\n",
       2},
      {"LetterInACard",
       {"bad-card.trk"},
       kHeader,
       "bad-card.trk:3:21: error: the wind of the 0000 fix of daily card 2 of the storm whose header card is line 1 "
       "holds \" 5O\", which is not an integer; trakcsv-tidy stops here, after 0 rows; trakcsv-check bad-card.trk "
       "lists every finding in the file\n",
       2},
      // A tab in a card that fails is named as the checker names it: before the field, moving
      // no column or moving it, or after it; not within the field, whose bytes are quoted.
      {"TabBeforeAFailingCardFieldMovesNoColumn",
       {"tab.trk"},
       kHeader,
       card_stop("tab.trk",
                 "2:25: error: the pressure of the 0000 fix of daily card 1 of the storm whose header "
                 "card is line 1 holds \"10x0\", which is not an integer; the line has a tab character at "
                 "column 24, which trakcsv reads as one column, as an editor shows it"),
       2},
      {"TabMovesTheFieldsOfACardThatFails",
       {"tab-moves.trk"},
       kHeader,
       card_stop("tab-moves.trk",
                 "2:42: error: the pressure of the 0600 fix of daily card 1 of the storm whose header card is line 1 "
                 "holds \"*227\", which is not an integer; the line has a tab character at column 29: an editor shows "
                 "what follows it from column 33, trakcsv reads it from column 30, so the fields after it are read "
                 "from the wrong columns"),
       2},
      {"TabAfterAFailingCardField",
       {"tab-after.trk"},
       kHeader,
       card_stop("tab-after.trk",
                 "2:25: error: the pressure of the 0000 fix of daily card 1 of the storm whose header card is line 1 "
                 "holds \"10x0\", which is not an integer; the line has a tab character at column 41: an editor shows "
                 "what follows it from column 49, trakcsv reads it from column 42, so the fields after it are read "
                 "from the wrong columns"),
       2},
      {"TabInAFailingCardField",
       {"tab-in-field.trk"},
       kHeader,
       card_stop("tab-in-field.trk",
                 "2:25: error: the pressure of the 0000 fix of daily card 1 of the storm whose "
                 "header card is line 1 holds \"10\\t4\", which is not an integer"),
       2},
      {"Gzip",
       {"gz.txt"},
       kHeader,
       e2e::target().windows
           ? "gz.txt:1:1: error: this is a gzip-compressed file, not a track file: open it with 7-Zip and give "
             "trakcsv-tidy the file it holds\n"
           : "gz.txt:1:1: error: this is a gzip-compressed file, not a track file: decompress it and give trakcsv-tidy "
             "what it holds (gzip -dc gz.txt > track.txt, or gzip -dc gz.txt | trakcsv-tidy -)\n",
       2},
      {"Utf16",
       {"utf16.txt"},
       kHeader,
       e2e::target().windows
           ? "utf16.txt:1:1: error: this is UTF-16 text (little-endian, with a byte-order mark): every other byte is a "
             "NUL, which no card field reads; open it in Notepad and save it again with Save As, choosing the "
             "encoding UTF-8 (not UTF-8 with BOM)\n"
           : "utf16.txt:1:1: error: this is UTF-16 text (little-endian, with a byte-order mark): every other byte is a "
             "NUL, which no card field reads; convert it to ASCII or UTF-8 first (iconv -f UTF-16 -t UTF-8 utf16.txt > "
             "track.txt)\n",
       2},
      {"TableOfAnotherKind",
       {"other.csv"},
       kHeader,
       "other.csv:1:1: error: this is a comma-separated table (its first line begins \"storm,date,lat,lon\"), not a "
       "track file: trakcsv-tidy reads the fixed-column card layout of HURDAT and HURDAT2; give it the best-track file "
       "the table's rows come from, as published\n",
       2},
      // HURDAT2 as it arrives: told from its body, read where nothing is guessed.
      {"Hurdat2WithAUtf8Mark", {"mark.txt"}, kHeader + kPacificRows, "", 0},
      {"Hurdat2LinesEndInCrAlone", {"cr-alone.txt"}, kHeader + kPacificRows, "", 0},
      {"Hurdat2BetweenBlankLines", {"blank-lines.txt"}, kHeader + kPacificRows, "", 0},
      {"Hurdat2SavedBySpreadsheets",
       {"PaddedEmptyCells.csv", "TimesAsNumbers.csv", "AllQuoted.csv", "Semicolons.csv"},
       kHeader + kPacificRows + kPacificRows + kPacificRows + kPacificRows,
       "",
       0},
      {"Hurdat2AfterATitleLine",
       {"title.txt"},
       kHeader,
       "title.txt:1: error: this is a HURDAT2 file whose first header line is line 2, after a line of another kind, "
       "\"Pacific best track, 1949-1957\" (a title, or a spreadsheet's column names): trakcsv-tidy reads a HURDAT2 "
       "file from its first line; " +
           std::string(e2e::target().windows ? "open it in Notepad, delete the line before line 2 and save it"
                                             : "delete the line before line 2 (tail -n +2 title.txt > track.txt, or "
                                               "tail -n +2 title.txt | trakcsv-tidy -)") +
           "; trakcsv-tidy stops here, after 0 rows\n",
       2},
      {"MissingFile",
       {"missing.txt"},
       kHeader,
       "missing.txt: error: cannot open the file: No such file or directory\n",
       2},
      {"NoFile", {}, "", "trakcsv-tidy: no file given\n" + kTryHelp, 2},
      {"UnknownBasin",
       {"--card-basin", "XX", "ana.trk"},
       "",
       "trakcsv-tidy: --card-basin takes AL, EP or CP, not: XX\n" + kTryHelp,
       2},
      {"UnknownOption", {"--fast", "ana.trk"}, "", "trakcsv-tidy: unknown option --fast\n" + kTryHelp, 2},
      // Options before, between and after the files, as GNU programs take them, up to "--".
      {"OptionsAfterTheFiles",
       {"pacific.txt", "--storms", "ana.trk", "--storm", "cp021957"},
       kStormHeader + kPacificStorms.substr(kPacificStorms.find("CP")),
       "",
       0},
      {"UnknownOptionAfterTheFiles", {"ana.trk", "--fast"}, "", "trakcsv-tidy: unknown option --fast\n" + kTryHelp, 2},
      {"DoubleDashEndsTheOptions",
       {"--storms", "--", "-pacific.txt", "-"},
       kStormHeader + kPacificStorms + kPacificStorms,
       "",
       0},
      {"Version", {"--version"}, "trakcsv-tidy " TRAKCSV_VERSION "\n", "", 0},
      // The storm table, and the storms chosen for any output.
      {"Storms", {"--storms", "pacific.txt", "ana.trk"}, kStormHeader + kPacificStorms + kAnaStorm, "", 0},
      {"StormChosenById",
       {"--storms", "--storm", "cp021957", "pacific.txt"},
       kStormHeader + kPacificStorms.substr(kPacificStorms.find("CP")),
       "",
       0},
      {"FixesChosenBySeasonAndBasin",
       {"--season", "1949-1950", "--basin", "EP", "pacific.txt", "ana.trk"},
       kHeader + kPacificRows.substr(0, kPacificRows.find("CP")),
       "",
       0},
      {"BasinsInSmallLetters",
       {"--basin", "cp", "--card-basin", "cp", "pacific.txt", "ana.trk"},
       kHeader + kPacificRows.substr(kPacificRows.find("CP")) + card_rows("CP"),
       "",
       0},
      // A choice that no storm meets: a valid empty output, and a warning that names it.
      {"SeasonAndBasinChooseNoStorm",
       {"--season", "2005", "--basin", "al", "pacific.txt"},
       kHeader,
       "trakcsv-tidy: warning: no storm of the files is chosen by --season 2005 --basin AL, so the output holds no "
       "storm\n",
       0},
      {"StormInTheFilesNotInTheSeasons",
       {"--geojson", "--storm", "EP011949", "--season", "1950-1957", "pacific.txt"},
       "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n",
       "trakcsv-tidy: warning: no storm of the files is chosen by --storm EP011949 --season 1950-1957, so the output "
       "holds no storm\n",
       0},
      {"StormNotInTheFiles",
       {"--storms", "--storm", "EP011949", "--storm", "AL011991", "pacific.txt"},
       kStormHeader + kPacificStorms.substr(0, kPacificStorms.find("CP")),
       "trakcsv-tidy: error: storm AL011991 is not in the files\n",
       2},
      // A storm cut short by a line that cannot be read has no row, and the collection is closed.
      {"StormsStopBeforeTheStormCut",
       {"--storms", "pacific.txt", "bad-wind.txt"},
       kStormHeader + kPacificStorms,
       "bad-wind.txt:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which "
       "is not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy stops here, "
       "after 2 rows\n",
       2},
      {"GeojsonStopStillCloses",
       {"--geojson", "bad-wind.txt"},
       "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n",
       "bad-wind.txt:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which "
       "is not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy stops here, "
       "after 0 storms\n",
       2},
      // Cut lines are stopped where they are cut; a whole file is read as it arrives.
      {"LastLineOf120WithoutLineEnd",
       {"no-last-lf.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find("CP")),
       "",
       0},
      {"CutAt118ThenLineEnd",
       {"cut-118.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find("CP")),
       "cut-118.txt:5:119: error: data line 1 of 2 of storm CP021957 (header line 4) ends after 118 columns, before "
       "the "
       "64-knot radius NW; trakcsv-tidy stops here, after 2 rows\n",
       2},
      {"CutAt123WithoutLineEnd",
       {"cut-123.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.rfind("CP")),
       "cut-123.txt:6:124: error: data line 2 of 2 of storm CP021957 (header line 4) ends after 123 columns, before "
       "the "
       "radius of maximum wind, where the file ends: the file is cut short, as by a download that did not finish; "
       "trakcsv-tidy stops here, after 3 rows\n",
       2},
      {"CutAt124ThenLineEnd",
       {"cut-124.txt"},
       kHeader + kPacificRows.substr(0, kPacificRows.find("CP")),
       "cut-124.txt:5:125: error: data line 1 of 2 of storm CP021957 (header line 4) ends after 124 columns, before "
       "the "
       "radius of maximum wind; trakcsv-tidy stops here, after 2 rows\n",
       2},
      {"StormRepeated",
       {"repeated.txt"},
       kHeader + kPacificRows + kPacificRows.substr(kPacificRows.find("CP")),
       "repeated.txt:7:1: error: the id CP021957 is the id of the storm at line 4 too: trakcsv-tidy gives the fixes of "
       "both storms the one id, which a table grouped by id takes for one storm; trakcsv-tidy writes it and ends with "
       "status 2\n",
       2},
      {"TrailingBlankLine", {"blank-end.txt"}, kHeader + kPacificRows, "", 0},
      {"DamagedLineKeepGoing",
       {"--keep-going", "bad-wind.txt", "ana.trk"},
       kHeader + kPacificRows.substr(kPacificRows.find("CP")) + card_rows("AL"),
       "bad-wind.txt:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which "
       "is not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy leaves out "
       "storm EP011949 (header line 1) and goes on at the next header line\n",
       2},
      {"DamagedLineKeepGoingStorms",
       {"--keep-going", "--storms", "bad-wind.txt"},
       kStormHeader + kPacificStorms.substr(kPacificStorms.find("CP")),
       "bad-wind.txt:3:39: error: the wind of data line 2 of 2 of storm EP011949 (header line 1) holds \" 4x\", which "
       "is not an integer, and the line does not read by its comma-separated fields either; trakcsv-tidy leaves out "
       "storm EP011949 (header line 1) and goes on at the next header line\n",
       2},
      {"PointsWithoutGeojson",
       {"--points", "pacific.txt"},
       "",
       "trakcsv-tidy: --points goes with --geojson\n" + kTryHelp,
       2},
      {"TwoOutputs",
       {"--storms", "--svg", "pacific.txt"},
       "",
       "trakcsv-tidy: one output at a time: --svg\n" + kTryHelp,
       2},
      {"BadSeason",
       {"--season", "2005-19", "pacific.txt"},
       "",
       "trakcsv-tidy: --season takes a year or two joined by a dash, such as 2005 or 1990-1999, not: 2005-19\n" +
           kTryHelp,
       2},
      // One storm, one id: the card archive's storms under their HURDAT2 ids, any other card
      // storm under its own form (ANA of the sample), chosen by either.
      {"CardStormsUnderTheirHurdat2Ids",
       {"--storms", "katrina-lee.trk", "katrina-lee.txt", "ana.trk"},
       kStormHeader + kKatrinaCardStorm + kLeeCardStorm + kKatrinaHurdat2Storm + kLeeHurdat2Storm + kAnaStorm,
       "",
       0},
      {"CardStormChosenByItsHurdat2Id",
       {"--storms", "--storm", "al122005", "katrina-lee.trk", "katrina-lee.txt", "ana.trk"},
       kStormHeader + kKatrinaCardStorm + kKatrinaHurdat2Storm,
       "",
       0},
      {"CardStormChosenByItsOwnId",
       {"--storm", "AL1991c03", "katrina-lee.trk", "ana.trk"},
       kHeader + card_rows("AL"),
       "",
       0},
      {"BadStormId",
       {"--storm", "AL12005", "pacific.txt"},
       "",
       "trakcsv-tidy: --storm takes a storm id such as AL122005, or a card storm's own such as AL1933C07, not: "
       "AL12005\n" +
           kTryHelp,
       2},
      {"BadBasin",
       {"--basin", "WP", "pacific.txt"},
       "",
       "trakcsv-tidy: --basin takes AL, EP or CP, not: WP\n" + kTryHelp,
       2},
  };
}

class TidyRuns : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyRuns, GiveExactOutputAndStatus) {
  TempDir dir;
  dir.write("pacific.txt", kPacific);
  dir.write("pacific-crlf.txt", e2e::with_crlf(kPacific));
  dir.write("ana.trk", kCards);
  dir.write("-pacific.txt", kPacific);
  dir.write("december.trk", kDecember);
  dir.write("bad-wind.txt", replaced(kPacific, "106.4W,  45,", "106.4W,  4x,"));
  dir.write("resaved.txt", squeezed(kPacific));
  dir.write("resaved-crlf.txt", e2e::with_crlf(squeezed(kPacific)));
  dir.write("resaved-bad.txt", replaced(squeezed(kPacific), "106.4W,45,-999", "106.4W,45,-9-9"));
  dir.write("no-comma.txt", replaced(kPacific, "20.1N, 179.8W", "20.1N  179.8W"));
  dir.write("cut.txt", replaced(kPacific, "106.4W,  45, -999, -999", "106.4W,  45, -999\n"));
  const std::string line125 = kPacific.substr(kPacific.rfind("19570909, 1200"), 126);
  dir.write("no-last-lf.txt", kPacific.substr(0, kPacific.find("CP") - 1));
  dir.write("cut-118.txt", replaced(kPacific, line125, line125.substr(0, 118) + "\n"));
  dir.write("cut-124.txt", replaced(kPacific, line125, line125.substr(0, 124) + "\n"));
  dir.write("cut-123.txt", kPacific.substr(0, kPacific.size() - 126 + 123));
  dir.write("repeated.txt", kPacific + kPacific.substr(kPacific.find("CP")));
  dir.write("blank-end.txt", kPacific + "\n");
  dir.write("count-too-large.txt", replaced(kPacific, "UNNAMED,      2,", "UNNAMED,      3,"));
  dir.write("katrina-lee.trk", kKatrinaLeeCards);
  dir.write("katrina-lee.txt", kKatrinaLeeHurdat2);
  dir.write("bad-card.trk", replaced(kCards, "2331007  55", "2331007  5O"));
  dir.write("tab.trk", replaced(kCards, " 1004*224", "\t10x0*224"));
  dir.write("tab-moves.trk", replaced(kCards, "1004*224 976", "1004\t976"));
  dir.write("tab-after.trk", replaced(kCards, "1004*224 976  40 1001", "10x0*224 976  40\t1001"));
  dir.write("tab-in-field.trk", replaced(kCards, "35 1004*", "35 10\t4*"));
  dir.write("utf16.txt", std::string("\xff\xfe"
                                     "A\0L\0"
                                     "0\0"
                                     "1\0",
                                     10));
  dir.write("other.csv", "storm,date,lat,lon\nKATRINA,2005-08-29,29.3,-89.6\n");
  dir.write("gz.txt", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03!k\x8e\x31\n", 15));
  dir.write("mark.txt", "\xef\xbb\xbf" + kPacific);
  std::string cr_alone = kPacific;
  std::replace(cr_alone.begin(), cr_alone.end(), '\n', '\r');
  dir.write("cr-alone.txt", cr_alone);
  dir.write("blank-lines.txt", "\n   \n" + kPacific + "\n\n");
  for (const e2e::SpreadsheetForm &form : e2e::kSpreadsheetForms)
    dir.write(std::string(form.name) + ".csv", e2e::spreadsheet_saved(kPacific, form));
  dir.write("title.txt", "Pacific best track, 1949-1957\n" + kPacific);
  const Outcome got = tidy(dir, GetParam().args, &kPacific);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.out, e2e::as_received(GetParam().out));
  EXPECT_EQ(got.err, e2e::as_received(GetParam().err));
  EXPECT_EQ(got.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Tidy, TidyRuns, ::testing::ValuesIn(tidy_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Streams: standard input, a pipe and a FIFO give their bytes once; every output of them,
// the map's two readings included, is the output of the file.

TEST(TidyStreams, MapOfStandardInputIsTheFilesMap) {
  TempDir dir;
  dir.write("pacific.txt", kPacific);
  const Outcome file = tidy(dir, {"--svg", "pacific.txt"});
  const Outcome piped = tidy(dir, {"--svg", "-"}, &kPacific);
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_NE(file.out.find("<path"), std::string::npos);
  EXPECT_EQ(piped.out, file.out);
  EXPECT_EQ(piped.err, file.err);
  EXPECT_EQ(piped.status, file.status);
}

// Where no temporary file can be made, the map says so and draws what it read before.
TEST(TidyStreams, MapWithoutATemporaryFileIsAnError) {
  E2E_POSIX_ONLY("the temporary folder is named by TMPDIR on POSIX systems");
  TempDir dir;
  dir.write("pacific.txt", kPacific);
  e2e::Invocation how;
  how.argv = {
      "/usr/bin/env", "TMPDIR=" + (dir.path() / "missing").string(), tidy_binary(), "--svg", "pacific.txt", "-"};
  how.cwd = dir.path();
  how.stdin_pipe = kCards;
  const Outcome got = e2e::run(how);
  const Outcome pacific = tidy(dir, {"--svg", "pacific.txt"});
  EXPECT_EQ(got.out, pacific.out);
  EXPECT_EQ(got.err,
            "-: error: cannot copy the file into a temporary file for the map, which reads it twice: No such file or "
            "directory\n");
  EXPECT_EQ(got.status, 2);
}

TEST(TidyStreams, EveryOutputOfAPipeOrAFifoIsTheFilesOutput) {
  E2E_POSIX_ONLY("Windows has no /dev/stdin and no FIFOs");
  const std::vector<std::string> outputs[] = {{}, {"--storms"}, {"--geojson", "--points"}, {"--svg"}};
  for (const std::string *track : {&kPacific, &kCards}) {
    TempDir dir;
    dir.write("track.txt", *track);
    const fs::path fifo = dir.path() / "track.fifo";
    for (const std::vector<std::string> &output : outputs) {
      SCOPED_TRACE((output.empty() ? "fixes" : output.front()) + " of " + track->substr(0, 8));
      std::vector<std::string> args = output;
      args.push_back("track.txt");
      const Outcome file = tidy(dir, args);
      ASSERT_EQ(file.status, 0) << file.err;
      for (const char *given : {"-", "/dev/stdin"}) {
        args.back() = given;
        const Outcome got = tidy(dir, args, track);
        EXPECT_EQ(got.out, file.out) << given;
        EXPECT_EQ(got.err, file.err) << given;
        EXPECT_EQ(got.status, file.status) << given;
      }
      fs::remove(fifo);
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
      const pid_t writer = e2e::feed_fifo(fifo, *track);
      args.back() = "track.fifo";
      const Outcome got = tidy(dir, args);
      e2e::wait_for(writer);
      EXPECT_EQ(got.out, file.out) << "FIFO";
      EXPECT_EQ(got.status, file.status) << "FIFO";
    }
  }
}

// ---------------------------------------------------------------------------------
// Texts that CSV quotes

// The table as written, from the bytes received: on Windows each line feed has come as CR LF.
std::string as_written(const std::string &received) {
  std::string text = received;
  if (e2e::target().windows) std::erase(text, '\r');
  EXPECT_TRUE(e2e::as_received(text) == received) << "a line end that is not the host's";
  return text;
}

// A HURDAT2 data line of 120 columns with its record identifier and status.
std::string hurdat2_line(const std::string &record, const std::string &status) {
  return "19490611, 0000, " + record + ", " + status +
         ", 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,\n";
}

// A plain storm first: a file whose first line holds a comma where a field is taken for a
// table of another kind.
const std::string kPlainStorm = "EP011949,            UNNAMED,      1,\n" + hurdat2_line(" ", "TS");

// A file's texts that hold what CSV quotes, and where the tables hold each: (row, column,
// text), the row counted from 1 after the header line.
struct QuotedText {
  std::size_t row;
  std::string column, text;
};
struct QuotedTextsCase {
  const char *name;
  bool carriage_returns;  // a CR within a line, which Windows' text mode reads otherwise
  std::string file;
  std::vector<QuotedText> fixes, storms;
};

void PrintTo(const QuotedTextsCase &c, std::ostream *os) { *os << c.name; }

std::vector<QuotedTextsCase> quoted_texts_cases() {
  return {
      {"Hurdat2CommasAndQuotes",
       false,
       kPlainStorm + ",\"021949,            A,\"B\" C,      2,\n" + hurdat2_line(",", "\",") + hurdat2_line("\"", "H,"),
       {{2, "id", ",\"021949"},
        {2, "name", "A,\"B\" C"},
        {2, "record", ","},
        {2, "status", "\","},
        {3, "id", ",\"021949"},
        {3, "record", "\""},
        {3, "status", "H,"}},
       {{2, "id", ",\"021949"}, {2, "basin", ",\""}, {2, "name", "A,\"B\" C"}}},
      {"CardsCommasAndQuotes",
       false,
       replaced(
           replaced(replaced(replaced(kCards, "ANA", "A,\"B\""), "07/02*221", "07/02,221"), "1004*224", "1004\"224"),
           "00012 TS", "00012 H,CFL4,\"BFL3"),
       {{1, "name", "A,\"B\""}, {1, "stage", ","}, {2, "stage", "\""}, {7, "name", "A,\"B\""}},
       {{1, "name", "A,\"B\""}, {1, "max_intensity", "H,"}, {1, "us_impacts", "CFL4,\"BFL3"}}},
      {"Hurdat2CarriageReturns",
       true,
       kPlainStorm + "E\r021949,                A\rB,      1,\n" + hurdat2_line("\r", "\rS"),
       // A control byte is a blank, by the text rule: a code of one none.
       {{2, "id", "E 021949"}, {2, "name", "A B"}, {2, "record", ""}, {2, "status", "S"}},
       {{2, "id", "E 021949"}, {2, "basin", "E "}, {2, "name", "A B"}}},
      {"CardsCarriageReturns",
       true,
       replaced(replaced(replaced(kCards, "ANA", "A\rB"), "07/02*221", "07/02\r221"), "00012 TS",
                "00012 \rRCFL4\rBFL3"),
       {{1, "name", "A B"}, {1, "stage", ""}},
       {{1, "name", "A B"}, {1, "max_intensity", " R"}, {1, "us_impacts", "CFL4 BFL3"}}},
  };
}

// The rows of a table read back by a strict reader, every row as wide as the header line.
std::vector<strict_csv::row> strict_rows(const std::string &table, std::size_t columns) {
  const strict_csv::reading r = strict_csv::read(table);
  EXPECT_EQ(r.error, "") << table;
  for (const strict_csv::row &row : r.rows) EXPECT_EQ(row.size(), columns);
  return r.rows;
}

std::string field_of(const std::vector<strict_csv::row> &rows, std::size_t row, const std::string &column) {
  const strict_csv::row &header = rows.at(0);
  const auto at = std::find(header.begin(), header.end(), column);
  return at == header.end() || row >= rows.size() ? "(none)"
                                                  : rows[row].at(static_cast<std::size_t>(at - header.begin()));
}

// A property as the table's field: a string's text, a number's, null as an empty field.
std::string as_field(const strict_json::value &v) { return v.kind == strict_json::value::null ? "" : v.text; }

class QuotedTexts : public ::testing::TestWithParam<QuotedTextsCase> {};

// The fixes table and the storm table read back by a strict CSV reader, the GeoJSON with
// points by a strict JSON reader: each text as the file holds it (a control byte a blank),
// and every property the field of its row.
TEST_P(QuotedTexts, ReadBackAsTheFileHoldsThem) {
  const QuotedTextsCase &c = GetParam();
  if (c.carriage_returns) {
    E2E_POSIX_ONLY("Windows' text mode reads a CR within a line otherwise");
  }
  TempDir dir;
  dir.write("texts.txt", c.file);
  const Outcome fixes = tidy(dir, {"texts.txt"});
  const Outcome storms = tidy(dir, {"--storms", "texts.txt"});
  const Outcome geojson = tidy(dir, {"--geojson", "--points", "texts.txt"});
  for (const Outcome *run : {&fixes, &storms, &geojson}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_EQ(run->err, "");
  }
  const std::vector<strict_csv::row> fix_rows = strict_rows(as_written(fixes.out), 24);
  const std::vector<strict_csv::row> storm_rows = strict_rows(as_written(storms.out), 19);
  for (const QuotedText &t : c.fixes)
    EXPECT_EQ(field_of(fix_rows, t.row, t.column), t.text) << t.row << " " << t.column;
  for (const QuotedText &t : c.storms)
    EXPECT_EQ(field_of(storm_rows, t.row, t.column), t.text) << t.row << " " << t.column;

  const strict_json::reading doc = strict_json::read(as_written(geojson.out));
  ASSERT_EQ(doc.error, "");
  // Each storm's Feature, then its fixes' Points: the storm table's rows and the fixes table's in turn.
  std::size_t storm = 0, fix = 0;
  for (const strict_json::value &feature : doc.root.find("features")->items) {
    const strict_json::value &properties = *feature.find("properties");
    const bool is_storm = properties.find("basin") != nullptr;
    const std::vector<strict_csv::row> &rows = is_storm ? storm_rows : fix_rows;
    const std::size_t row = is_storm ? ++storm : ++fix;
    ASSERT_LT(row, rows.size());
    ASSERT_EQ(properties.keys, rows[0]);
    for (std::size_t i = 0; i < properties.keys.size(); ++i)
      EXPECT_EQ(as_field(properties.items[i]), rows[row][i]) << properties.keys[i] << " of row " << row;
  }
  EXPECT_EQ(storm + 1, storm_rows.size());
  EXPECT_EQ(fix + 1, fix_rows.size());
}

INSTANTIATE_TEST_SUITE_P(Tidy, QuotedTexts, ::testing::ValuesIn(quoted_texts_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// The real files

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

TEST(TidyRealData, PublishedFilesGiveTheirCounts) {
  const fs::path data = TRAKCSV_SHARED_DATA;
  const fs::path pacific = data / "hurdat2-nepac-1949-2024-031725.txt";
  const fs::path atlantic = data / "hurdat2-atl-1851-2025-reconstructed.txt";
  if (!fs::exists(pacific) || !fs::exists(atlantic)) GTEST_SKIP() << "no real data in " << data;
  TempDir dir;
  const Outcome got = tidy(dir, {pacific.string(), atlantic.string()});
  EXPECT_EQ(got.status, 0) << got.err;
  const std::vector<std::string> rows = lines_of(as_written(got.out));
  ASSERT_EQ(rows.size(), 1 + 31539 + 55605u);
  // Katrina's landfall in Louisiana, field by field.
  bool seen = false;
  for (const std::string &row : rows)
    seen = seen || row == "AL122005,KATRINA,2005,2005-08-29 11:10:00,L,HU,,29.3,-89.6,110,920,,,,,,,,,,,,,20";
  EXPECT_TRUE(seen);
}

// The storm table of each published file: its count of storms, and one storm known from
// its advisories and reports, field by field.
TEST(TidyRealData, StormTablesOfThePublishedFiles) {
  const fs::path data = TRAKCSV_SHARED_DATA;
  struct Case {
    const char *file;
    std::size_t storms;
    std::string known;
  };
  const Case cases[] = {
      {"hurdat-atl-1851-2010.txt", 1446,
       "AL122005,AL,2005,12,KATRINA,2005-08-23 18:00:00,2005-08-31 06:00:00,31,150,2005-08-28 18:00:00,902,5,20.0050,,"
       "1360,1,3,HR,CFL1BFL1 LA3 MS3 AL1"},
      {"hurdat2-atl-1851-2025-reconstructed.txt", 2004,
       "AL122005,AL,2005,12,KATRINA,2005-08-23 18:00:00,2005-08-31 06:00:00,34,150,2005-08-28 18:00:00,902,5,20.0050,3,"
       ",,,,"},
      {"hurdat2-nepac-1949-2024-031725.txt", 1242,
       "EP202015,EP,2015,20,PATRICIA,2015-10-20 06:00:00,2015-10-24 12:00:00,19,185,2015-10-23 12:00:00,872,5,17.3225,"
       "1,,,,,"},
  };
  for (const Case &c : cases) {
    const fs::path file = data / c.file;
    if (!fs::exists(file)) GTEST_SKIP() << "no real data: " << file << " is absent";
    TempDir dir;
    const Outcome got = tidy(dir, {"--storms", file.string()});
    ASSERT_EQ(got.status, 0) << got.err;
    const std::vector<std::string> rows = lines_of(as_written(got.out));
    EXPECT_EQ(rows.size(), 1 + c.storms) << c.file;
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.known), rows.end()) << c.file;
  }
}

// The accumulated cyclone energy of the 2005 Atlantic season, summed from its storms'
// rows: 250.1275 (10^4 kt^2) from HURDAT2 and from the cards alike, whose 28 storms lack
// three short-lived systems that add no energy.
TEST(TidyRealData, AtlanticSeasonsEnergy) {
  const fs::path data = TRAKCSV_SHARED_DATA;
  const std::pair<const char *, std::size_t> files[] = {{"hurdat2-atl-1851-2025-reconstructed.txt", 31},
                                                        {"hurdat-atl-1851-2010.txt", 28}};
  for (const auto &[file, storms] : files) {
    const fs::path path = data / file;
    if (!fs::exists(path)) GTEST_SKIP() << "no real data: " << path << " is absent";
    TempDir dir;
    const Outcome got = tidy(dir, {"--storms", "--season", "2005", path.string()});
    ASSERT_EQ(got.status, 0) << got.err;
    const std::vector<std::string> rows = lines_of(as_written(got.out));
    long long energy = 0;  // in 10^-4 of the unit: the rows' four decimals exactly
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::string ace = fields_of(rows[i])[12];
      const std::size_t point = ace.find('.');
      energy += std::stoll(ace.substr(0, point)) * 10000 + std::stoll(ace.substr(point + 1));
    }
    EXPECT_EQ(rows.size(), 1 + storms) << file;
    EXPECT_EQ(energy, 2501275) << file;
  }
}

// Every fix that trakcsv writes a row for is a row of the tidy table, in the same order,
// with the same values once the conventions are mended.
TEST(TidyRealData, CardArchiveAgreesWithTrakcsvRowByRow) {
  const fs::path archive = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::exists(archive)) GTEST_SKIP() << "no real data: " << archive << " is absent";
  TempDir dir;
  const Outcome tidied = tidy(dir, {archive.string()});
  ASSERT_EQ(tidied.status, 0) << tidied.err;
  e2e::Invocation how;
  how.argv = {TRAKCSV_BINARY, archive.string()};
  how.cwd = dir.path();
  const Outcome kept = e2e::run(how);
  ASSERT_EQ(kept.status, 0);
  std::vector<std::string> rows;
  for (const std::string &line : lines_of(kept.out))
    if (line != " ") rows.push_back(line);
  const std::vector<std::string> tidy_rows = lines_of(as_written(tidied.out));
  ASSERT_EQ(rows.size(), 1 + 41286u);
  ASSERT_EQ(tidy_rows.size(), rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i] + " / " + tidy_rows[i]);
    const std::vector<std::string> k = fields_of(rows[i]);  // SYear,Sn,name,Yr,Mo,Da,hr,lat,lon,Wmax,pmin,ET
    const std::vector<std::string> t = fields_of(tidy_rows[i]);
    ASSERT_EQ(t.size(), 24u);
    EXPECT_EQ(t[2], std::to_string(std::stoi(k[0])));
    const int month = std::stoi(k[4]);
    const int year = std::stoi(t[3].substr(0, 4));
    // A December storm's fixes in January are a year on.
    EXPECT_TRUE(year == std::stoi(k[3]) || (year == std::stoi(k[3]) + 1 && month == 1)) << "year";
    EXPECT_EQ(std::stoi(t[3].substr(5, 2)), month);
    EXPECT_EQ(std::stoi(t[3].substr(8, 2)), std::stoi(k[5]));
    EXPECT_EQ(std::stoi(t[3].substr(11, 2)) * 100, std::stoi(k[6]));
    EXPECT_DOUBLE_EQ(std::stod(t[7]), std::stod(k[7]));
    const double west = std::stod(k[8]);
    EXPECT_NEAR(std::stod(t[8]), west > 180 ? 360 - west : -west, 1e-9);
    EXPECT_EQ(std::stoi(t[9]), std::stoi(k[9]));
    EXPECT_EQ(t[10], std::stoi(k[10]) == 0 ? "" : std::to_string(std::stoi(k[10])));
    EXPECT_EQ("\"" + t[6] + "\"", k[11]);
    if (::testing::Test::HasFailure()) break;
  }
}

// ---------------------------------------------------------------------------------
// The outputs beside the host build's

// The host build's run, started directly: the bytes the program under test must write,
// line ends aside.
Outcome host_tidy(const TempDir &dir, const std::vector<std::string> &args) {
  e2e::Invocation how;
  how.argv = {TRAKCSV_TIDY_BINARY};
  how.argv.insert(how.argv.end(), args.begin(), args.end());
  how.cwd = dir.path();
  return e2e::run(how);
}

// Where two texts part: the line's number and both lines, cut short.
std::string first_difference(const std::string &got, const std::string &host) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(got.size(), host.size()) && got[i] == host[i]; ++i) {
    if (got[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  auto line_of = [start](const std::string &text) {
    const std::string rest = text.substr(std::min(start, text.size()));
    return rest.substr(0, std::min(rest.find('\n'), std::size_t{300}));
  };
  return "line " + std::to_string(line) + ":\n  this build: " + line_of(got) + "\n  host build: " + line_of(host) +
         "\n  (" + std::to_string(got.size()) + " and " + std::to_string(host.size()) + " bytes)";
}

// Each output of the program under test against the host build's on the same files: under
// Wine the Windows build's storm table, GeoJSON and map must be the host's bytes with CR LF.
void expect_outputs_as_the_host_builds(const TempDir &dir, const std::vector<std::string> &files) {
  const std::vector<std::string> outputs[] = {{"--storms"}, {"--geojson", "--points"}, {"--svg"}};
  for (const std::vector<std::string> &output : outputs) {
    std::vector<std::string> args = output;
    args.insert(args.end(), files.begin(), files.end());
    SCOPED_TRACE(output.front());
    const Outcome got = tidy(dir, args);
    const Outcome host = host_tidy(dir, args);
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(host.err, "");
    ASSERT_FALSE(host.out.empty());
    const std::string written = as_written(got.out);
    EXPECT_TRUE(written == host.out) << first_difference(written, host.out);
  }
}

TEST(TidyOutputs, AgreeWithTheHostBuild) {
  TempDir dir;
  dir.write("pacific.txt", kPacific);
  dir.write("ana.trk", kCards);
  expect_outputs_as_the_host_builds(dir, {"pacific.txt", "ana.trk"});
}

// The 2005 Atlantic season of the published HURDAT2 file, 31 storms and 935 fixes, through
// each output.
TEST(TidyRealData, AtlanticSeasonOutputsAgreeWithTheHostBuild) {
  const fs::path atlantic = fs::path(TRAKCSV_SHARED_DATA) / "hurdat2-atl-1851-2025-reconstructed.txt";
  if (!fs::exists(atlantic)) GTEST_SKIP() << "no real data: " << atlantic << " is absent";
  TempDir dir;
  expect_outputs_as_the_host_builds(dir, {"--season", "2005", atlantic.string()});
}

// The Pacific file as it may arrive: with a byte-order mark, its lines ended by CR alone
// (a CR at the end of many a block of the reading), and saved by a spreadsheet in each
// form: the fixes table of the file itself.
TEST(TidyRealData, FileAsItArrivesGivesTheFixesTableOfTheFile) {
  const fs::path pacific = fs::path(TRAKCSV_SHARED_DATA) / "hurdat2-nepac-1949-2024-031725.txt";
  if (!fs::exists(pacific)) GTEST_SKIP() << "no real data: " << pacific << " is absent";
  const std::string text = e2e::read_file(pacific);
  TempDir dir;
  const Outcome original = tidy(dir, {pacific.string()});
  ASSERT_EQ(original.status, 0) << original.err;
  std::vector<std::pair<std::string, std::string>> forms = {{"mark", "\xef\xbb\xbf" + text}, {"cr-alone", text}};
  std::replace(forms[1].second.begin(), forms[1].second.end(), '\n', '\r');
  for (const e2e::SpreadsheetForm &form : e2e::kSpreadsheetForms)
    forms.emplace_back(form.name, e2e::spreadsheet_saved(text, form));
  for (const auto &[name, bytes] : forms) {
    SCOPED_TRACE(name);
    dir.write(name + ".txt", bytes);
    const Outcome got = tidy(dir, {name + ".txt"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(got.out == original.out) << first_difference(got.out, original.out);
  }
}

// ---------------------------------------------------------------------------------
// Values that mean the same in every release; names written by one rule in every output

// A HURDAT2 data line of 125 columns: its time, status, position, wind and pressure.
std::string data_line(const char *time, const char *status, const char *position, int wind, int pressure) {
  char line[160];
  std::snprintf(line, sizeof line, "%s,  , %s, %s, %3d, %4d,%s -999\n", time, status, position, wind, pressure,
                " -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,");
  return line;
}

// GENEVIEVE of 2014 as it crossed 180 degrees, a hurricane that today's releases write HU
// and older ones TY and ST (a super typhoon from 130 kt) west of it.
std::string genevieve(const char *typhoon, const char *super) {
  return "EP072014,          GENEVIEVE,      5,\n" + data_line("20140806, 1800", "HU", "13.9N, 177.6W", 75, 965) +
         data_line("20140807, 0000", "HU", "14.6N, 179.2W", 100, 947) +
         data_line("20140807, 0600", super, "15.2N, 179.8E", 130, 922) +
         data_line("20140807, 1200", super, "15.8N, 178.7E", 140, 915) +
         data_line("20140807, 1800", typhoon, "16.5N, 177.4E", 120, 930);
}

// The storm table, the tracks and the map of a storm written TY and ST are those of the
// storm written HU; the fixes table writes each status as the line has it.
TEST(TidyValues, TyphoonsAreHurricanesInEveryOutput) {
  TempDir dir;
  dir.write("hu.txt", genevieve("HU", "HU"));
  dir.write("ty.txt", genevieve("TY", "ST"));
  const Outcome storms = tidy(dir, {"--storms", "hu.txt"});
  EXPECT_EQ(storms.out, e2e::as_received(kStormHeader +
                                         "EP072014,EP,2014,7,GENEVIEVE,2014-08-06 18:00:00,2014-08-07 18:00:00,5,140,"
                                         "2014-08-07 12:00:00,915,5,6.6525,0,,,,,\n"));
  for (const std::vector<std::string> &output : {std::vector<std::string>{"--storms"}, {"--geojson"}, {"--svg"}}) {
    std::vector<std::string> hu = output, ty = output;
    hu.push_back("hu.txt");
    ty.push_back("ty.txt");
    const Outcome got = tidy(dir, ty);
    EXPECT_EQ(got.status, 0) << output.front();
    EXPECT_EQ(got.err, "") << output.front();
    EXPECT_TRUE(got.out == tidy(dir, hu).out) << output.front();
  }
  const std::vector<std::string> rows = lines_of(as_written(tidy(dir, {"ty.txt"}).out));
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_EQ(fields_of(rows[3])[5], "ST");
  EXPECT_EQ(fields_of(rows[5])[5], "TY");
}

// A pressure of 0, as HONE's first line of 2024 has it, is empty as every unknown is: in
// the fixes table, and not the storm's lowest.
TEST(TidyValues, PressureZeroIsEmpty) {
  TempDir dir;
  dir.write("hone.txt", "CP012024,               HONE,      2,\n" +
                            data_line("20240819, 0600", "DB", "12.4N, 130.6W", 20, 0) +
                            data_line("20240819, 1200", "DB", "12.7N, 130.8W", 25, 1008));
  const Outcome fixes = tidy(dir, {"hone.txt"});
  EXPECT_EQ(fixes.out,
            e2e::as_received(kHeader + "CP012024,HONE,2024,2024-08-19 06:00:00,,DB,,12.4,-130.6,20,,,,,,,,,,,,,,\n" +
                             "CP012024,HONE,2024,2024-08-19 12:00:00,,DB,,12.7,-130.8,25,1008,,,,,,,,,,,,,\n"));
  const Outcome storms = tidy(dir, {"--storms", "hone.txt"});
  EXPECT_EQ(storms.out,
            e2e::as_received(kStormHeader + "CP012024,CP,2024,1,HONE,2024-08-19 06:00:00,2024-08-19 12:00:00,2,25,"
                                            "2024-08-19 12:00:00,1008,,0.0000,0,,,,,\n"));
}

// A name with a tab or a byte that is not UTF-8: the same UTF-8 text in the fixes table, the
// storm table, the GeoJSON and the map, by the text rule.
TEST(TidyNames, OneRuleInEveryOutput) {
  const struct {
    const char *name;
    std::string header;
    std::string text;
  } cases[] = {
      {"TabInItsColumns", "EP202015,          \tPATRICIA,      1,\n", "PATRICIA"},
      {"TabAddedBeforeIt", "EP202015,           \tPATRICIA,      1,\n", "PATRICIA"},
      {"ControlByteWithin", "EP202015,           PAT\x1BRICIA,      1,\n", "PAT RICIA"},
      {"Windows1252", "EP202015,           P\xC9TRICIA,      1,\n", "P\xC3\x89TRICIA"},
      {"ByteWithoutALetter", "EP202015,           P\x81TRICIA,      1,\n", "P\xEF\xBF\xBDTRICIA"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("named.txt", c.header + data_line("20151023, 1200", "HU", "17.3N, 105.6W", 185, 872));
    const Outcome fixes = tidy(dir, {"named.txt"});
    const Outcome storms = tidy(dir, {"--storms", "named.txt"});
    const Outcome geojson = tidy(dir, {"--geojson", "named.txt"});
    const Outcome svg = tidy(dir, {"--svg", "named.txt"});
    for (const Outcome *run : {&fixes, &storms, &geojson, &svg}) {
      EXPECT_EQ(run->status, 0);
      EXPECT_EQ(run->err, "");
    }
    EXPECT_EQ(field_of(strict_rows(as_written(fixes.out), 24), 1, "name"), c.text);
    EXPECT_EQ(field_of(strict_rows(as_written(storms.out), 19), 1, "name"), c.text);
    const strict_json::reading doc = strict_json::read(as_written(geojson.out));
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.root.find("features")->items.at(0).find("properties")->find("name")->text, c.text);
    EXPECT_NE(svg.out.find("<title>" + c.text + " 2015 (EP202015)</title>"), std::string::npos);
  }
}

// The 2024 Pacific release with each hurricane's lines west of 180 degrees written TY and ST
// (from 130 kt), as older releases write them: the same storm table. GENEVIEVE of 2014 and
// HALOLA of 2015 with their category and energy, HONE of 2024 without its pressure of 0.
TEST(TidyRealData, OlderReleasesStatusesGiveTheSameStormTable) {
  const fs::path pacific = fs::path(TRAKCSV_SHARED_DATA) / "hurdat2-nepac-1949-2024-031725.txt";
  if (!fs::exists(pacific)) GTEST_SKIP() << "no real data: " << pacific << " is absent";
  std::string older;
  std::size_t rewritten = 0;
  for (const std::string &line : lines_of(e2e::read_file(pacific))) {
    std::string l = line;
    if (l.size() >= 41 && l.compare(19, 2, "HU") == 0 && l[35] == 'E') {
      l.replace(19, 2, std::stoi(l.substr(38, 3)) >= 130 ? "ST" : "TY");
      ++rewritten;
    }
    older += l + "\n";
  }
  EXPECT_GT(rewritten, 0U);
  TempDir dir;
  dir.write("older.txt", older);
  const Outcome today = tidy(dir, {"--storms", pacific.string()});
  const Outcome got = tidy(dir, {"--storms", "older.txt"});
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_TRUE(got.out == today.out);
  const std::vector<std::string> rows = lines_of(as_written(got.out));
  for (const std::string_view known :
       {"EP072014,EP,2014,7,GENEVIEVE,2014-07-22 18:00:00,2014-08-13 06:00:00,87,140,2014-08-07 12:00:00,918,5,25.3900,"
        "0,,,,,",
        "CP012015,CP,2015,1,HALOLA,2015-07-06 18:00:00,2015-07-26 12:00:00,80,85,2015-07-14 06:00:00,959,2,20.8700,0,,"
        ",,,",
        "CP012024,CP,2024,1,HONE,2024-08-19 06:00:00,2024-09-01 12:00:00,54,75,2024-08-25 12:00:00,988,1,7.8825,0,,,,"
        ","})
    EXPECT_NE(std::find(rows.begin(), rows.end(), known), rows.end()) << known;
}

}  // namespace

// Cards trakcsv reads to the end though the checker finds an error: a last card cut short,
// blank lines read as a storm of zeros, a card read out of step. trakcsv-tidy writes what it
// reads, says the error in the checker's words and ends with status 2.
TEST(TidyCards, ErrorsReadPastFailTheRun) {
  const std::string past = "; trakcsv-tidy writes it and ends with status 2\n";
  const std::string cut = "the file is cut short, as by a download that did not finish; ";
  const struct {
    std::string track;
    std::string err;
  } cases[] = {
      {kCards.substr(0, kCards.size() - 2),
       "t.trk:4:8: error: the file ends inside the trailer card of storm 1 (ANA, header card at line 1), after 7 of "
       "the 8 columns it reads, and with no line end: " +
           cut + "trakcsv-tidy writes the storm and ends with status 2\n"},
      {kCards + "00099 10/05/19\n", "t.trk:5:1: error: the file ends inside a header card (1 line from here): " + cut +
                                        "trakcsv-tidy writes the storms before it and ends with status 2\n"},
      {kCards + std::string(14, '\n'),
       "t.trk:5: error: lines 5-16 are empty or blank, and trakcsv reads them as the header card of a storm of zeros "
       "(day count 0, a blank name): the next card is taken as its trailer card; then the file ends" +
           past},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.track);
    TempDir dir;
    dir.write("t.trk", c.track);
    const Outcome got = tidy(dir, {"t.trk"}, nullptr);
    EXPECT_EQ(got.out, e2e::as_received(kHeader + card_rows("AL")));
    EXPECT_EQ(got.err, e2e::as_received(c.err));
    EXPECT_EQ(got.status, 2);
  }
}

// The archive with a trailer or a header card deleted: the reading is back in step at LEE's
// last storm, and the error stands at the first wrong card.
TEST(TidyRealData, CardArchiveReadOutOfStepFailsTheRun) {
  const fs::path data = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
  const std::string all = e2e::read_file(data);
  const auto without_line = [&](int line) {
    std::size_t start = 0;
    for (int l = 1; l < line; ++l) start = all.find('\n', start) + 1;
    return all.substr(0, start) + all.substr(all.find('\n', start) + 1);
  };
  const struct {
    int line;
    std::string err;
  } cases[] = {
      {13158,
       "hurdat.txt:13158:1: error: line 13158 is the header card of a storm (LEE, 08/28/2005), read as the trailer "
       "card of storm 1360 (KATRINA, header card at line 13148): that storm's trailer card is missing; the reading is "
       "back in step at line 13167; trakcsv-tidy writes it and ends with status 2\n"},
      {13159,
       "hurdat.txt:13159:1: error: line 13159 is a daily card (08/28), read as the header card of storm 1361: the "
       "header card of its storm is missing; the reading is back in step at line 13167; trakcsv-tidy writes it and "
       "ends with status 2\n"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    dir.write("hurdat.txt", without_line(c.line));
    const Outcome got = tidy(dir, {"hurdat.txt"}, nullptr);
    EXPECT_EQ(got.err, e2e::as_received(c.err));
    EXPECT_EQ(got.status, 2);
  }
}
