// The entry of trakcsv-tidy: its command line, the record layer's start, each file in
// turn, and the exit status.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check/diagnostics.h"
#include "runtime/error.h"
#include "runtime/main.h"
#include "tidy/tidy_run.h"

#ifdef _WIN32
// As trakcsv.exe does: the Windows start-up expands wildcard patterns in the arguments.
extern "C" {
int _dowildcard = -1;
}
#endif

#ifndef TRAKCSV_VERSION
#define TRAKCSV_VERSION "unknown"
#endif

namespace {

constexpr const char usage[] =
    "usage: trakcsv-tidy [--card-basin AL|EP|CP] FILE...\n"
    "Reads best-track files, in the HURDAT2 layout or the card layout that trakcsv reads, and\n"
    "writes one table of their fixes on standard output: CSV, one row per fix, UTC times, signed\n"
    "decimal degrees (north and east positive), an empty field for a missing value.\n"
    "FILE - reads standard input.\n"
    "\n"
    "  --card-basin B  the basin of card files, which do not say it: AL (the default), EP or CP\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 every file read, 2 a line that cannot be read (after the rows before it), a\n"
    "file that cannot be opened or is of another kind, or a wrong command line.\n";

void say_usage_error(const char *text, const char *argument) {
  st_printf("trakcsv-tidy: %s%s\nTry 'trakcsv-tidy --help' for more information.\n", text, argument);
}

}  // namespace

int main(int argc, char **argv) {
  init();
  std::atexit(cleanup);

  tidy_run run{"AL", 0};
  int first_file = argc;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      first_file = i + 1;
      break;
    }
    if (std::strcmp(arg, "--help") == 0) {
      quote_plain(usage);
      return finish_output() ? 0 : 2;
    }
    if (std::strcmp(arg, "--version") == 0) {
      quote_plain("trakcsv-tidy " TRAKCSV_VERSION "\n");
      return finish_output() ? 0 : 2;
    }
    if (std::strcmp(arg, "--card-basin") == 0) {
      const char *basin = i + 1 < argc ? argv[++i] : "";
      if (std::strcmp(basin, "AL") != 0 && std::strcmp(basin, "EP") != 0 && std::strcmp(basin, "CP") != 0) {
        say_usage_error("--card-basin takes AL, EP or CP, not: ", basin);
        return 2;
      }
      run.card_basin = basin;
      continue;
    }
    if (arg[0] == '-' && arg[1] != '\0') {
      say_usage_error("unknown option ", arg);
      return 2;
    }
    first_file = i;
    break;
  }
  if (first_file >= argc) {
    say_usage_error("no file given", "");
    return 2;
  }
  begin_tidy_table();
  bool read_all = true;
  for (int i = first_file; i < argc && read_all; ++i) read_all = tidy_file(run, argv[i]);
  if (!finish_output()) {
    st_printf("trakcsv-tidy: cannot write the table: %s\n", get_oserror());
    return 2;
  }
  return read_all ? 0 : 2;
}
