// A file's layout told from its first bytes, its lines read by the layout's statements,
// its fixes written as rows; a failure said where it stands, as the checker says it.
#include "tidy/tidy_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "best/best.h"
#include "best/storms.h"
#include "check/file_kind.h"
#include "check/hurdat2_lines.h"
#include "check/plausibility.h"
#include "check/positions.h"
#include "check/track_open.h"
#include "hurdat2/hurdat2_fields.h"
#include "io/close.h"
#include "io/open.h"
#include "io/read.h"
#include "io/record_unit.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"
#include "tidy/card_extras.h"
#include "tidy/tidy_fixes.h"
#include "tidy/tidy_outputs.h"

namespace {

struct source {
  tidy_run *run;
  const char *path;
  track_positions positions;
  text_position line_at;  // where the statement in progress began
};

// Set for the map's second pass over the files, which has said its failures already.
bool quiet;

// The message that ends the run, on the error stream: FILE:LINE:COLUMN: error: what.
[[gnu::format(printf, 4, 5)]] void say_error(const source &src, long long line, long long column, const char *format,
                                             ...) {
  if (quiet) return;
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

// "trakcsv-tidy stops here, after 12 rows; trakcsv-check FILE lists every finding": rows
// of the fixes or storm table, or the storms of the tracks or the map.
void stop_clause(const source &src, bool checker_reads_it, char *out, std::size_t room) {
  const tidy_run &run = *src.run;
  const bool rows = run.output == OUTPUT_FIXES || run.output == OUTPUT_STORMS;
  std::snprintf(out, room, "trakcsv-tidy stops here, after %lld %s%s%s%s%s", run.written, rows ? "row" : "storm",
                run.written == 1 ? "" : "s", checker_reads_it ? "; trakcsv-check " : "",
                checker_reads_it ? src.path : "", checker_reads_it ? " lists every finding in the file" : "");
}

// A read that failed, as it was found: the layer's failure, and the field it failed in.
struct read_failure {
  taken_failure failure;
  text_position at;
  const char *bytes;
  int n;
};

// The failure of the statement just ended, found now.
read_failure failure_now(source &src, char *held, int room) {
  read_failure f{last_taken_failure(), {}, held, 0};
  if (f.failure.family == ERROR_READ_VALUE || f.failure.family == ERROR_READ_OVERFLOW)
    f.n = failed_field(src.positions, bad_field_width, held, room, &f.at);
  return f;
}

// A read that failed: the field and what it holds, or the end of the file where a line
// was due.
void say_failure(source &src, const read_failure &r, const char *field, bool integer, const char *due,
                 bool checker_reads_it) {
  char stop[512];
  stop_clause(src, checker_reads_it, stop, sizeof stop);
  if (r.failure.family == ERROR_READ_VALUE || r.failure.family == ERROR_READ_OVERFLOW) {
    char quoted[64];
    quote_bytes(r.bytes, r.n, quoted, sizeof quoted);
    say_error(src, r.at.line, r.at.column, "%s holds %s, which is not %s; %s", field, quoted,
              integer ? "an integer" : "a number", stop);
  } else if (r.failure.family == ERROR_END) {
    say_error(src, src.line_at.line, 0, "the file ends where %s is due; %s", due, stop);
  } else {
    say_error(src, src.line_at.line, 0, "reading %s failed: %s; %s", due, r.failure.message, stop);
  }
}

// ----------------------------------------------------------------------------------
// HURDAT2

// " (a header line: the storm has fewer data lines than its header line counts)", where
// the line a read could not take is of the other kind.
const char *hurdat2_misplaced(source &src, bool header_due, char *out, std::size_t room) {
  const char *kind = hurdat2_line_of_other_kind(src.positions, header_due);
  if (kind == nullptr) return "";
  std::snprintf(out, room, " (%s)", kind);
  return out;
}

// A line that ends before its last field, which the read would take as blanks.
void say_cut(const source &src, const hurdat2_line &l, std::span<const card_field> fields, const char *what) {
  const card_field *cut = hurdat2_field_cut_by(fields, l.length);
  char stop[512];
  stop_clause(src, false, stop, sizeof stop);
  say_error(src, src.line_at.line, l.length + 1, "%s ends after %d columns, before the %s; %s", what, l.length,
            cut != nullptr ? cut->name : "last field", stop);
}

// A line read by its comma-separated fields, one of which is not what it should be.
void say_field_failure(source &src, const hurdat2_failure &k, const char *what) {
  char told[512];
  tell_fields_failure(k, what, told, sizeof told);
  char stop[512];
  stop_clause(src, false, stop, sizeof stop);
  say_error(src, k.at.line, k.at.column, "%s; %s", told, stop);
}

// The failure a HURDAT2 line's reading kept.
read_failure kept_failure() {
  const hurdat2_failure &k = last_hurdat2_failure();
  return {k.failure, k.at, k.bytes, k.n};
}

bool tidy_hurdat2(source &src) {
  static hurdat2_header h;
  static hurdat2_fix f;
  static tidy_fix named;
  static tidy_fix row;
  // Each statement reads one line: the lines are counted by the statements, not in the bytes.
  long long line = 0;
  for (;;) {
    src.line_at = {line + 1, 1};
    const hurdat2_line header = read_hurdat2_header_line(src.positions, ++line, h);
    if (header.reading == LINE_AT_END) return true;
    char field[384];
    if (header.reading == LINE_UNREADABLE && last_hurdat2_failure().by_fields != nullptr) {
      char what[64];
      std::snprintf(what, sizeof what, "the header line at line %lld", src.line_at.line);
      say_field_failure(src, last_hurdat2_failure(), what);
      return false;
    }
    if (header.reading == LINE_UNREADABLE) {
      const card_field &item = hurdat2_header_fields[std::clamp<int>(last_hurdat2_failure().failure.item, 1,
                                                                     std::ssize(hurdat2_header_fields)) -
                                                     1];
      char kind[128];
      std::snprintf(field, sizeof field, "the %s of the header line at line %lld%s", item.name, src.line_at.line,
                    hurdat2_misplaced(src, true, kind, sizeof kind));
      say_failure(src, kept_failure(), field, item.kind == 'I', "a header line", false);
      return false;
    }
    if (header.reading == LINE_CUT) {
      char what[64];
      std::snprintf(what, sizeof what, "the header line at line %lld", src.line_at.line);
      say_cut(src, header, hurdat2_header_fields, what);
      return false;
    }
    const text_position header_at = src.line_at;
    begin_hurdat2_storm(named, h);
    const bool chosen = begin_storm(*src.run, named, false);
    for (int i = 1; i <= h.lines; ++i) {
      src.line_at = {line + 1, 1};
      const hurdat2_line data = read_hurdat2_fix_line(src.positions, ++line, f);
      const bool read = data.reading == LINE_IN_COLUMNS || data.reading == LINE_BY_FIELDS;
      const hurdat2_values values = read ? hurdat2_values_of(f) : hurdat2_values{};
      if (read && values.unreadable == nullptr) {
        if (chosen) {
          tidy_from_hurdat2(named, f, values, row);
          take_fix(*src.run, row);
        }
        continue;
      }
      char due[160];
      std::snprintf(due, sizeof due, "data line %d of %d of storm %s (header line %lld)", i, h.lines, named.id,
                    header_at.line);
      if (data.reading == LINE_CUT) {
        say_cut(src, data, hurdat2_fix_fields, due);
        return false;
      }
      if (data.reading == LINE_UNREADABLE && last_hurdat2_failure().by_fields != nullptr) {
        say_field_failure(src, last_hurdat2_failure(), due);
        return false;
      }
      if (!read) {
        const read_failure failure =
            data.reading == LINE_AT_END ? read_failure{last_taken_failure(), {}, nullptr, 0} : kept_failure();
        const card_field &item =
            hurdat2_fix_fields[std::clamp<int>(failure.failure.item, 1, std::ssize(hurdat2_fix_fields)) - 1];
        char kind[128];
        std::snprintf(field, sizeof field, "the %s of %s%s", item.name, due,
                      hurdat2_misplaced(src, false, kind, sizeof kind));
        say_failure(src, failure, field, item.kind == 'I', due, false);
        return false;
      }
      const card_field *bad = values.unreadable;
      char stop[512];
      stop_clause(src, false, stop, sizeof stop);
      if (data.reading == LINE_BY_FIELDS) {
        say_error(src, src.line_at.line, 0, "the %s of %s, read by its comma-separated fields, is not %s; %s",
                  bad->name, due, values.expected, stop);
        return false;
      }
      char bytes[8];
      const int n = bytes_at(src.positions, src.positions.card_start + bad->column - 1, bad->width, bytes);
      char quoted[32];
      quote_bytes(bytes, n, quoted, sizeof quoted);
      say_error(src, src.line_at.line, src.line_at.column + bad->column - 1, "the %s of %s holds %s, not %s; %s",
                bad->name, due, quoted, values.expected, stop);
      return false;
    }
    end_storm(*src.run);
  }
}

// ----------------------------------------------------------------------------------
// Cards, read by the converter's own storm loop

struct card_steps {
  source &src;
  card_storm storm;
  card_kind kind;
  int k;
  long long header_line;  // the line of the storm's header card
  card_extras extras;     // what its header and trailer cards add, for the storm table

  // The bytes of the card just read, without its line end, as far as they are held.
  int card_bytes(char *out, int room) const {
    int n = bytes_at(src.positions, src.positions.card_start, room, out);
    for (int i = 0; i < n; ++i) {
      if (out[i] == '\n') {
        n = i;
        break;
      }
    }
    if (n > 0 && out[n - 1] == '\r') --n;
    return n;
  }

  void card_begins(card_kind card, int daily) {
    kind = card;
    k = daily;
    src.line_at = begin_card(src.positions);
    if (card == HEADER_CARD) header_line = src.line_at.line;
  }
  void card_read(card_kind card, int /*daily*/) {
    if (src.run->output == OUTPUT_FIXES || card == DAILY_CARD) return;
    char bytes[RECORD_UNIT_ROOM];
    const int n = card_bytes(bytes, sizeof bytes);
    if (card == HEADER_CARD)
      read_header_extras(bytes, n, extras);
    else
      read_trailer_extras(bytes, n, extras);
  }
  void storm_read(StormHeader &header, ObservationTable &fixes, int fix_count) {
    static tidy_fix row;
    begin_card_storm(storm, src.run->card_basin, header);
    if (!begin_storm(*src.run, storm.named, true)) return;
    set_card_extras(extras);
    for (int j = 1; j <= fix_count; ++j) {
      if (!fix_has_row(fixes(j))) continue;
      tidy_from_card(storm, fixes(j), row);
      take_fix(*src.run, row);
    }
    end_storm(*src.run);
  }
};

bool tidy_cards(source &src) {
  static StormHeader header;
  static ObservationTable table;
  card_steps steps{src, {}, HEADER_CARD, 0, 0, {}};
  const library_return outcome = storm_loop(header, table, steps, END_BRANCH | ERROR_BRANCH);
  if (outcome == LIBRARY_END && steps.kind == HEADER_CARD) return true;
  int slot;
  const card_field *f = field_of_item(steps.kind, last_taken_failure().item, &slot);
  char label[64] = "a field";
  if (f != nullptr) field_label(*f, slot, label, sizeof label);
  char card[128];
  if (steps.kind == HEADER_CARD)
    std::snprintf(card, sizeof card, "the header card at line %lld", src.line_at.line);
  else if (steps.kind == DAILY_CARD)
    std::snprintf(card, sizeof card, "daily card %d of the storm whose header card is line %lld", steps.k,
                  steps.header_line);
  else
    std::snprintf(card, sizeof card, "the trailer card of the storm whose header card is line %lld", steps.header_line);
  char field[256];
  std::snprintf(field, sizeof field, "%s of %s", label, card);
  char held[32];
  say_failure(src, failure_now(src, held, sizeof held), field, f == nullptr || f->kind == 'I', card, true);
  return false;
}

}  // namespace

namespace {

bool tidy_file(tidy_run &run, const char *path) {
  static source src;
  src = source{};
  src.run = &run;
  src.path = path;
  if (!open_track_path(path)) {
    say_error(src, 0, 0, "cannot open the file: %s", last_taken_failure().message);
    return false;
  }
  stream *s = find_unit(TRACK_UNIT)->s;
  follow_stream(src.positions, s);
  const char *first;
  const int n = fd_look_ahead(s, &first);
  bool done;
  if (n < 0) {
    say_error(src, 0, 0, "cannot read the file: %s", std::strerror(errno));
    done = false;
  } else if (hurdat2_first_line(first, n)) {
    done = tidy_hurdat2(src);
  } else if (const file_kind_finding kind = check_file_kind("trakcsv-tidy", path, first, n); kind.found) {
    say_error(src, kind.line, kind.column, "%s", kind.message);
    done = false;
  } else {
    done = tidy_cards(src);
  }
  close_track_path();
  return done;
}

// The files in order, up to the first that cannot be read.
bool tidy_pass(tidy_run &run, char **paths, int count, map_pass pass) {
  run.written = 0;
  begin_output(run, pass);
  bool read_all = true;
  for (int i = 0; i < count && read_all; ++i) read_all = tidy_file(run, paths[i]);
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
  quiet = false;
  if (run.output != OUTPUT_SVG) return tidy_pass(run, paths, count, MAP_DRAW) && every_id_found(run.choice);
  // The map is fitted to the tracks before any is drawn: the first pass plans it, the
  // second draws it, as far as the first could read.
  const bool read_all = tidy_pass(run, paths, count, MAP_PLAN);
  if (read_all && !every_id_found(run.choice)) return false;
  quiet = true;
  tidy_pass(run, paths, count, MAP_DRAW);
  return read_all;
}
