// The twins statement by statement: scripts of statements run through the record layer
// by one driver linked against the fast build (trakcsv_core) and against the slow twin
// (trakcsv_core_slow); standard output, standard error, the exit status and the
// transcript of every statement's outcome and items must be the same bytes. First the
// scripts of the known faults, then scripts made from seeds.
//   TRAKCSV_TWIN_SEEDS=N TRAKCSV_TWIN_FIRST_SEED=S   how many seeds, from which
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner.h"
#include "twin/fixed_scripts.h"
#include "twin/script_maker.h"
#include "twin/twin_compare.h"

namespace twin {

// A fixed script by its name in the test's messages, not by its bytes.
void PrintTo(const FixedScript &script, std::ostream *os) { *os << script.name; }

}  // namespace twin

namespace {

using Args = std::vector<std::string>;

struct Observed {
  e2e::Outcome outcome;
  std::string transcript;
};

Observed run_driver(const char *binary, const Args &args) {
  const e2e::TempDir dir;
  const e2e::fs::path transcript = dir.path() / "transcript";
  e2e::Invocation how;
  how.argv = {binary};
  how.argv.insert(how.argv.end(), args.begin(), args.end());
  how.argv.insert(how.argv.end(), {"--transcript", transcript.string()});
  Observed observed{e2e::run(how), {}};
  observed.transcript = e2e::read_file(transcript);
  return observed;
}

// Everything in which the two builds' runs of the same script part, a line each; empty
// when they agree. The two run side by side.
std::string twin_difference(const Args &args, std::size_t *statements_run = nullptr) {
  Observed fast;
  std::thread beside([&] { fast = run_driver(TWIN_FAST_DRIVER, args); });
  const Observed slow = run_driver(TWIN_SLOW_DRIVER, args);
  beside.join();
  if (statements_run != nullptr)
    for (std::size_t at = 0; (at = slow.transcript.find('#', at)) != std::string::npos; ++at) ++*statements_run;
  return twin::outcome_difference(fast.outcome, slow.outcome,
                                  twin::first_difference("transcript", fast.transcript, slow.transcript));
}

Args with_limit(Args args, std::size_t statements) {
  args.insert(args.end(), {"--statements", std::to_string(statements)});
  return args;
}

// The statement after which the two builds first part: the shortest prefix of the script
// whose runs differ. A difference, once there, stays: bytes written stay written, and an
// exit ends the run.
std::size_t first_parting(const Args &args, std::size_t statements) {
  std::size_t agree = 0;
  std::size_t differ = statements;
  while (differ - agree > 1) {
    const std::size_t middle = agree + (differ - agree) / 2;
    (twin_difference(with_limit(args, middle)).empty() ? agree : differ) = middle;
  }
  return differ;
}

// The line of --print-script that describes statement k, cut short when it is long.
std::string statement_line(const twin::Script &script, std::size_t k) {
  constexpr std::size_t kLongest = 400;
  const std::string text = twin::describe(script);
  std::string mark = "#";
  mark += std::to_string(k);
  mark += ' ';
  const std::size_t at = text.find("\n" + mark);
  if (at == std::string::npos) return mark;
  std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  if (line.size() > kLongest) {
    line.resize(kLongest);
    line += " ...";
  }
  return line;
}

// What a developer runs to see the parting: both drivers on the same arguments.
std::string reproduce(const Args &args) {
  std::string line;
  for (const std::string &arg : args) line += " " + arg;
  return std::string("reproduce: ") + TWIN_FAST_DRIVER + line + "; " + TWIN_SLOW_DRIVER + line +
         " (each with --transcript PATH, or --print-script)";
}

// --- The known faults, each a script written out by hand ---

class FixedScript : public ::testing::TestWithParam<twin::FixedScript> {};

TEST_P(FixedScript, RunsAlikeOnBothBuilds) {
  const Args args = {"--case", std::string(GetParam().name)};
  const std::string difference = twin_difference(args);
  EXPECT_TRUE(difference.empty()) << "the general routines: " << GetParam().fault << difference << "\n  "
                                  << reproduce(args);
}

INSTANTIATE_TEST_SUITE_P(KnownFaults, FixedScript, ::testing::ValuesIn(twin::fixed_scripts()),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Scripts made from seeds ---

std::uint64_t setting(const char *name, std::uint64_t otherwise) {
  const char *value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

// Scripts that part are told in full, with the statement where they part, up to this
// many; the seeds of the rest are listed.
constexpr std::uint64_t kToldInFull = 10;

TEST(SeededScripts, RunAlikeOnBothBuilds) {
  const std::uint64_t first = setting("TRAKCSV_TWIN_FIRST_SEED", 1);
  const std::uint64_t count = setting("TRAKCSV_TWIN_SEEDS", TWIN_DEFAULT_SEEDS);
  std::size_t statements_run = 0;
  std::uint64_t parted = 0;
  std::string more;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const Args args = {"--seed", std::to_string(seed)};
    if (twin_difference(args, &statements_run).empty()) continue;
    if (++parted > kToldInFull) {
      more += ' ';
      more += std::to_string(seed);
      continue;
    }
    const twin::Script script = twin::make_script(seed);
    const std::size_t k = first_parting(args, script.statements.size());
    ADD_FAILURE() << "seed " << seed << " parts at statement " << statement_line(script, k)
                  << twin_difference(with_limit(args, k)) << "\n  " << reproduce(with_limit(args, k));
  }
  EXPECT_EQ(more, "") << "more seeds whose scripts part";
  std::cout << "seeds " << first << " to " << first + count - 1 << ": " << statements_run << " statements run, "
            << parted << " scripts part\n";
}

}  // namespace
