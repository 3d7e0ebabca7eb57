// Micro-benchmarks of the per-line statements: the converter's daily-card read (line 26)
// from a track file on unit 3 and its row write (line 43) to /dev/null on unit 6, and
// trakcsv-tidy's read of a HURDAT2 data line on unit 3.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "best/best.h"
#include "io/io.h"
#include "io/open.h"
#include "io/transfer.h"
#include "io/unit.h"
#include "io/unix.h"
#include "reading/hurdat2/hurdat2_reads.h"
#include "runtime/main.h"

namespace {

// Cards in the scratch track file; the read benchmark reconnects unit 3 after this many
// reads, so a statement never meets the end of the file (that would be a fatal report).
constexpr int CARDS_PER_FILE = 1 << 16;
constexpr int ITEMS_PER_CARD = 22;
constexpr int ITEMS_PER_ROW = 12;
constexpr int ITEMS_PER_HURDAT2_LINE = 30;

// The layer as init() leaves it, but with no unit connected yet.
void reset_layer() {
  close_units();
  ioparm = st_parameter{};
  g = global_t{};
  g.max_offset = 2147483647;
  line = 0;
  filename = nullptr;
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  init_options();
}

// One daily card of the track file layout, 80 columns and a line feed. The values
// wander through plausible ranges so the fields are not all alike; every fourth day
// has an empty last slot, as storms that end mid-day do.
std::string daily_card(int n) {
  char card[96];
  int at = std::snprintf(card, sizeof card, "%05d %02d/%02d", (n % 99999) + 1, n % 12 + 1, n % 28 + 1);
  for (int s = 0; s < 4; ++s) {
    const int k = 4 * n + s;
    const bool empty = s == 3 && n % 4 == 0;
    const int latitude = empty ? 0 : 100 + k * 7 % 350;
    const int longitude = empty ? 0 : 300 + k * 13 % 800;
    const int wind = empty ? 0 : 25 + k * 5 % 130;
    const int pressure = empty || k % 3 == 0 ? 0 : 940 + k % 70;
    at += std::snprintf(card + at, sizeof card - static_cast<std::size_t>(at), "%c%3d%4d %3d %4d", "*SEW"[k % 4],
                        latitude, longitude, wind, pressure);
  }
  std::snprintf(card + at, sizeof card - static_cast<std::size_t>(at), "*\n");
  return card;
}

// One HURDAT2 data line of 125 columns and a line feed: a synoptic time, sometimes a
// landfall, positions and winds that wander, the wind radii on every other line and -999
// (missing) on the rest, as the files since 2004 have them.
std::string hurdat2_line(int n) {
  constexpr const char *statuses[] = {"TS", "HU", "TD", "EX"};
  char line[160];
  int at =
      std::snprintf(line, sizeof line, "%04d%02d%02d, %02d00, %c, %.2s, %2d.%dN, %3d.%dW, %3d, %4d", 1851 + n % 175,
                    n % 12 + 1, n % 28 + 1, n % 4 * 6, n % 9 == 0 ? 'L' : ' ', statuses[n % 4], 10 + n * 7 % 35, n % 10,
                    30 + n * 13 % 80, n * 3 % 10, 25 + n * 5 % 130, n % 3 == 0 ? -999 : 940 + n % 70);
  for (int r = 0; r < HURDAT2_RADII; ++r)
    at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), ", %4d",
                        n % 2 == 0 ? -999 : 10 * (12 - r) + n % 50);
  std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), ", %4d\n", n % 2 == 0 ? -999 : 15 + n % 40);
  return line;
}

// A temporary track file of lines (daily cards, or HURDAT2 data lines), removed when the
// benchmark is done.
class CardFile {
 public:
  explicit CardFile(std::string (*make_line)(int) = daily_card) {
    const char *dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/trakcsv-bench-XXXXXX";
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) std::abort();
    std::string block;
    for (int n = 0; n < CARDS_PER_FILE; ++n) block += make_line(n);
    card_length_ = static_cast<int>(make_line(0).size());
    for (std::size_t done = 0; done < block.size();) {
      const ssize_t put = ::write(fd, block.data() + done, block.size() - done);
      if (put <= 0) std::abort();
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  }
  ~CardFile() { ::unlink(path_.c_str()); }
  CardFile(const CardFile &) = delete;
  CardFile &operator=(const CardFile &) = delete;

  const std::string &path() const { return path_; }
  int card_length() const { return card_length_; }

 private:
  std::string path_;
  int card_length_ = 0;
};

// Connects unit 3 to the file as the converter's open statement does.
void connect_track_file(const std::string &path) {
  if (unit_record *u = find_unit(TRACK_UNIT)) close_unit(u);
  ioparm = st_parameter{};
  ioparm.unit = TRACK_UNIT;
  ioparm.file = path.c_str();
  ioparm.file_len = static_cast<int>(path.size());
  ioparm.status = "old";
  ioparm.status_len = 3;
  st_open();
  if (ioparm.library_return != LIBRARY_OK) std::abort();
}

// Joins unit 6 to /dev/null with the connection of standard output.
void connect_output_to_null() {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  unit_record *u = insert_unit(OUTPUT_UNIT);
  u->s = fd_to_stream(fd, ACTION_WRITE);
  u->flags = unit_flags{ACCESS_SEQUENTIAL, ACTION_WRITE,  BLANK_ZERO, DELIM_NONE,
                        FORM_FORMATTED,    POSITION_ASIS, STATUS_OLD, PAD_YES};
  u->recl = options.default_recl;
  u->endfile = AT_ENDFILE;
}

void BM_DailyCardRead(benchmark::State &state) {
  reset_layer();
  const CardFile file;
  connect_track_file(file.path());
  static StormHeader header;
  static ObservationTable table;
  const Observation *slots = &table(1);
  // The first card must decode to what daily_card(0) wrote, or the figures measure nothing.
  read_daily_card(header, table, 1);
  if (slots[0].month != 1 || slots[0].day != 1 || slots[0].stage_flag != '*' || slots[0].latitude != 10.0f ||
      slots[0].longitude != 30.0f || slots[0].wind != 25 || slots[2].latitude != 11.4f || slots[3].latitude != 0.0f) {
    state.SkipWithError("the scratch daily cards did not decode as written");
    reset_layer();
    return;
  }
  connect_track_file(file.path());
  int cards_left = CARDS_PER_FILE;
  for (auto _ : state) {
    if (cards_left == 0) {
      state.PauseTiming();
      connect_track_file(file.path());
      cards_left = CARDS_PER_FILE;
      state.ResumeTiming();
    }
    read_daily_card(header, table, 1);
    --cards_left;
    benchmark::DoNotOptimize(table);
    benchmark::ClobberMemory();
  }
  const auto cards = static_cast<std::int64_t>(state.iterations());
  state.SetItemsProcessed(cards);
  state.SetBytesProcessed(cards * file.card_length());
  state.counters["fields"] =
      benchmark::Counter(static_cast<double>(cards * ITEMS_PER_CARD), benchmark::Counter::kIsRate);
  reset_layer();
}
BENCHMARK(BM_DailyCardRead);

// A spread of fixes, so the row write does not edit the same digits every time.
std::array<Observation, 64> sample_fixes() {
  std::array<Observation, 64> fixes{};
  for (int k = 0; k < static_cast<int>(fixes.size()); ++k) {
    Observation &o = fixes[static_cast<std::size_t>(k)];
    o.year = 1851 + k * 3 % 160;
    o.month = k % 12 + 1;
    o.day = k % 28 + 1;
    o.hour = k % 4 * 600;
    o.latitude = static_cast<float>(100 + k * 7 % 350) / 10.0f;
    o.longitude = static_cast<float>(300 + k * 13 % 800) / 10.0f;
    o.wind = 25 + k * 5 % 130;
    o.pressure = k % 3 == 0 ? 0 : 940 + k % 70;
    o.stage_flag = "*SEW"[k % 4];
  }
  return fixes;
}

void BM_RowWrite(benchmark::State &state) {
  reset_layer();
  connect_output_to_null();
  StormHeader header{6, 25, 1851, 4, 1, {'N', 'O', 'T', ' ', 'N', 'A', 'M', 'E', 'D', ' '}};
  std::array<Observation, 64> fixes = sample_fixes();
  auto *out = reinterpret_cast<unix_stream *>(find_unit(OUTPUT_UNIT)->s);
  const file_offset start = out->logical_offset;
  std::size_t k = 0;
  for (auto _ : state) {
    write_row(header, fixes[k]);
    k = (k + 1) % fixes.size();
  }
  const auto rows = static_cast<std::int64_t>(state.iterations());
  state.SetItemsProcessed(rows);
  fd_flush(out);  // the offsets catch up with the run of room
  state.SetBytesProcessed(out->logical_offset - start);
  state.counters["fields"] = benchmark::Counter(static_cast<double>(rows * ITEMS_PER_ROW), benchmark::Counter::kIsRate);
  reset_layer();
}
BENCHMARK(BM_RowWrite);

void BM_Hurdat2FixRead(benchmark::State &state) {
  reset_layer();
  const CardFile file(hurdat2_line);
  connect_track_file(file.path());
  static hurdat2_fix fix;
  // The first line must decode to what hurdat2_line(0) wrote, or the figures measure nothing.
  read_hurdat2_fix(fix);
  if (ioparm.library_return != LIBRARY_OK || fix.year != 1851 || fix.hour != 0 || fix.record != 'L' ||
      fix.latitude_degrees != 10 || fix.longitude_degrees != 30 || fix.wind != 25 || fix.pressure != -999 ||
      fix.radii[11] != -999 || file.card_length() != 126) {
    state.SkipWithError("the scratch HURDAT2 lines did not decode as written");
    reset_layer();
    return;
  }
  connect_track_file(file.path());
  int lines_left = CARDS_PER_FILE;
  for (auto _ : state) {
    if (lines_left == 0) {
      state.PauseTiming();
      connect_track_file(file.path());
      lines_left = CARDS_PER_FILE;
      state.ResumeTiming();
    }
    read_hurdat2_fix(fix);
    --lines_left;
    benchmark::DoNotOptimize(fix);
    benchmark::ClobberMemory();
  }
  const auto lines = static_cast<std::int64_t>(state.iterations());
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(lines * file.card_length());
  state.counters["fields"] =
      benchmark::Counter(static_cast<double>(lines * ITEMS_PER_HURDAT2_LINE), benchmark::Counter::kIsRate);
  reset_layer();
}
BENCHMARK(BM_Hurdat2FixRead);

}  // namespace
