// A run of trakcsv-tidy over its files: each opened once on the track unit, its layout told
// from its first bytes by the table of layouts and read in that layout's room; the output
// begun before the first and ended after the last, twice for the map.
#include "tidy/tidy_run.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "best/statement.h"
#include "io/unit.h"
#include "io/unix.h"
#include "reading/file_kind.h"
#include "reading/message_text.h"
#include "reading/track_open.h"
#include "runtime/error.h"
#include "tidy/tidy_outputs.h"
#include "tidy/tidy_source.h"

void say_error(const tidy_source &src, long long line, long long column, const char *format, ...) {
  if (src.quiet) return;
  static char text[2048];
  int n;
  if (line <= 0)
    n = std::snprintf(text, sizeof text, "%s: error: ", src.path);
  else if (column <= 0)
    n = std::snprintf(text, sizeof text, "%s:%lld: error: ", src.path, line);
  else
    n = std::snprintf(text, sizeof text, "%s:%lld:%lld: error: ", src.path, line, column);
  va_list values;
  va_start(values, format);
  // The analyzer loses the va_start just above on some of its paths.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof text)
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    std::vsnprintf(text + n, sizeof text - static_cast<std::size_t>(n), format, values);
  va_end(values);
  st_printf("%s\n", text);
}

void stop_clause(const tidy_source &src, bool checker_lists, char *out, std::size_t room) {
  const tidy_run &run = *src.run;
  const bool rows = run.output == OUTPUT_FIXES || run.output == OUTPUT_STORMS;
  tidy_stop_clause(run.written, rows ? "row" : "storm", out, room);
  if (!checker_lists) return;
  const std::size_t n = std::strlen(out);
  std::snprintf(out + n, room - n, "; trakcsv-check %s lists every finding in the file", src.path);
}

namespace {

bool tidy_file(tidy_run &run, const char *path, bool quiet) {
  tidy_source src{&run, path, quiet};
  if (!open_track_path(path)) {
    say_error(src, 0, 0, "cannot open the file: %s", last_taken_failure().message);
    return false;
  }
  const char *first;
  const int n = fd_look_ahead(find_unit(TRACK_UNIT)->s, &first);
  bool done;
  if (n < 0) {
    say_error(src, 0, 0, "cannot read the file: %s", std::strerror(errno));
    done = false;
  } else if (const file_kind_finding kind = check_file_kind(trakcsv_tidy_reader, path, first, n); kind.found) {
    say_error(src, kind.line, kind.column, "%s", kind.message);
    done = false;
  } else if (layout_of(first, n).layout == LAYOUT_HURDAT2) {
    done = tidy_hurdat2(src);
  } else {
    done = tidy_cards(src);
  }
  close_track_path();
  return done;
}

// The files in order, up to the first that cannot be read.
bool tidy_pass(tidy_run &run, char **paths, int count, map_pass pass, bool quiet) {
  run.written = 0;
  begin_output(run, pass);
  bool read_all = true;
  for (int i = 0; i < count && read_all; ++i) read_all = tidy_file(run, paths[i], quiet);
  end_output(run);
  return read_all;
}

// Each chosen id that no storm of the files carried, said; false for any.
bool every_id_found(const storm_choice &c) {
  bool all = true;
  for (int i = 0; i < c.id_count; ++i) {
    if (c.found[i]) continue;
    st_printf("trakcsv-tidy: error: storm %s is not in the files\n", c.ids[i]);
    all = false;
  }
  return all;
}

}  // namespace

bool tidy_files(tidy_run &run, char **paths, int count) {
  if (run.output != OUTPUT_SVG) return tidy_pass(run, paths, count, MAP_DRAW, false) && every_id_found(run.choice);
  // The map is fitted to the tracks before any is drawn: the first pass plans it, the
  // second draws it, as far as the first could read.
  const bool read_all = tidy_pass(run, paths, count, MAP_PLAN, false);
  if (read_all && !every_id_found(run.choice)) return false;
  tidy_pass(run, paths, count, MAP_DRAW, true);
  return read_all;
}
