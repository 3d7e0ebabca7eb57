// End-to-end tests: the built trakcsv runs on small track files, and its standard
// output, error stream and exit status are compared byte for byte. The same cases run
// against the Windows build under Wine (e2e/target.h), where lines end in CR LF.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/cards.h"
#include "e2e/expected.h"
#include "e2e/runner.h"
#include "e2e/target.h"

namespace {

namespace fs = std::filesystem;
using e2e::Fix;
using e2e::Invocation;
using e2e::kHeaderLine;
using e2e::kSeparator;
using e2e::Outcome;
using e2e::report;
using e2e::TempDir;
using e2e::TrackBuilder;
using e2e::with_crlf;

const std::string kUsage = " usage: trakcsv track-file\n";

// The three-card example: a name cut short by the line end, a longitude of 100 or
// more and a fourth fix at 0/0 that is not written.
const std::string kExampleHeader = "00001 08/14/1990    1  7           EXAMPLE\n";
const std::string kExampleHeaderTwoDays = "00001 08/14/1990    2  7           EXAMPLE\n";
const std::string kExampleDaily = "00002 08/14*123 456  35 1005*128 470  45    0S1351002  50  998*000   0   0    0\n";
const std::string kExampleTrack = kExampleHeader + kExampleDaily + "00003 ZZ\n";
const std::string kExampleRows =
    "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n"
    "1990,07,\"EXAMPLE   \",1990, 8,14, 600, 12.8,  47.0, 45,   0,\"*\"\n"
    "1990,07,\"EXAMPLE   \",1990, 8,14,1200, 13.5, 100.2, 50, 998,\"S\"\n";
const std::string kExampleOutput = kHeaderLine + kExampleRows + kSeparator;

// A one-day storm whose four fixes are all written.
const std::string kBravoTrack =
    "00004 09/02/1991    1 11           BRAVO\n"
    "00005 09/02*200 600  40 1000*201 610  45  995*202 620  50  990*203 630  55  985\n"
    "00006 TS\n";
const std::string kBravoRows =
    "1991,11,\"BRAVO     \",1991, 9, 2,   0, 20.0,  60.0, 40,1000,\"*\"\n"
    "1991,11,\"BRAVO     \",1991, 9, 2, 600, 20.1,  61.0, 45, 995,\"*\"\n"
    "1991,11,\"BRAVO     \",1991, 9, 2,1200, 20.2,  62.0, 50, 990,\"*\"\n"
    "1991,11,\"BRAVO     \",1991, 9, 2,1800, 20.3,  63.0, 55, 985,\"*\"\n";
const std::string kAfterBravo = kHeaderLine + kBravoRows + kSeparator;

// A second day for the example storm.
const std::string kExampleSecondDaily =
    "00003 08/15*140 500  55  990*145 510  60  985*150 520  65  980*155 530  70  975\n";
const std::string kExampleSecondRows =
    "1990,07,\"EXAMPLE   \",1990, 8,15,   0, 14.0,  50.0, 55, 990,\"*\"\n"
    "1990,07,\"EXAMPLE   \",1990, 8,15, 600, 14.5,  51.0, 60, 985,\"*\"\n"
    "1990,07,\"EXAMPLE   \",1990, 8,15,1200, 15.0,  52.0, 65, 980,\"*\"\n"
    "1990,07,\"EXAMPLE   \",1990, 8,15,1800, 15.5,  53.0, 70, 975,\"*\"\n";

// A fault found only by the end-of-run flush has no statement, so no locus line.
std::string end_of_run_report(int error) {
  return "Kelmari runtime error: " + std::string(std::strerror(error)) + "\n";
}

// The cannot-open line shows the 60-character name field: cut or padded with blanks.
std::string cannot_open(std::string_view argument) {
  std::string field(argument.substr(0, 60));
  field.resize(60, ' ');
  return " cannot open track file " + field + "\n";
}

Invocation converter(const fs::path& cwd, const std::vector<std::string>& args) {
  Invocation how;
  how.argv = e2e::command(args);
  how.cwd = cwd;
  return how;
}

// Writes `track` as t.trk in `dir` and converts it.
Outcome convert(const TempDir& dir, std::string_view track) {
  dir.write("t.trk", track);
  return e2e::run(converter(dir.path(), {"t.trk"}));
}

// Parameters print as their case names in failure messages.
template <typename Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The expected texts are written with line feeds, as the layer writes them.
void expect_outcome(const Outcome& got, std::string_view out, std::string_view err, int status) {
  EXPECT_FALSE(got.timed_out) << "the converter did not finish in time";
  EXPECT_EQ(got.out, e2e::as_received(out));
  EXPECT_EQ(got.err, e2e::as_received(err));
  EXPECT_EQ(got.status, status);
}

// ---------------------------------------------------------------------------------
// Command line and the opening of the track file

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
};

const std::string kSixtyName = std::string(56, 'x') + ".trk";

std::vector<ArgumentCase> argument_cases() {
  return {
      {"NoArgument", {}, kUsage},
      {"TwoArguments", {"present.trk", "present.trk"}, kUsage},
      {"EmptyArgument", {""}, " cannot open track file " + std::string(60, ' ') + "\n"},
      {"MissingFile", {"missing.trk"}, cannot_open("missing.trk")},
      {"Directory", {"adir"}, cannot_open("adir")},
      {"SeventyCharactersShowsSixty", {std::string(70, 'm')}, cannot_open(std::string(60, 'm'))},
      {"SeventyCharactersOpensTheFirstSixty", {kSixtyName + "/ignored0"}, kExampleOutput},
      {"TrailingBlanksAreDropped", {"present.trk   "}, kExampleOutput},
      {"TrailingBlanksShownInTheMessage", {"missing.trk   "}, cannot_open("missing.trk")},
      {"LeadingBlanksArePartOfThePath", {"  present.trk"}, cannot_open("  present.trk")},
      {"LeadingBlankFileOpens", {" lead.trk"}, kExampleOutput},
  };
}

class CommandLine : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, AnswersOnStandardOutputWithStatusZero) {
  TempDir dir;
  dir.write("present.trk", kExampleTrack);
  dir.write(" lead.trk", kExampleTrack);
  dir.write(kSixtyName, kExampleTrack);
  fs::create_directory(dir.path() / "adir");
  const Outcome got = e2e::run(converter(dir.path(), GetParam().args));
  expect_outcome(got, GetParam().out, "", 0);
  if (GetParam().out.rfind(" cannot", 0) == 0) {
    EXPECT_EQ(got.out.size(), e2e::target().windows ? 86u : 85u) << "84 characters and the line end";
  }
}

INSTANTIATE_TEST_SUITE_P(E2e, CommandLine, ::testing::ValuesIn(argument_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Names outside ASCII: a path's bytes are UTF-8 on every host (on Windows through the
// UTF-8 code page that the program's manifest asks for), and the 60-byte limit counts them.

struct NameCase {
  const char* name;
  std::string file;
  std::string argument;
  std::string out;
};

// Twenty letters of three bytes each in UTF-8: sixty bytes.
std::string sixty_bytes_of_letters() {
  std::string letters;
  for (int i = 0; i < 20; ++i) letters += "风";
  return letters;
}

std::vector<NameCase> name_cases() {
  const std::string sixty = sixty_bytes_of_letters();
  return {
      {"Cyrillic", "мир.trk", "мир.trk", kExampleOutput},
      {"Chinese", "台风.trk", "台风.trk", kExampleOutput},
      {"AccentedLatin", "Ångström.trk", "Ångström.trk", kExampleOutput},
      {"MissingShownAsItsBytes", "мир.trk", "нет.trk", cannot_open("нет.trk")},
      {"SixtyBytesOpenTheFileTheyName", sixty, sixty + ".trk", kExampleOutput},
      {"LimitCutsInsideALetter", "a" + sixty, "a" + sixty, cannot_open("a" + sixty)},
  };
}

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, AreTakenAsTheirBytes) {
  TempDir dir;
  dir.write(GetParam().file, kExampleTrack);
  expect_outcome(e2e::run(converter(dir.path(), {GetParam().argument})), GetParam().out, "", 0);
}

INSTANTIATE_TEST_SUITE_P(E2e, Names, ::testing::ValuesIn(name_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// /dev/stdin and FIFOs are opened for reading only: read-write would make the
// converter its own writer and the read would never see the end of the data.
TEST(E2eOpen, DevStdinRedirectedFromAFileConverts) {
  E2E_POSIX_ONLY("Windows has no /dev/stdin");
  TempDir dir;
  Invocation how = converter(dir.path(), {"/dev/stdin"});
  how.stdin_file = dir.write("t.trk", kExampleTrack);
  expect_outcome(e2e::run(how), kExampleOutput, "", 0);
}

TEST(E2eOpen, DevStdinFedFromAPipeConverts) {
  E2E_POSIX_ONLY("Windows has no /dev/stdin");
  TempDir dir;
  Invocation how = converter(dir.path(), {"/dev/stdin"});
  how.stdin_pipe = kExampleTrack;
  expect_outcome(e2e::run(how), kExampleOutput, "", 0);
}

TEST(E2eOpen, FifoConverts) {
  E2E_POSIX_ONLY("Windows has no FIFOs in its file system");
  TempDir dir;
  const fs::path fifo = dir.path() / "tracks.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const pid_t writer = e2e::feed_fifo(fifo, kExampleTrack);
  ASSERT_GT(writer, 0);
  const Outcome got = e2e::run(converter(dir.path(), {"tracks.fifo"}));
  const int writer_status = e2e::wait_for(writer);
  expect_outcome(got, kExampleOutput, "", 0);
  EXPECT_TRUE(WIFEXITED(writer_status) && WEXITSTATUS(writer_status) == 0) << "the FIFO writer failed";
}

// The open asks for read-write, then read-only, then write-only, moving on only
// when refused for lack of permission. Root is refused nothing, so these run as
// the unprivileged user 65534 from a folder that user can reach. Under Wine the
// file's mode bits stand for its Windows attributes and rights: no write bit is the
// read-only attribute.
struct PermissionCase {
  const char* name;
  fs::perms mode;
  std::string out;
  std::string err;
  int status;
  const char* not_on_windows = nullptr;  // why the case has no Windows meaning
};

std::vector<PermissionCase> permission_cases() {
  return {
      {"ReadOnlyFileConverts", fs::perms(0444), kExampleOutput, "", 0},
      {"WriteOnlyFileFailsAtTheFirstRead", fs::perms(0222), kHeaderLine,
       report(20, "Cannot read from file opened for WRITE"), 2,
       "no file attribute makes a file write-only, and Wine refuses every access to a file it cannot read"},
      {"NoAccessCannotBeOpened", fs::perms(0), cannot_open("t.trk"), "", 0},
  };
}

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, DecideTheAccessOfTheTrackFile) {
  if (GetParam().not_on_windows != nullptr) {
    E2E_POSIX_ONLY(GetParam().not_on_windows);
  }
  const bool root = ::geteuid() == 0;
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "running as root without /usr/bin/setpriv: cannot drop privileges to test permissions";
  }
  TempDir dir("/tmp");
  fs::permissions(dir.path(), fs::perms(0755));
  const fs::path binary = dir.path() / fs::path(e2e::target().binary).filename();
  fs::copy_file(e2e::target().binary, binary);
  fs::permissions(binary, fs::perms(0755));
  fs::permissions(dir.write("t.trk", kExampleTrack), GetParam().mode);

  Invocation how;
  how.cwd = dir.path();
  how.argv = e2e::command({"t.trk"}, binary.string());
  if (root) {  // otherwise permissions already apply to this user
    how.argv.insert(how.argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const Outcome got = e2e::run(how);
  if (got.status == 127 && got.err.rfind("setpriv:", 0) == 0) {
    GTEST_SKIP() << "user 65534 cannot run the copied binary: " << got.err;
  }
  expect_outcome(got, GetParam().out, GetParam().err, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(E2e, Permissions, ::testing::ValuesIn(permission_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Conversion: reading rules, the storm loop and fatal reports

struct ConversionCase {
  const char* name;
  std::string track;
  std::string out;
  std::string err;
  int status;
};

// A storm of 99 days, every fix written; values vary with the day and the slot.
TrackBuilder ninety_nine_days(std::string* rows) {
  TrackBuilder track;
  track.header(9, 1, 2000, 99, 5, "LONGSTORM");
  for (int day = 1; day <= 99; ++day) {
    std::array<Fix, 4> fixes{};
    for (int slot = 0; slot < 4; ++slot) {
      fixes[slot] = Fix{"*SEL"[slot], 100 + day, 300 + 10 * day + slot, day, 900 + slot};
      if (rows) *rows += e2e::csv_row(2000, 5, "LONGSTORM", 9, day, 600 * slot, fixes[slot]);
    }
    track.daily(9, day, fixes);
  }
  return track.trailer("HR");
}

std::vector<ConversionCase> conversion_cases() {
  std::string long_rows;
  const std::string long_track = ninety_nine_days(&long_rows).text();
  const std::string eof_at_36 = report(36, "End of file");

  return {
      {"WorkedExample", kExampleTrack, kExampleOutput, "", 0},
      {"EmptyFile", "", kHeaderLine, "", 0},
      {"CrLfReadsLikeLf", with_crlf(kExampleTrack + kBravoTrack), kExampleOutput + kBravoRows + kSeparator, "", 0},
      {"Byte26EndsTheData", kExampleTrack + "\x1a" + kBravoTrack, kExampleOutput, "", 0},
      // The data end inside the daily card: its next field finds no byte.
      {"Byte26InsideAStorm",
       kExampleHeader + kExampleDaily.substr(0, 36) + "\x1a" + kExampleDaily.substr(36) + "00003 ZZ\n", kHeaderLine,
       report(26, "End of file"), 2},
      {"CrLfFileEndingInByte26", with_crlf(kExampleTrack) + "\x1a", kExampleOutput, "", 0},
      {"LoneCarriageReturnIsAnOrdinaryByte",
       "00001 08/14/1990    1  7           EXA\rMPLE\n" + kExampleDaily + "00003 ZZ\r\n",
       kHeaderLine +
           "1990,07,\"EXA\rMPLE  \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n"
           "1990,07,\"EXA\rMPLE  \",1990, 8,14, 600, 12.8,  47.0, 45,   0,\"*\"\n"
           "1990,07,\"EXA\rMPLE  \",1990, 8,14,1200, 13.5, 100.2, 50, 998,\"S\"\n" +
           kSeparator,
       "", 0},
      {"LastCardWithoutLineFeed", kExampleHeader + kExampleDaily + "00003 ZZ", kExampleOutput, "", 0},
      {"TrailingEmptyAndBlankLines", kExampleTrack + "\n   \n", kExampleOutput, "", 0},
      {"FortyFiveBlankLastLine", kExampleTrack + std::string(45, ' ') + "\n", kExampleOutput, eof_at_36, 2},

      {"EndOfFileAtDailyCard", kBravoTrack + kExampleHeaderTwoDays + kExampleDaily, kAfterBravo,
       report(26, "End of file"), 2},
      {"EndOfFileAtTrailerCard", kBravoTrack + kExampleHeader + kExampleDaily, kAfterBravo, eof_at_36, 2},
      {"LetterInHeaderField", kBravoTrack + "00007 O9/20/1991    1 12           CHARLIE\n", kAfterBravo,
       report(20, "Bad value during integer read"), 2},
      {"LetterInDailyField",
       kBravoTrack + kExampleHeader +
           "00002 08/1A*123 456  35 1005*128 470  45    0S1351002  50  998*000   0   0    0\n00003 ZZ\n",
       kAfterBravo, report(26, "Bad value during integer read"), 2},
      {"LetterInDailyReal",
       kBravoTrack + kExampleHeader +
           "00002 08/14*123 456  35 1005*128 47O  45    0S1351002  50  998*000   0   0    0\n00003 ZZ\n",
       kAfterBravo, report(26, "Bad value during floating point read"), 2},

      {"DayCountZero", "00001 08/14/1990    0  7           EXAMPLE\n00002 ZZ\n" + kBravoTrack,
       kHeaderLine + kSeparator + kBravoRows + kSeparator, "", 0},
      {"DayCountNegative", "00001 08/14/1990   -1  7           EXAMPLE\n00002 ZZ\n" + kBravoTrack,
       kHeaderLine + kSeparator + kBravoRows + kSeparator, "", 0},
      {"DayCountNinetyNine", long_track, kHeaderLine + long_rows + kSeparator, "", 0},
      {"ShorterStormAfterLongerOne",
       kExampleHeaderTwoDays + kExampleDaily + kExampleSecondDaily + "00004 ZZ\n" + kBravoTrack,
       kHeaderLine + kExampleRows + kExampleSecondRows + kSeparator + kBravoRows + kSeparator, "", 0},
      // One day too many: the trailer card is read as a daily card.
      {"DayCountOneTooMany", kBravoTrack + kExampleHeaderTwoDays + kExampleDaily + "00003 ZZ\n", kAfterBravo,
       report(26, "Bad value during integer read"), 2},
      // One day too few: the second daily card is the trailer, the trailer a header.
      {"DayCountOneTooFew", kExampleHeader + kExampleDaily + kExampleSecondDaily + "00004 ZZ\n", kExampleOutput,
       report(20, "Bad value during integer read"), 2},
      // The name is taken from the first 10 characters of the next line.
      {"HeaderCardOfThirtyColumns",
       "00001 08/14/1990    1  7      \nSHORTNAME!rest of this line is skipped\n" + kExampleDaily + "00003 ZZ\n",
       kHeaderLine +
           "1990,07,\"SHORTNAME!\",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n"
           "1990,07,\"SHORTNAME!\",1990, 8,14, 600, 12.8,  47.0, 45,   0,\"*\"\n"
           "1990,07,\"SHORTNAME!\",1990, 8,14,1200, 13.5, 100.2, 50, 998,\"S\"\n" +
           kSeparator,
       "", 0},
      // The trailer item swallows the next header card; BRAVO's daily card then
      // reads as a header with day count 0 (blank columns 20-21) and its trailer
      // as that storm's trailer: one more separator and no BRAVO rows.
      {"TrailerCardOfFiveColumns", kExampleHeader + kExampleDaily + "00003\n" + kBravoTrack,
       kExampleOutput + kSeparator, "", 0},
  };
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, WritesExactOutputReportAndStatus) {
  TempDir dir;
  const ConversionCase& c = GetParam();
  expect_outcome(convert(dir, c.track), c.out, c.err, c.status);
}

INSTANTIATE_TEST_SUITE_P(E2e, Conversion, ::testing::ValuesIn(conversion_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Output faults and the standard descriptors

// 28 storms of no day (2 bytes each) and one of 32 full days (128 rows of 63 bytes)
// fill 71 + 56 + 8064 = 8191 bytes: the line feed of the next separator no longer fits.
std::string separator_meets_full_buffer() {
  TrackBuilder track;
  for (int storm = 1; storm <= 28; ++storm) track.header(7, 1, 1999, 0, storm, "EMPTY").trailer("TS");
  track.header(8, 1, 1999, 32, 29, "FULL");
  for (int day = 1; day <= 32; ++day) {
    const Fix fix{'*', 200, 500, 50, 1000};
    track.daily(8, day, {fix, fix, fix, fix});
  }
  return track.trailer("HR").text();
}

struct FullDeviceCase {
  const char* name;
  std::string track;
  std::string err;
};

// Standard output is /dev/full: where the failed flush shows depends on when it comes.
// Under Wine the device stands for a full disk: writes fail with the same error, and
// the runtime's text for it is the same.
std::vector<FullDeviceCase> full_device_cases() {
  return {
      // Everything sat in the buffer: only the end-of-run flush fails.
      {"SmallOutputFailsAtTheEnd", kExampleTrack, end_of_run_report(ENOSPC)},
      // A fatal report has already chosen the status; the failed flush adds nothing.
      {"FatalReportStaysAlone", kExampleHeader + kExampleDaily, report(36, "End of file")},
      // The 129th row (bytes 8135-8197) is the first that does not fit.
      {"RowInProgressFails", ninety_nine_days(nullptr).text(), report(43, std::strerror(ENOSPC))},
      {"SeparatorInProgressFails", separator_meets_full_buffer(), report(48, std::strerror(ENOSPC))},
  };
}

class FullDevice : public ::testing::TestWithParam<FullDeviceCase> {};

TEST_P(FullDevice, ReportsTheFailedWriteWithStatusTwo) {
  TempDir dir;
  dir.write("t.trk", GetParam().track);
  Invocation how = converter(dir.path(), {"t.trk"});
  how.stdout_file = "/dev/full";
  expect_outcome(e2e::run(how), "", GetParam().err, 2);
}

INSTANTIATE_TEST_SUITE_P(E2e, FullDevice, ::testing::ValuesIn(full_device_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A closed standard descriptor is taken by /dev/null (read-only) before the track
// file is opened, so the track file never becomes descriptor 0, 1 or 2. Wine gives
// a process started with a closed descriptor a handle whose writes fail the same way.
struct ClosedStreamCase {
  const char* name;
  bool in, out, err;
  std::string track;
  std::string expected_out;
  std::string expected_err;
  int status;
};

std::vector<ClosedStreamCase> closed_stream_cases() {
  return {
      {"StdinClosedConverts", true, false, false, kExampleTrack, kExampleOutput, "", 0},
      {"StdoutClosedFailsAtTheEnd", false, true, false, kExampleTrack, "", end_of_run_report(EBADF), 2},
      // The report goes nowhere, and not into the track file.
      {"StderrClosedStillEndsWithStatusTwo", false, false, true, kExampleHeader + kExampleDaily, kHeaderLine, "", 2},
  };
}

class ClosedStream : public ::testing::TestWithParam<ClosedStreamCase> {};

TEST_P(ClosedStream, LeavesTheTrackFileUnchanged) {
  const ClosedStreamCase& c = GetParam();
  TempDir dir;
  const fs::path track = dir.write("t.trk", c.track);
  Invocation how = converter(dir.path(), {"t.trk"});
  how.stdin_closed = c.in;
  how.stdout_closed = c.out;
  how.stderr_closed = c.err;
  expect_outcome(e2e::run(how), c.expected_out, c.expected_err, c.status);
  EXPECT_EQ(e2e::read_file(track), c.track);
}

INSTANTIATE_TEST_SUITE_P(E2e, ClosedStream, ::testing::ValuesIn(closed_stream_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(E2eOutput, AppendModeKeepsExistingContent) {
  TempDir dir;
  dir.write("t.trk", kExampleTrack);
  const fs::path csv = dir.write("out.csv", "earlier content\n");
  Invocation how = converter(dir.path(), {"t.trk"});
  how.stdout_file = csv;
  how.stdout_flags = O_WRONLY | O_APPEND;
  expect_outcome(e2e::run(how), "", "", 0);
  EXPECT_EQ(e2e::read_file(csv), "earlier content\n" + e2e::as_received(kExampleOutput));
}

// ---------------------------------------------------------------------------------
// The bundled sample and the real Atlantic data

TEST(E2eSample, BundledSampleConvertsToItsCsv) {
  const fs::path examples = fs::path(TRAKCSV_SOURCE_DIR) / "examples";
  TempDir dir;  // a short relative name: the converter uses only 60 characters of the path
  fs::copy_file(examples / "sample.trk", dir.path() / "sample.trk");
  expect_outcome(e2e::run(converter(dir.path(), {"sample.trk"})), e2e::read_file(examples / "sample.csv"), "", 0);
}

// Counts storms and fixes with a non-zero position by walking the cards on its own.
constexpr const char* kCountFixes = R"(awk '
  BEGIN { expect = "header" }
  expect == "header" {
    storms++; days = substr($0, 20, 2) + 0
    if (days > 0) { expect = "daily"; left = days } else expect = "trailer"
    next
  }
  expect == "daily" {
    for (slot = 0; slot < 4; slot++)
      if (substr($0, 13 + 17 * slot, 3) + 0 != 0 && substr($0, 16 + 17 * slot, 4) + 0 != 0) rows++
    if (--left == 0) expect = "trailer"
    next
  }
  expect == "trailer" { expect = "header" }
  END { print storms + 0, rows + 0 }' "$1")";

const fs::path kAtlanticData = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";

TEST(E2eRealData, AtlanticBestTrackConverts) {
  E2E_POSIX_ONLY("the Windows build's output is compared with this build's instead");
  const fs::path data = kAtlanticData;
  if (!fs::exists(data)) GTEST_SKIP() << "no real data: " << data << " is absent";
  TempDir dir;
  fs::create_symlink(fs::absolute(data), dir.path() / "hurdat.txt");

  Invocation count;
  count.argv = {"/bin/sh", "-c", kCountFixes, "sh", "hurdat.txt"};
  count.cwd = dir.path();
  const Outcome counted = e2e::run(count);
  ASSERT_EQ(counted.status, 0) << counted.err;
  long storms = -1, fixes = -1;
  ASSERT_EQ(std::sscanf(counted.out.c_str(), "%ld %ld", &storms, &fixes), 2) << counted.out;
  EXPECT_EQ(storms, 1446);

  const Outcome got = e2e::run(converter(dir.path(), {"hurdat.txt"}));
  ASSERT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.out.rfind(kHeaderLine, 0), 0u) << "the output does not start with the header line";
  ASSERT_EQ(got.out.back(), '\n');

  long separators = 0, rows = 0;
  for (size_t start = kHeaderLine.size(); start < got.out.size();) {
    const size_t end = got.out.find('\n', start);
    const std::string_view line(got.out.data() + start, end - start);
    if (line == " ") {
      ++separators;
    } else {
      ++rows;
    }
    start = end + 1;
  }
  EXPECT_EQ(separators, storms);
  EXPECT_EQ(rows, fixes);
}

// The POSIX build beside the harness is the reference: the Windows build gives its
// bytes with every line feed turned into CR LF.
TEST(E2eRealData, AtlanticBestTrackMatchesThePosixBuild) {
  E2E_WINDOWS_ONLY("compares the Windows build with this one");
  if (!fs::exists(kAtlanticData)) GTEST_SKIP() << "no real data: " << kAtlanticData << " is absent";
  TempDir dir;
  fs::create_symlink(fs::absolute(kAtlanticData), dir.path() / "hurdat.txt");

  Invocation posix;
  posix.argv = {TRAKCSV_BINARY, "hurdat.txt"};
  posix.cwd = dir.path();
  const Outcome reference = e2e::run(posix);
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_GT(reference.out.size(), 2000000u);
  ASSERT_EQ(reference.out.find('\r'), std::string::npos);

  const Outcome got = e2e::run(converter(dir.path(), {"hurdat.txt"}));
  EXPECT_TRUE(got.out == with_crlf(reference.out)) << "the outputs differ";
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

// ---------------------------------------------------------------------------------
// Wildcard patterns, expanded by the Windows start-up

struct WildcardCase {
  const char* name;
  std::vector<std::string> files;
  std::string pattern;
  std::string out;
};

std::vector<WildcardCase> wildcard_cases() {
  return {
      {"OneMatchConverts", {"storm.trk", "notes.txt"}, "st*.tr?", kExampleOutput},
      {"TwoMatchesGiveTheUsageLine", {"one.trk", "two.trk"}, "*.trk", kUsage},
      {"NoMatchStaysAsTyped", {"one.trk"}, "*.none", cannot_open("*.none")},
  };
}

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, AreExpandedBeforeTheArgumentsAreCounted) {
  E2E_WINDOWS_ONLY("on POSIX systems the shell expands patterns, never the program");
  TempDir dir;
  for (const std::string& file : GetParam().files) dir.write(file, kExampleTrack);
  expect_outcome(e2e::run(converter(dir.path(), {GetParam().pattern})), GetParam().out, "", 0);
}

INSTANTIATE_TEST_SUITE_P(E2e, Wildcards, ::testing::ValuesIn(wildcard_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
