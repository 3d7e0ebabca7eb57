// Robustness of the whole program: memory stays flat on huge inputs, output meets a
// closed or slow pipe, and hostile, slow or vanishing input ends in an exact outcome.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cards.h"
#include "e2e/expected.h"
#include "e2e/runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::Fix;
using e2e::Invocation;
using e2e::kHeaderLine;
using e2e::kSeparator;
using e2e::Outcome;
using e2e::report;
using e2e::TempDir;

// A track text and the CSV lines it turns into (without the table's header line).
struct Track {
  std::string text;
  std::string csv;
};

// One storm of `days` daily cards whose four fixes are all written.
Track storm(int number, int days, std::string_view name = "STORM") {
  e2e::TrackBuilder cards;
  Track track;
  cards.header(8, 1, 2001, days, number % 100, name);
  for (int day = 1; day <= days; ++day) {
    std::array<Fix, 4> fixes{};
    for (int slot = 0; slot < 4; ++slot) {
      fixes[slot] = Fix{"*SEL"[slot], 100 + day, 300 + 10 * day + slot, day, 900 + slot};
      track.csv += e2e::csv_row(2001, number % 100, name, 8, day, 600 * slot, fixes[slot]);
    }
    cards.daily(8, day, fixes);
  }
  track.text = cards.trailer("HR").text();
  track.csv += kSeparator;
  return track;
}

// `count` storms of 99 days: about 8 KB of cards and 25 KB of CSV each.
Track storms(int count) {
  Track all;
  for (int number = 1; number <= count; ++number) {
    const Track one = storm(number, 99);
    all.text += one.text;
    all.csv += one.csv;
  }
  return all;
}

Invocation converter(const fs::path& cwd, const std::string& track) {
  Invocation how;
  how.argv = {TRAKCSV_BINARY, track};
  how.cwd = cwd;
  return how;
}

void expect_outcome(const Outcome& got, std::string_view out, std::string_view err, int status) {
  EXPECT_FALSE(got.timed_out) << "the converter did not finish in time";
  EXPECT_EQ(got.out, out);
  EXPECT_EQ(got.err, err);
  EXPECT_EQ(got.status, status);
}

// Parameters print as their case names in failure messages.
template <typename Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// ---------------------------------------------------------------------------------
// Children whose standard output the test holds, ended by a deadline

// Starts argv[0] with stdin /dev/null, stdout on `out_fd` (a descriptor that closes on
// exec) and stderr into `err_path`. The child leads its own process group, so a
// deadline ends it together with anything it started, and it gets SIGPIPE's default
// action (or SIG_IGN) whatever the test runner had.
pid_t spawn(const std::vector<std::string>& args, const fs::path& cwd, int out_fd, const fs::path& err_path,
            bool sigpipe_ignored = false) {
  const int in_fd = e2e::detail::open_lifted("/dev/null", O_RDONLY);
  const int err_fd = e2e::detail::open_lifted(err_path, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string dir = cwd.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::signal(SIGPIPE, sigpipe_ignored ? SIG_IGN : SIG_DFL);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in_fd);
  ::close(err_fd);
  return pid;
}

// The child's wait status, or nothing when the deadline ended it.
std::optional<int> finish(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(5ms);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return std::nullopt;
}

// A pipe whose ends close on exec; the write end goes to the child.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void close_read() {
    if (read_end >= 0) ::close(read_end);
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

// Reads up to `limit` bytes, `chunk` at a time with `pause` between reads, until the
// end of the data or the deadline.
std::string read_pipe(int fd, size_t limit, size_t chunk, std::chrono::milliseconds pause, Clock::time_point deadline) {
  std::string got;
  std::vector<char> buffer(chunk);
  while (got.size() < limit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), std::min(chunk, limit - got.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer.data(), static_cast<size_t>(n));
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return got;
}

constexpr size_t kEverything = static_cast<size_t>(-1);

// ---------------------------------------------------------------------------------
// Memory stays flat: peak RSS on huge inputs is that of a small one

// Writes `chunk` over and over until the file holds at least `bytes`.
fs::path write_repeated(const fs::path& path, const std::string& chunk, size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (size_t written = 0; written < bytes; written += chunk.size()) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

struct Peak {
  long kb = -1;
  std::string out;
  std::string err;
  int status = -1;
};

// Converts `track` under /usr/bin/time, which reports the peak resident set in KB.
Peak peak_rss(const TempDir& dir, const fs::path& track, const fs::path& out_path) {
  const fs::path rss = dir.path() / "rss.txt";
  const fs::path err = dir.path() / "err.txt";
  const int out_fd = e2e::detail::open_lifted(out_path, O_WRONLY | O_CREAT | O_TRUNC);
  const pid_t pid =
      spawn({"/usr/bin/time", "-f", "%M", "-o", rss.string(), TRAKCSV_BINARY, track.string()}, dir.path(), out_fd, err);
  ::close(out_fd);
  const std::optional<int> status = finish(pid, Clock::now() + 110s);
  Peak peak;
  if (!status) return peak;
  peak.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  // The figure is the last line; "Command exited with non-zero status" may precede it.
  std::istringstream lines(e2e::read_file(rss));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) peak.kb = std::atol(line.c_str());
  }
  peak.err = e2e::read_file(err);
  if (out_path != "/dev/null") peak.out = e2e::read_file(out_path);
  return peak;
}

// Under AddressSanitizer the resident set holds the sanitizer's shadow memory and
// its quarantine of freed blocks, which grows with the run: it no longer measures
// the converter, and the 200 MB run would outlast the test's time limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Slow by nature (about 40 s in a Debug build: 300 MB are written and read), so the
// suite's name lets ctest select or exclude it: -R HugeInput / -E HugeInput.
TEST(HugeInput, PeakMemoryDoesNotGrowWithTheInput) {
  if (kSanitized) GTEST_SKIP() << "peak RSS is not the converter's under AddressSanitizer";
  if (::access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "/usr/bin/time is missing: cannot measure peak RSS";
  constexpr size_t kMB = size_t{1024} * 1024;
  TempDir dir;

  // About 1 MB of valid storms, written once as the small file and 200 times as the big one.
  std::string chunk;
  for (int number = 1; chunk.size() < kMB; ++number) chunk += storm(number, 99).text;
  const Peak small = peak_rss(dir, write_repeated(dir.path() / "small.trk", chunk, chunk.size()), "/dev/null");
  const Peak big = peak_rss(dir, write_repeated(dir.path() / "big.trk", chunk, 200 * kMB), "/dev/null");
  fs::remove(dir.path() / "big.trk");

  // 100 MB of blanks and no line feed: one header card of blank fields (numbers 0,
  // name blank, day count 0), whose end skips the rest of the line into the end of
  // the data; the trailer read then finds nothing.
  const Peak line =
      peak_rss(dir, write_repeated(dir.path() / "line.trk", std::string(kMB, ' '), 100 * kMB), dir.path() / "line.csv");
  fs::remove(dir.path() / "line.trk");

  std::cout << "peak RSS (KB): 1 MB of cards " << small.kb << ", 200 MB of cards " << big.kb
            << ", 100 MB without a line feed " << line.kb << "\n";
  RecordProperty("peak_kb_1mb", std::to_string(small.kb));
  RecordProperty("peak_kb_200mb", std::to_string(big.kb));
  RecordProperty("peak_kb_100mb_one_line", std::to_string(line.kb));

  for (const Peak* run : {&small, &big}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_EQ(run->err, "");
  }
  EXPECT_EQ(line.status, 2);
  EXPECT_EQ(line.err, report(36, "End of file"));
  EXPECT_EQ(line.out, kHeaderLine);

  ASSERT_GT(small.kb, 0) << "no figure from /usr/bin/time";
  const double ceiling = 1.5 * static_cast<double>(small.kb) + 2048;
  EXPECT_LT(big.kb, ceiling) << "200 MB of cards";
  EXPECT_LT(line.kb, ceiling) << "100 MB without a line feed";
}

// ---------------------------------------------------------------------------------
// Output faults: a pipe whose reader goes away, a pipe whose reader is slow

struct GoneReaderCase {
  const char* name;
  bool sigpipe_ignored;
  size_t read_before_close;  // bytes the reader takes before it closes its end
  int signal;                // the signal that ends the converter, or 0
  std::string err;
  int status;  // exit status when no signal ends it
};

std::vector<GoneReaderCase> gone_reader_cases() {
  return {
      // The host's default is kept: the first write after the reader left kills the
      // process with SIGPIPE. The user sees nothing on the error stream, and a shell
      // reports the status 128 + 13 = 141 (as for `trakcsv big.trk | head`).
      {"DefaultSigpipeEndsTheProcess", false, 1000, SIGPIPE, "", 0},
      // With SIGPIPE ignored by the parent the write fails with EPIPE instead; the
      // first flush (the 129th row of the first storm) fails its statement.
      {"IgnoredSigpipeFailsTheRowInProgress", true, 0, 0, report(43, std::strerror(EPIPE)), 2},
  };
}

class GoneReader : public ::testing::TestWithParam<GoneReaderCase> {};

TEST_P(GoneReader, EndsTheRunWithoutLosingOutputSilently) {
  const GoneReaderCase& c = GetParam();
  TempDir dir;
  dir.write("t.trk", storms(40).text);  // about 1 MB of CSV: far more than the pipe holds
  Pipe pipe;
  const Clock::time_point deadline = Clock::now() + 30s;
  if (c.read_before_close == 0) pipe.close_read();
  const pid_t pid = spawn({TRAKCSV_BINARY, "t.trk"}, dir.path(), pipe.write_end, dir.path() / "err", c.sigpipe_ignored);
  pipe.close_write();
  if (pipe.read_end >= 0) {
    EXPECT_EQ(read_pipe(pipe.read_end, c.read_before_close, 4096, 0ms, deadline).size(), c.read_before_close);
    pipe.close_read();
  }
  const std::optional<int> status = finish(pid, deadline);
  ASSERT_TRUE(status) << "the converter did not finish in time";
  if (c.signal != 0) {
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with status " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), c.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), c.status);
  }
  EXPECT_EQ(e2e::read_file(dir.path() / "err"), c.err);
}

INSTANTIATE_TEST_SUITE_P(Robustness, GoneReader, ::testing::ValuesIn(gone_reader_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that takes 512 bytes a millisecond keeps the converter waiting on a full
// pipe over and over; every byte still arrives, in order.
TEST(RobustnessSlowReader, ReceivesTheWholeOutput) {
  TempDir dir;
  const Track track = storms(8);  // about 200 KB of CSV
  dir.write("t.trk", track.text);
  Pipe pipe;
  const Clock::time_point deadline = Clock::now() + 30s;
  const pid_t pid = spawn({TRAKCSV_BINARY, "t.trk"}, dir.path(), pipe.write_end, dir.path() / "err");
  pipe.close_write();
  const std::string got = read_pipe(pipe.read_end, kEverything, 512, 1ms, deadline);
  const std::optional<int> status = finish(pid, deadline);
  ASSERT_TRUE(status) << "the converter did not finish in time";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(e2e::read_file(dir.path() / "err"), "");
  EXPECT_EQ(got.size(), kHeaderLine.size() + track.csv.size());
  EXPECT_TRUE(got == kHeaderLine + track.csv) << "the output differs from the expected CSV";
}

// ---------------------------------------------------------------------------------
// Input faults: bytes that cards never hold, in every kind of field

// The storm before the damaged one: its rows and separator are always written.
const Track kAlpha = storm(1, 1, "ALPHA");
// The damaged storm: header card (line 0, 40 columns), one daily card (line 1, 79
// columns) and the trailer card (line 2, 8 columns).
const Track kBravo = storm(2, 1, "BRAVO");

enum class Effect { kCopied, kIgnored, kBadInteger, kBadReal };

struct Field {
  const char* name;
  int card;    // 0 header, 1 daily, 2 trailer
  int column;  // counted from 1; never a line's last, where a CR would join the line end
  Effect effect;
  int line = 0;  // the statement that fails, for a numeric field
  int row = -1;  // the row that shows a copied byte (-1: every row)
  int at = 0;    // and where in it; negative counts back from the line feed, at -1
};

constexpr int kNameInRow = 9;   // after `2001,02,"`
constexpr int kFlagInRow = -3;  // before `"\n`
const std::vector<Field> kFields = {
    {"HeaderSkipped", 0, 1, Effect::kIgnored},
    {"HeaderMonth", 0, 7, Effect::kBadInteger, 20},
    {"HeaderDay", 0, 10, Effect::kBadInteger, 20},
    {"HeaderYear", 0, 13, Effect::kBadInteger, 20},
    {"HeaderDayCount", 0, 21, Effect::kBadInteger, 20},
    {"HeaderStormNumber", 0, 24, Effect::kBadInteger, 20},
    {"HeaderName", 0, 36, Effect::kCopied, 0, -1, kNameInRow},
    {"DailyMonth", 1, 7, Effect::kBadInteger, 26},
    {"DailyDay", 1, 11, Effect::kBadInteger, 26},
    {"FirstFlag", 1, 12, Effect::kCopied, 0, 0, kFlagInRow},
    {"FirstLatitude", 1, 13, Effect::kBadReal, 26},
    {"FirstLongitude", 1, 18, Effect::kBadReal, 26},
    {"DailySkipped", 1, 20, Effect::kIgnored},
    {"FirstWind", 1, 22, Effect::kBadInteger, 26},
    {"FirstPressure", 1, 25, Effect::kBadInteger, 26},
    {"LastFlag", 1, 63, Effect::kCopied, 0, 3, kFlagInRow},
    {"LastLatitude", 1, 66, Effect::kBadReal, 26},
    {"LastLongitude", 1, 67, Effect::kBadReal, 26},
    {"LastWind", 1, 74, Effect::kBadInteger, 26},
    {"LastPressure", 1, 77, Effect::kBadInteger, 26},
    {"TrailerItem", 2, 7, Effect::kIgnored},
};

struct Byte {
  const char* name;
  char value;
};

// NUL; a carriage return that is no line end; 0x80 and 0xFF, negative as plain chars.
constexpr std::array<Byte, 4> kBytes = {{{"Nul", '\0'}, {"Cr", '\r'}, {"x80", '\x80'}, {"xFF", '\xff'}}};

struct ByteCase {
  std::string name;
  std::string track;
  std::string out;
  std::string err;
  int status;
};

// The text with its `card`-th line's `column` replaced by `byte`.
std::string poke(std::string text, int card, int column, char byte) {
  size_t start = 0;
  for (int line = 0; line < card; ++line) start = text.find('\n', start) + 1;
  text.at(start + static_cast<size_t>(column) - 1) = byte;
  return text;
}

// One storm's CSV rows with `byte` at position `at` of row `row`, or of every row.
std::string poke_rows(std::string csv, int row, int at, char byte) {
  size_t start = 0;
  for (int index = 0; csv.compare(start, kSeparator.size(), kSeparator) != 0; ++index) {
    const size_t end = csv.find('\n', start);
    const size_t where = at >= 0 ? start + static_cast<size_t>(at) : end + 1 - static_cast<size_t>(-at);
    if (row == -1 || row == index) csv.at(where) = byte;
    start = end + 1;
  }
  return csv;
}

std::vector<ByteCase> byte_cases() {
  std::vector<ByteCase> cases;
  for (const Field& field : kFields) {
    for (const Byte& byte : kBytes) {
      ByteCase c{std::string(field.name) + "_" + byte.name,
                 kAlpha.text + poke(kBravo.text, field.card, field.column, byte.value), kHeaderLine + kAlpha.csv, "",
                 0};
      switch (field.effect) {
        case Effect::kIgnored: c.out += kBravo.csv; break;
        case Effect::kCopied: c.out += poke_rows(kBravo.csv, field.row, field.at, byte.value); break;
        case Effect::kBadInteger:
          c.err = report(field.line, "Bad value during integer read");
          c.status = 2;
          break;
        case Effect::kBadReal:
          c.err = report(field.line, "Bad value during floating point read");
          c.status = 2;
          break;
      }
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

class ByteInField : public ::testing::TestWithParam<ByteCase> {};

// Character fields take any byte as it is; numeric fields reject it with their
// statement's report, after the rows of the storms before it.
TEST_P(ByteInField, IsCopiedOrRejected) {
  const ByteCase& c = GetParam();
  TempDir dir;
  dir.write("t.trk", c.track);
  expect_outcome(e2e::run(converter(dir.path(), "t.trk")), c.out, c.err, c.status);
}

INSTANTIATE_TEST_SUITE_P(Robustness, ByteInField, ::testing::ValuesIn(byte_cases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------
// Input faults: files of odd shape

struct ShapeCase {
  const char* name;
  std::string track;
  std::string out;
  std::string err;
  int status;
};

// Alpha with its trailer line stretched (its rest is skipped) so that the next line
// starts at byte `offset` of the file.
std::string alpha_ending_at(size_t offset, std::string_view line_end = "\n") {
  std::string text = kAlpha.text.substr(0, kAlpha.text.size() - 1);
  text.append(offset - text.size() - line_end.size(), 'p');
  return text + std::string(line_end);
}

std::string repeated(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

constexpr size_t kReadBlock = 8192;

std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<ShapeCase> shape_cases() {
  const std::string eof_at_36 = report(36, "End of file");
  // A name that starts with a carriage return, placed at the last byte of the first
  // read block: the block ends in a CR that is no line end.
  const Track cr_first = storm(2, 1, "\rBRAVO");
  // A name that ends in a CR before the card's own CR LF: only the second is a line end.
  const Track cr_before_crlf = storm(2, 1, "BRAVO\r");
  const std::string ninety_nine = storm(2, 99, "LONG").text;
  const std::string five_days = ninety_nine.substr(0, ninety_nine.find("00007 "));
  const std::string five_days_and_trailer = five_days + "00101 HR\n";

  return {
      {"OnlyByte26", "\x1a", kHeaderLine, "", 0},
      {"Byte26BeforeAWholeTrack", "\x1a" + kAlpha.text, kHeaderLine, "", 0},
      // The header card has 12 fields and the trailer 2: on empty lines each field
      // takes one line feed, so 14 line feeds make one empty storm.
      {"OneLineFeed", "\n", kHeaderLine, "", 0},
      {"ElevenLineFeeds", std::string(11, '\n'), kHeaderLine, "", 0},
      {"TwelveLineFeedsLeaveNoTrailer", std::string(12, '\n'), kHeaderLine, eof_at_36, 2},
      {"FourteenLineFeedsAreOneEmptyStorm", std::string(14, '\n'), kHeaderLine + kSeparator, "", 0},
      {"ThousandEmptyStormsAndAHeader", std::string(14 * 1000 + 13, '\n'), kHeaderLine + repeated(kSeparator, 1000),
       eof_at_36, 2},
      // Day count 99 and the file ends after five daily cards; with the trailer card
      // after them, that card is read as the sixth daily card.
      {"NinetyNineDaysFileEnds", kAlpha.text + five_days, kHeaderLine + kAlpha.csv, report(26, "End of file"), 2},
      {"NinetyNineDaysTrailerTooSoon", kAlpha.text + five_days_and_trailer, kHeaderLine + kAlpha.csv,
       report(26, "Bad value during integer read"), 2},
      // Carriage returns at the edges of the 8192-byte read blocks.
      {"CrLfSplitAcrossReadBlocks", alpha_ending_at(kReadBlock + 1, "\r\n") + kBravo.text,
       kHeaderLine + kAlpha.csv + kBravo.csv, "", 0},
      {"LoneCrEndsAReadBlock", alpha_ending_at(kReadBlock - 1 - 35) + cr_first.text,
       kHeaderLine + kAlpha.csv + cr_first.csv, "", 0},
      {"CrIsTheLastByteOfAFullBlock", alpha_ending_at(kReadBlock, "\r"), kHeaderLine + kAlpha.csv, "", 0},
      {"CrBeforeCrLfStaysInTheName", kAlpha.text + with_crlf(cr_before_crlf.text),
       kHeaderLine + kAlpha.csv + cr_before_crlf.csv, "", 0},
  };
}

class OddShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OddShape, ConvertsOrReportsExactly) {
  const ShapeCase& c = GetParam();
  TempDir dir;
  dir.write("t.trk", c.track);
  expect_outcome(e2e::run(converter(dir.path(), "t.trk")), c.out, c.err, c.status);
}

INSTANTIATE_TEST_SUITE_P(Robustness, OddShape, ::testing::ValuesIn(shape_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Input faults: a FIFO fed slowly, or whose writer stops in the middle of a card

// Writes the pieces into the FIFO with a pause after each, then closes it. Ends by
// its alarm if no reader comes, and by SIGPIPE if the reader leaves early.
pid_t feed_slowly(const fs::path& fifo, const std::vector<std::string>& pieces, std::chrono::milliseconds pause) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(e2e::kTimeoutSeconds);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) ::_exit(1);
    for (const std::string& piece : pieces) {
      for (size_t done = 0; done < piece.size();) {
        const ssize_t put = ::write(fd, piece.data() + done, piece.size() - done);
        if (put <= 0) ::_exit(1);
        done += static_cast<size_t>(put);
      }
      ::usleep(static_cast<useconds_t>(std::chrono::microseconds(pause).count()));
    }
    ::_exit(0);
  }
  return pid;
}

// The text cut into pieces of `size` bytes, wherever that falls in a card.
std::vector<std::string> cut_every(const std::string& text, size_t size) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
  return pieces;
}

// The text cut right after every carriage return, so each CR LF pair is split.
std::vector<std::string> cut_after_each_cr(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', cr + 1)) {
    pieces.push_back(text.substr(start, cr + 1 - start));
    start = cr + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

struct FifoCase {
  const char* name;
  std::vector<std::string> pieces;
  std::string out;
  std::string err;
  int status;
};

std::vector<FifoCase> fifo_cases() {
  Track three;
  for (int number = 1; number <= 3; ++number) {
    const Track one = storm(number, 20);
    three.text += one.text;
    three.csv += one.csv;
  }
  const std::string bravo_header_and_half_daily = kBravo.text.substr(0, kBravo.text.find('\n') + 30);
  return {
      {"SlowWriterPiecesCutMidCard", cut_every(three.text, 173), kHeaderLine + three.csv, "", 0},
      {"SlowWriterSplitsEveryCrLf", cut_after_each_cr(with_crlf(three.text)), kHeaderLine + three.csv, "", 0},
      // The fields present are read; the next one finds the end of the data.
      {"WriterStopsInsideDailyCard",
       {kAlpha.text, bravo_header_and_half_daily},
       kHeaderLine + kAlpha.csv,
       report(26, "End of file"),
       2},
      // The end of the data inside a header card ends the loop; the part card is dropped.
      {"WriterStopsInsideHeaderCard", {kAlpha.text, kBravo.text.substr(0, 20)}, kHeaderLine + kAlpha.csv, "", 0},
  };
}

class SlowFifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(SlowFifo, ConvertsWhatTheWriterSent) {
  const FifoCase& c = GetParam();
  TempDir dir;
  const fs::path fifo = dir.path() / "tracks.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const pid_t writer = feed_slowly(fifo, c.pieces, 2ms);
  ASSERT_GT(writer, 0);
  const Outcome got = e2e::run(converter(dir.path(), "tracks.fifo"));
  const int writer_status = e2e::wait_for(writer);
  expect_outcome(got, c.out, c.err, c.status);
  EXPECT_TRUE(WIFEXITED(writer_status) && WEXITSTATUS(writer_status) == 0) << "the FIFO writer failed";
}

INSTANTIATE_TEST_SUITE_P(Robustness, SlowFifo, ::testing::ValuesIn(fifo_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Input faults: a regular track file removed or cut short while it is being read

// The converter writes into a pipe of one page that the test does not drain, so once
// the first bytes arrive it is reading the file and can get at most a few blocks
// ahead before it waits. Then the file is changed, and the pipe is drained.
struct MidReadCase {
  const char* name;
  std::function<void(const fs::path&)> change;
  bool cut;  // the file is cut inside the 20th storm's 50th daily card
};

constexpr int kMidReadStorms = 40;
constexpr int kCutStorm = 20;

// Offset of the cut: 30 columns into the 50th daily card of the 20th storm.
size_t cut_offset(const std::string& text) {
  size_t at = 0;
  for (int storm_index = 1; storm_index < kCutStorm; ++storm_index) at = text.find("00101 HR\n", at) + 9;
  for (int card = 0; card < 50; ++card) at = text.find('\n', at) + 1;
  return at + 30;
}

std::vector<MidReadCase> mid_read_cases() {
  const std::string text = storms(kMidReadStorms).text;
  const size_t cut = cut_offset(text);
  return {
      // The name goes; the open descriptor keeps the data until the converter closes it.
      {"UnlinkedFileStillConverts", [](const fs::path& track) { fs::remove(track); }, false},
      {"TruncatedFileEndsAtTheCut", [cut](const fs::path& track) { fs::resize_file(track, cut); }, true},
  };
}

class ChangedWhileRead : public ::testing::TestWithParam<MidReadCase> {};

TEST_P(ChangedWhileRead, EndsAsTheDataSays) {
  const MidReadCase& c = GetParam();
  TempDir dir;
  const Track track = storms(kMidReadStorms);
  const fs::path path = dir.write("t.trk", track.text);
  Pipe pipe;
#ifdef F_SETPIPE_SZ
  ::fcntl(pipe.write_end, F_SETPIPE_SZ, 4096);
#endif
  const Clock::time_point deadline = Clock::now() + 30s;
  const pid_t pid = spawn({TRAKCSV_BINARY, "t.trk"}, dir.path(), pipe.write_end, dir.path() / "err");
  pipe.close_write();
  std::string got = read_pipe(pipe.read_end, 1, 1, 0ms, deadline);
  ASSERT_EQ(got.size(), 1u) << "no output arrived";
  c.change(path);
  got += read_pipe(pipe.read_end, kEverything, 65536, 0ms, deadline);
  const std::optional<int> status = finish(pid, deadline);
  ASSERT_TRUE(status) << "the converter did not finish in time";
  ASSERT_TRUE(WIFEXITED(*status));

  std::string out = kHeaderLine + track.csv;
  std::string err;
  int expected_status = 0;
  if (c.cut) {
    // The storms before the cut, then the daily read that meets the end of the data.
    out = kHeaderLine + storms(kCutStorm - 1).csv;
    err = report(26, "End of file");
    expected_status = 2;
  }
  EXPECT_EQ(WEXITSTATUS(*status), expected_status);
  EXPECT_EQ(e2e::read_file(dir.path() / "err"), err);
  EXPECT_EQ(got.size(), out.size());
  EXPECT_TRUE(got == out) << "the output differs from the expected CSV";
}

INSTANTIATE_TEST_SUITE_P(Robustness, ChangedWhileRead, ::testing::ValuesIn(mid_read_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
