// The twins as whole programs: trakcsv and trakcsv_slow on the sample, damaged copies of
// it, files whose line ends fall at every phase of the 8192-byte block, the fuzz corpus
// and the Atlantic archive when it is beside the checkout. Standard output, standard error
// and the exit status must be the same with output to a file, to a pipe and to /dev/full.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/runner.h"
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

e2e::Outcome convert(const char *binary, const fs::path &dir, Output output) {
  e2e::Invocation how;
  // A name relative to the folder: the converter takes the first 60 characters of it.
  how.argv = {binary, "track.trk"};
  how.cwd = dir;
  if (output == Output::pipe) how.stdout_pipe = true;
  if (output == Output::full) how.stdout_file = "/dev/full";
  return e2e::run(how);
}

// Everything in which the two programs' runs on the track in `dir` part; empty when they agree.
std::string twin_difference(const fs::path &dir, Output output) {
  e2e::Outcome fast;
  std::thread beside([&] { fast = convert(TRAKCSV_BINARY, dir, output); });
  const e2e::Outcome slow = convert(TRAKCSV_SLOW_BINARY, dir, output);
  beside.join();
  return twin::outcome_difference(fast, slow);
}

// Runs both programs on every track with each of the first `outputs` outputs; reports the
// first differences in full and counts the rest.
void expect_alike(const std::vector<twin::NamedTrack> &tracks, std::size_t outputs = kOutputs.size()) {
  const e2e::TempDir dir;
  int parted = 0;
  for (const twin::NamedTrack &track : tracks) {
    dir.write("track.trk", track.text);
    for (std::size_t o = 0; o < outputs; ++o) {
      const auto &[output, output_name] = kOutputs[o];
      const std::string difference = twin_difference(dir.path(), output);
      if (difference.empty()) continue;
      if (++parted <= kToldInFull)
        ADD_FAILURE() << track.name << " with output to " << output_name << ":" << difference;
    }
  }
  EXPECT_EQ(parted, 0) << "runs that part, of " << tracks.size() << " tracks with " << outputs << " outputs each";
}

std::string sample() { return e2e::read_file(fs::path(TRAKCSV_SOURCE_DIR) / "examples" / "sample.trk"); }

TEST(ProgramTwin, SampleAndDamagedCopiesRunAlike) {
  const std::string text = sample();
  std::vector<twin::NamedTrack> tracks = {{"sample", text}};
  for (twin::NamedTrack &copy : twin::damaged_copies(text, kSanitized ? 1 : 2)) tracks.push_back(std::move(copy));
  expect_alike(tracks, kSanitized ? 1 : kOutputs.size());
}

TEST(ProgramTwin, LineEndsAtEveryPhaseOfTheBlockRunAlike) { expect_alike(twin::block_edge_tracks()); }

TEST(ProgramTwin, FuzzCorpusRunsAlike) {
  std::vector<twin::NamedTrack> tracks;
  for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(TRAKCSV_SOURCE_DIR) / "fuzz" / "corpus"))
    if (entry.is_regular_file()) tracks.push_back({entry.path().filename().string(), e2e::read_file(entry.path())});
  std::sort(tracks.begin(), tracks.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
  ASSERT_FALSE(tracks.empty());
  expect_alike(tracks);
}

TEST(ProgramTwin, AtlanticArchiveRunsAlike) {
  const fs::path archive = fs::path(TRAKCSV_SHARED_DATA) / "hurdat-atl-1851-2010.txt";
  if (!fs::is_regular_file(archive)) GTEST_SKIP() << "no Atlantic archive at " << archive;
  expect_alike({{"hurdat-atl-1851-2010.txt", e2e::read_file(archive)}});
}

}  // namespace
