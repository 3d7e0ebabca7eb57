// The entry of trakcsv-check: its command line, the record layer's start, the check of one
// track file, and the exit status that says what was found.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check/diagnostics.h"
#include "check/track_check.h"
#include "runtime/error.h"
#include "runtime/main.h"

#ifdef _WIN32
// As trakcsv.exe does: the Windows start-up expands wildcard patterns in the arguments.
extern "C" {
int _dowildcard = -1;
}
#endif

#ifndef TRAKCSV_VERSION
// A string literal, because the --version branch joins it to its neighbours at compile time; a
// build that defines its own must pass it with the quotes.
#define TRAKCSV_VERSION "unknown"
#endif

namespace {

constexpr const char usage[] =
    "usage: trakcsv-check [--notes] TRACKFILE\n"
    "Checks a best-track file as trakcsv reads it (a HURDAT2 file as trakcsv-tidy reads it)\n"
    "and prints one diagnostic a line, FILE:LINE:COLUMN: error|warning|note: message, then\n"
    "a summary. TRACKFILE - reads standard input. Options may follow the file; -- ends them.\n"
    "\n"
    "  --notes    also print a note for each use of the archive's conventions (pressure 0,\n"
    "             the stage flag D, longitudes past 180, ...); the summary counts them always\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 nothing to warn about, 1 warnings only, 2 trakcsv would stop with a fatal\n"
    "report, or its table would lose, invent or misplace a storm or a fix, or the file is no\n"
    "track file (or the command line is wrong). Before converting: trakcsv-check FILE >&2 ||\n"
    "[ $? -eq 1 ] || exit\n";

// A wrong command line, on the error stream through the layer's report writer.
void say_usage_error(const char *text, const char *argument) {
  // The argument goes in as data through %s, so a percent sign typed by the user is not taken for
  // a conversion.
  st_printf("trakcsv-check: %s%s\nTry 'trakcsv-check --help' for more information.\n", text, argument);
}

}  // namespace

int main(int argc, char **argv) {
  init();
  // Registered before the arguments are read, so the early returns for help and usage errors run
  // cleanup too.
  std::atexit(cleanup);

  diagnostics d{};
  const char *path = nullptr;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // Only the first -- is consumed. After it a leading dash means nothing: "-- --notes" names a
    // file called --notes.
    if (!options_end && std::strcmp(arg, "--") == 0) {
      options_end = true;
    } else if (!options_end && std::strcmp(arg, "--help") == 0) {
      // Acts as soon as it is met: arguments after it are not looked at, while a wrong one before
      // it has already ended the run with 2.
      quote_plain(usage);
      return finish_output() ? 0 : 2;
    } else if (!options_end && std::strcmp(arg, "--version") == 0) {
      quote_plain("trakcsv-check " TRAKCSV_VERSION "\n");
      return finish_output() ? 0 : 2;
    } else if (!options_end && std::strcmp(arg, "--notes") == 0) {
      // Affects printing only; the summary's counts are the same without it.
      d.print_notes = true;
    } else if (!options_end && arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" has its terminator at arg[1], so it falls through and is taken as the file.
      say_usage_error("unknown option ", arg);
      return 2;
    } else if (path != nullptr) {
      say_usage_error("one track file only; also given: ", arg);
      return 2;
    } else {
      path = arg;
    }
  }
  if (path == nullptr) {
    say_usage_error("no track file given", "");
    return 2;
  }
  d.file = path;
  check_track_file(d, path);
  // Comes before the status is worked out: findings that could not be written must not end in 0 or
  // 1, so a failed write gives 2 whatever was counted.
  if (!finish_output()) {
    st_printf("trakcsv-check: cannot write the diagnostics: %s\n", get_oserror());
    return 2;
  }
  return check_status(d);
}
