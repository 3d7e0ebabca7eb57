// The twins as whole programs: trakcsv and trakcsv_slow on the sample, damaged copies of
// it, files whose line ends fall at every phase of the 8192-byte block, the fuzz corpus
// and the Atlantic archive when it is beside the checkout; trakcsv-tidy and
// trakcsv-tidy_slow on the same and on HURDAT2 files: a small one, damaged copies of it,
// block edges at every phase of its lines, both layouts in one run and the published files
// when they are beside the checkout. Standard output, standard error and the exit status
// must be the same with output to a file, to a pipe and to /dev/full.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/runner.h"
#include "e2e/target.h"
#include "twin/hurdat2_corpus.h"
#include "twin/track_corpus.h"
#include "twin/twin_compare.h"

namespace {

namespace fs = std::filesystem;

enum class Output { file, pipe, full };

constexpr std::array<std::pair<Output, const char *>, 3> kOutputs = {
    {{Output::file, "file"}, {Output::pipe, "pipe"}, {Output::full, "/dev/full"}}};

// Differences told in full, per test; the rest are counted.
constexpr int kToldInFull = 10;

// Under the sanitizers a run costs ten times more, most of it the leak check at the exit:
// there one digit of each kind is damaged, and the damaged copies write to a file only.
constexpr bool kSanitized = TWIN_SANITIZED != 0;

// A program and its slow twin.
struct Twins {
  const char *fast;
  const char *slow;
};

constexpr Twins kConverter = {TRAKCSV_BINARY, TRAKCSV_SLOW_BINARY};
constexpr Twins kTidy = {TRAKCSV_TIDY_BINARY, TRAKCSV_TIDY_SLOW_BINARY};

// Names relative to the folder: the converter takes the first 60 characters of its one.
const std::vector<std::string> kTrackFile = {"track.trk"};

e2e::Outcome convert(const char *binary, const fs::path &dir, Output output, const std::vector<std::string> &files) {
  e2e::Invocation how;
  how.argv = {binary};
  how.argv.insert(how.argv.end(), files.begin(), files.end());
  how.cwd = dir;
  if (output == Output::pipe) how.stdout_pipe = true;
  if (output == Output::full) how.stdout_file = "/dev/full";
  return e2e::run(how);
}

// Everything in which the two programs' runs on the files in `dir` part; empty when they agree.
std::string twin_difference(const Twins &twins, const fs::path &dir, Output output,
                            const std::vector<std::string> &files = kTrackFile) {
  e2e::Outcome fast;
  std::thread beside([&] { fast = convert(twins.fast, dir, output, files); });
  const e2e::Outcome slow = convert(twins.slow, dir, output, files);
  beside.join();
  return twin::outcome_difference(fast, slow);
}

// Runs both programs on every track with each of the first `outputs` outputs; reports the
// first differences in full and counts the rest.
void expect_alike(const Twins &twins, const std::vector<twin::NamedTrack> &tracks,
                  std::size_t outputs = kOutputs.size()) {
  const e2e::TempDir dir;
  int parted = 0;
  for (const twin::NamedTrack &track : tracks) {
    dir.write("track.trk", track.text);
    for (std::size_t o = 0; o < outputs; ++o) {
      const auto &[output, output_name] = kOutputs[o];
      const std::string difference = twin_difference(twins, dir.path(), output);
      if (difference.empty()) continue;
      if (++parted <= kToldInFull)
        ADD_FAILURE() << track.name << " with output to " << output_name << ":" << difference;
    }
  }
  EXPECT_EQ(parted, 0) << "runs that part, of " << tracks.size() << " tracks with " << outputs << " outputs each";
}

std::string sample() { return e2e::read_file(fs::path(TRAKCSV_SOURCE_DIR) / "examples" / "sample.trk"); }

// The sample and its damaged copies; fewer copies, written to a file only, under the sanitizers.
void expect_sample_alike(const Twins &twins) {
  const std::string text = sample();
  std::vector<twin::NamedTrack> tracks = {{"sample", text}};
  for (twin::NamedTrack &copy : twin::damaged_copies(text, kSanitized ? 1 : 2)) tracks.push_back(std::move(copy));
  expect_alike(twins, tracks, kSanitized ? 1 : kOutputs.size());
}

std::vector<twin::NamedTrack> fuzz_corpus() {
  std::vector<twin::NamedTrack> tracks;
  for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(TRAKCSV_SOURCE_DIR) / "fuzz" / "corpus"))
    if (entry.is_regular_file()) tracks.push_back({entry.path().filename().string(), e2e::read_file(entry.path())});
  std::sort(tracks.begin(), tracks.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
  return tracks;
}

TEST(ProgramTwin, SampleAndDamagedCopiesRunAlike) { expect_sample_alike(kConverter); }

TEST(ProgramTwin, LineEndsAtEveryPhaseOfTheBlockRunAlike) { expect_alike(kConverter, twin::block_edge_tracks()); }

TEST(ProgramTwin, FuzzCorpusRunsAlike) {
  const std::vector<twin::NamedTrack> tracks = fuzz_corpus();
  ASSERT_FALSE(tracks.empty());
  expect_alike(kConverter, tracks);
}

TEST(ProgramTwin, AtlanticArchiveRunsAlike) {
  const fs::path archive = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::is_regular_file(archive)) GTEST_SKIP() << "no Atlantic archive at " << archive;
  expect_alike(kConverter, {{"hurdat-atl-1851-2010.txt", e2e::read_file(archive)}});
}

// ---------------------------------------------------------------------------------
// trakcsv-tidy: the card layout through the converter's storm loop, and HURDAT2 lines
// through reads of their own on the same record layer.

TEST(TidyTwin, SampleAndDamagedCopiesRunAlike) { expect_sample_alike(kTidy); }

TEST(TidyTwin, CardLineEndsAtEveryPhaseOfTheBlockRunAlike) { expect_alike(kTidy, twin::block_edge_tracks()); }

TEST(TidyTwin, FuzzCorpusRunsAlike) {
  const std::vector<twin::NamedTrack> tracks = fuzz_corpus();
  ASSERT_TRUE(std::any_of(tracks.begin(), tracks.end(), [](const auto &t) { return t.text.rfind("EP01", 0) == 0; }))
      << "no HURDAT2 input in the fuzz corpus";
  expect_alike(kTidy, tracks);
}

TEST(TidyTwin, SmallHurdat2AndDamagedCopiesRunAlike) {
  const std::string text = twin::small_hurdat2();
  std::vector<twin::NamedTrack> tracks = {{"small-hurdat2", text}};
  for (twin::NamedTrack &copy : twin::damaged_hurdat2_copies(text, kSanitized ? 1 : 2))
    tracks.push_back(std::move(copy));
  expect_alike(kTidy, tracks, kSanitized ? 1 : kOutputs.size());
}

// Lines whose commas stand in other columns, read by their comma-separated fields.
TEST(TidyTwin, ResavedHurdat2AndDamagedCopiesRunAlike) {
  const std::string text = twin::resaved_hurdat2(twin::small_hurdat2());
  std::vector<twin::NamedTrack> tracks = {{"re-saved-hurdat2", text}};
  for (twin::NamedTrack &copy : twin::damaged_copies(text, 1)) tracks.push_back(std::move(copy));
  expect_alike(kTidy, tracks, kSanitized ? 1 : kOutputs.size());
}

TEST(TidyTwin, Hurdat2LineEndsAtEveryPhaseOfTheBlockRunAlike) {
  expect_alike(kTidy, twin::hurdat2_block_edge_tracks());
}

// One run reads files of both layouts in turn on the same unit.
TEST(TidyTwin, BothLayoutsInOneRunRunAlike) {
  const e2e::TempDir dir;
  dir.write("small.txt", twin::small_hurdat2());
  dir.write("sample.trk", sample());
  dir.write("small-crlf.txt", e2e::with_crlf(twin::small_hurdat2()));
  for (const auto &[output, output_name] : kOutputs)
    EXPECT_EQ(twin_difference(kTidy, dir.path(), output, {"small.txt", "sample.trk", "small-crlf.txt", "sample.trk"}),
              "")
        << "output to " << output_name;
}

// The storm table, the tracks and the map, from both layouts and from damaged cards: the
// cards' header and trailer cards are read again on the record unit, on either road.
TEST(TidyTwin, EveryOutputRunsAlike) {
  const e2e::TempDir dir;
  dir.write("small.txt", twin::small_hurdat2());
  dir.write("sample.trk", sample());
  const std::vector<std::vector<std::string>> outputs = {{"--storms"}, {"--geojson", "--points"}, {"--svg"}};
  for (const std::vector<std::string> &options : outputs) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"small.txt", "sample.trk"});
    EXPECT_EQ(twin_difference(kTidy, dir.path(), Output::file, args), "") << options.front();
  }
  int parted = 0;
  const std::vector<twin::NamedTrack> copies = twin::damaged_copies(sample(), 1);
  for (const twin::NamedTrack &copy : copies) {
    dir.write("track.trk", copy.text);
    const std::string difference = twin_difference(kTidy, dir.path(), Output::file, {"--storms", "track.trk"});
    if (!difference.empty() && ++parted <= kToldInFull) ADD_FAILURE() << copy.name << ":" << difference;
  }
  EXPECT_EQ(parted, 0) << "storm tables that part, of " << copies.size() << " damaged samples";
}

struct RealFile {
  const char *name;
  const char *file;
};

void PrintTo(const RealFile &f, std::ostream *os) { *os << f.name; }

class TidyTwinRealFiles : public ::testing::TestWithParam<RealFile> {};

TEST_P(TidyTwinRealFiles, RunAlike) {
  const fs::path path = fs::path(TRAKCSV_SHARED_DATA) / GetParam().file;
  if (!fs::is_regular_file(path)) GTEST_SKIP() << "no real data: " << path << " is absent";
  expect_alike(kTidy, {{GetParam().file, e2e::read_file(path)}});
}

INSTANTIATE_TEST_SUITE_P(TidyTwin, TidyTwinRealFiles,
                         ::testing::Values(RealFile{"PacificHurdat2", "hurdat2-nepac-1949-2024-031725.txt"},
                                           RealFile{"AtlanticHurdat2", "hurdat2-atl-1851-2025-reconstructed.txt"},
                                           RealFile{"CardArchive", "hurdat-atl-1851-2010.txt"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
