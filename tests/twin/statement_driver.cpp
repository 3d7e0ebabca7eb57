// The statement driver of the twin test: one script, made from a seed or written out by
// hand, run through the layer of the build it is linked with (trakcsv_core or
// trakcsv_core_slow). The twin test runs both and compares what they leave.
//   statement_driver (--seed N | --case NAME) [--statements K] [--transcript PATH]
//   statement_driver (--seed N | --case NAME) --print-script
//   statement_driver --list-cases
// Unit 6 writes to standard output, fatal reports go to standard error, the exit status
// is the layer's; the transcript (one line per statement) goes to PATH.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/main.h"
#include "twin/fixed_scripts.h"
#include "twin/script_maker.h"
#include "twin/script_runner.h"

namespace {

int usage() {
  std::fputs(
      "usage: statement_driver (--seed N | --case NAME) [--statements K] [--transcript PATH] [--print-script]\n"
      "       statement_driver --list-cases\n",
      stderr);
  return 64;
}

// Kept until the exit: the layer's end runs after main's locals are gone.
twin::Script script;

}  // namespace

int main(int argc, char **argv) {
  std::string seed;
  std::string case_name;
  std::string transcript = "/dev/null";
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  bool print = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--seed" && has_value) {
      seed = argv[++i];
    } else if (arg == "--case" && has_value) {
      case_name = argv[++i];
    } else if (arg == "--statements" && has_value) {
      limit = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--transcript" && has_value) {
      transcript = argv[++i];
    } else if (arg == "--print-script") {
      print = true;
    } else if (arg == "--list-cases") {
      for (const twin::FixedScript &s : twin::fixed_scripts())
        std::printf("%.*s\t%.*s\n", static_cast<int>(s.name.size()), s.name.data(), static_cast<int>(s.fault.size()),
                    s.fault.data());
      return 0;
    } else {
      return usage();
    }
  }
  if (seed.empty() == case_name.empty()) return usage();
  if (!case_name.empty()) {
    const twin::FixedScript *fixed = twin::find_fixed_script(case_name);
    if (fixed == nullptr) return usage();
    script = fixed->make();
  } else {
    script = twin::make_script(std::strtoull(seed.c_str(), nullptr, 10));
  }
  if (print) {
    std::fputs(twin::describe(script).c_str(), stdout);
    return 0;
  }

  // As the program's entry starts and ends the layer; the transcript is opened after the
  // start, which puts the null device on any standard descriptor that is closed.
  init();
  std::atexit(cleanup);
  const int transcript_fd = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (transcript_fd < 0) {
    std::perror(transcript.c_str());
    return 66;
  }
  twin::run_script(script, limit, transcript_fd);
  return 0;
}
