// The entry of trakcsv-tidy: its command line, the record layer's start, each file in
// turn, and the exit status.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "reading/standard_output.h"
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
// A string literal is needed here, since --version joins it to the text around it at compile time.
#define TRAKCSV_VERSION "unknown"
#endif

namespace {

constexpr const char usage[] =
    "usage: trakcsv-tidy [OUTPUT] [CHOICE...] [--card-basin AL|EP|CP] [--keep-going] FILE...\n"
    "Reads best-track files, in the HURDAT2 layout or the card layout that trakcsv reads, and\n"
    "writes on standard output one table of their fixes: CSV, one row per fix, UTC times, signed\n"
    "decimal degrees (north and east positive), an empty field for a missing value.\n"
    "FILE - reads standard input. Options may follow the files; -- ends them.\n"
    "\n"
    "Output, instead of the fixes:\n"
    "  --storms         a table of the storms, one row each: span, peak wind, lowest pressure,\n"
    "                   category, accumulated cyclone energy, landfalls, the cards' own fields\n"
    "  --geojson        the tracks as GeoJSON (RFC 7946), one Feature per storm\n"
    "  --points         with --geojson: a Point Feature per fix too\n"
    "  --svg            a map of the tracks as an SVG picture (reads each FILE twice: standard\n"
    "                   input, a pipe or a FIFO from a temporary copy)\n"
    "Choice of storms (every storm by default):\n"
    "  --storm ID       the storm with that id, such as AL122005 or AL1933C07 (repeatable)\n"
    "  --season Y[-Y]   the storms of a season or of a span of seasons\n"
    "  --basin B        the storms of a basin: AL, EP or CP\n"
    "\n"
    "  --card-basin B   the basin of card files, which do not say it: AL (the default), EP or CP\n"
    "  --keep-going     HURDAT2: leave out each storm that cannot be read whole, write the rest\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Exit status: 0 every file read, 2 a line that cannot be read (after the output before it;\n"
    "with --keep-going, after every other storm), an error read past (a storm id used twice,\n"
    "a time that cannot be, cards read out of step, a card file cut short), a file that cannot\n"
    "be opened or is of another kind, a storm id not in the files, or a wrong command line.\n";

// Only says the error; the caller still has to end the run with status 2. The argument follows the
// text directly, so a text that introduces one ends in a space, and a text that stands alone takes
// "".
void say_usage_error(const char *text, const char *argument) {
  st_printf("trakcsv-tidy: %s%s\nTry 'trakcsv-tidy --help' for more information.\n", text, argument);
}

// The output an option asks for; none for an option of another kind.
const tidy_output *output_of(const char *arg) {
  // Static, because the pointer returned points into this table and is read after the call ends.
  static constexpr struct {
    const char *option;
    tidy_output output;
  } outputs[] = {{"--storms", OUTPUT_STORMS}, {"--geojson", OUTPUT_GEOJSON}, {"--svg", OUTPUT_SVG}};
  for (const auto &o : outputs)
    if (std::strcmp(arg, o.option) == 0) return &o.output;
  return nullptr;
}

// The value of an option that takes one; false after its usage message.
bool take_value(tidy_run &run, const char *option, const char *value) {
  // Each test pairs an option with its parser, so the parser runs only for its own option and an
  // accepted value falls through to the last return.
  if (std::strcmp(option, "--card-basin") == 0) {
    run.card_basin = known_basin(value);
    if (run.card_basin == nullptr) {
      say_usage_error("--card-basin takes AL, EP or CP, not: ", value);
      return false;
    }
    return true;
  }
  if (std::strcmp(option, "--basin") == 0 && !choose_basin(run.choice, value)) {
    say_usage_error("--basin takes AL, EP or CP, not: ", value);
    return false;
  }
  if (std::strcmp(option, "--season") == 0 && !choose_seasons(run.choice, value)) {
    say_usage_error("--season takes a year or two joined by a dash, such as 2005 or 1990-1999, not: ", value);
    return false;
  }
  if (std::strcmp(option, "--storm") == 0 && !choose_storm_id(run.choice, value)) {
    say_usage_error("--storm takes a storm id such as AL122005, or a card storm's own such as AL1933C07, not: ", value);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  // Comes before the first message or output. With cleanup registered at exit, every return from
  // main below runs it, the early ones for help and usage errors too.
  init();
  std::atexit(cleanup);

  static tidy_run run{"AL", OUTPUT_FIXES, false, {}, 0, false, false};
  bool output_named = false;
  // As GNU programs take them: options before, between and after the files, up to "--";
  // "-" alone is standard input. The files are gathered in order from argv[1].
  bool options_end = false;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // An empty argument does not start with a dash either, so it counts as a file.
    if (options_end || arg[0] != '-' || arg[1] == '\0') {
      // Gathering in place is safe because files stays below i: a slot is overwritten only once it
      // has been read. With "--storms a --basin AL b", a moves from argv[2] to argv[1] and b from
      // argv[5] to argv[2].
      argv[++files] = argv[i];
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      options_end = true;
      continue;
    }
    // Acts as soon as it is reached: a wrong option before it ends the run with 2 first, and
    // arguments after it are not looked at.
    if (std::strcmp(arg, "--help") == 0) {
      quote_plain(usage);
      return finish_output() ? 0 : 2;
    }
    if (std::strcmp(arg, "--version") == 0) {
      quote_plain("trakcsv-tidy " TRAKCSV_VERSION "\n");
      return finish_output() ? 0 : 2;
    }
    if (const tidy_output *output = output_of(arg); output != nullptr) {
      // Naming the same output twice is accepted; two different ones are not. The flag is needed
      // because run.output already holds the fixes table by default, which must not count as a
      // choice.
      if (output_named && run.output != *output) {
        say_usage_error("one output at a time: ", arg);
        return 2;
      }
      run.output = *output;
      output_named = true;
      continue;
    }
    if (std::strcmp(arg, "--points") == 0) {
      run.points = true;
      continue;
    }
    if (std::strcmp(arg, "--keep-going") == 0) {
      run.keep_going = true;
      continue;
    }
    if (std::strcmp(arg, "--card-basin") == 0 || std::strcmp(arg, "--basin") == 0 || std::strcmp(arg, "--storm") == 0 ||
        std::strcmp(arg, "--season") == 0) {
      // Takes the next argument whatever it looks like, even one with a leading dash, and steps i
      // past it so that it is not read as an option or a file. The bound keeps an option at the
      // end of the line from reading beyond the arguments.
      const char *value = i + 1 < argc ? argv[++i] : "";
      if (!take_value(run, arg, value)) return 2;
      continue;
    }
    say_usage_error("unknown option ", arg);
    return 2;
  }
  if (files == 0) {
    say_usage_error("no file given", "");
    return 2;
  }
  // Checked only after the loop, since --points may come before --geojson.
  if (run.points && run.output != OUTPUT_GEOJSON) {
    say_usage_error("--points goes with --geojson", "");
    return 2;
  }
  const bool read_all = tidy_files(run, argv + 1, files);
  // Output is finished before the status is chosen, so a failed write gives 2 even when every file
  // was read.
  if (!finish_output()) {
    st_printf("trakcsv-tidy: cannot write the table: %s\n", get_oserror());
    return 2;
  }
  // Both are needed: with --keep-going, a HURDAT2 file with a storm left out still counts as read
  // to its end, and only run.failed turns the status to 2.
  return read_all && !run.failed ? 0 : 2;
}
