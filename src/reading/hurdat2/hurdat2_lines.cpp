// A HURDAT2 line read in columns, then checked by its commas; read by its fields where they
// stand elsewhere. The line's bytes come from the positions' follower, which keeps them
// across a refill of the stream's buffer.
#include "reading/hurdat2/hurdat2_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "io/io.h"
#include "io/read.h"
#include "io/record_unit.h"
#include "io/transfer.h"
#include "io/unix.h"
#include "reading/hurdat2/hurdat2_fields.h"
#include "reading/message_text.h"

namespace {

// The longest line that is read by its fields.
constexpr int LINE_ROOM = 256;

// Ends the line that a failed read left: a statement of no items goes to the next line.
void skip_rest_of_line() {
  ioparm = st_parameter{};
  ioparm.unit = TRACK_UNIT;
  ioparm.format = "()";
  ioparm.format_len = 2;
  ioparm.end = 1;
  ioparm.err = ioparm.eor = 1;
  st_read();
  st_read_done();
}

// The current line's bytes without its line end, in the stream's buffer where they all are
// or else copied into room; its length, or -1 for a line longer than the room.
int line_bytes(const track_positions &t, const char **line, char (&room)[LINE_ROOM]) {
  int n;
  *line = card_bytes_in_place(t, &n);
  if (*line == nullptr || n < LINE_ROOM) {
    n = bytes_at(t, t.card_start, LINE_ROOM, room);
    *line = room;
  }
  const auto *lf =
      static_cast<const char *>(std::memchr(*line, '\n', static_cast<std::size_t>(std::min(n, LINE_ROOM))));
  if (lf != nullptr) return static_cast<int>(lf - *line);
  return n < LINE_ROOM ? n : -1;
}

hurdat2_failure kept;

// Keeps the formatted read's failure before anything else is read.
void keep_failure(track_positions &t) {
  kept.failure = last_taken_failure();
  kept.by_fields = nullptr;
  kept.n = 0;
  if (kept.failure.family == ERROR_READ_VALUE || kept.failure.family == ERROR_READ_OVERFLOW)
    kept.n = failed_field(t, bad_field_width, kept.bytes, sizeof kept.bytes, &kept.at);
}

// The line a read has just taken whole, in place where the buffer holds it: its length
// is what the statement took, without the line feed. Answers -1 where it is not in place.
int taken_line(track_positions &t, const char **line) {
  int held;
  *line = card_bytes_in_place(t, &held);
  const auto taken = static_cast<int>(handed_out(t) - t.card_start);
  if (*line == nullptr || taken > held || taken == 0) return -1;
  return (*line)[taken - 1] == '\n' ? taken - 1 : taken;
}

// A data line of 120 columns, which ends before the radius of maximum wind: the read
// stops there with an end of record at its last item, which is then blank. In a wide file
// such a line is cut.
bool ends_before_its_radius(track_positions &t, hurdat2_fix &f, bool wide) {
  if (wide || ioparm.library_return != LIBRARY_EOR ||
      last_taken_failure().item != static_cast<int>(std::size(hurdat2_fix_fields)))
    return false;
  if (handed_out(t) - t.card_start != hurdat2_fix_commas[std::size(hurdat2_fix_commas) - 1] + 1) return false;
  std::memset(f.max_wind_radius, ' ', sizeof f.max_wind_radius);
  return true;
}

constexpr int fix_120 = hurdat2_fix_commas[std::size(hurdat2_fix_commas) - 1];
constexpr int fix_125 = hurdat2_fix_fields[std::size(hurdat2_fix_fields) - 1].column +
                        hurdat2_fix_fields[std::size(hurdat2_fix_fields) - 1].width - 1;
constexpr int header_length = hurdat2_header_commas[std::size(hurdat2_header_commas) - 1];

// Whether a line of n columns ends before its last field: a header line before the comma
// after its count, a data line before column 120, inside its radius of maximum wind, or at
// column 120 in a wide file.
template <typename Record>
bool short_of_its_fields(int n, bool wide) {
  if constexpr (std::is_same_v<Record, hurdat2_fix>)
    return n < fix_120 || (n == fix_120 && wide) || (n > fix_120 && n < fix_125);
  else
    return n < header_length;
}

// Whether the commas of a line stand in the layout's columns as far as it goes: each comma
// of the layout that the line reaches in its column, and no comma elsewhere.
template <const auto &Commas>
bool commas_in_columns_so_far(const char *bytes, int n) {
  long reached = 0;
  for (const int column : Commas) {
    if (column > n) break;
    if (bytes[column - 1] != ',') return false;
    ++reached;
  }
  return std::count(bytes, bytes + n, ',') == reached;
}

bool only_blanks(const char *bytes, int n) {
  return std::all_of(bytes, bytes + n, [](char c) { return c == ' '; });
}

// Blanks and the empty cells a spreadsheet pads a row with: what may follow a line's last
// field without being the next line's.
bool only_empty_cells(const char *bytes, int n) {
  return std::all_of(bytes, bytes + n, [](char c) { return c == ' ' || c == ','; });
}

template <const auto &Commas, typename Record, typename Read, typename ReadFields>
hurdat2_line read_line(track_positions &t, long long line, Record &r, Read read, ReadFields read_fields, int whole,
                       bool wide) {
  hurdat2_line l{};
  begin_line(t, line);
  read(r);
  const char *bytes;
  char room[LINE_ROOM];
  if (ioparm.library_return == LIBRARY_END) {
    // The file ends inside the line, with no line feed: it is cut there, but for a last
    // line of blanks or a whole data line of 120 columns.
    const auto taken = static_cast<int>(handed_out(t) - t.card_start);
    l.length = taken;
    l.file_ended = true;
    l.reading = taken > 0 ? READ_CUT : READ_AT_END;
    if (taken == 0) return l;
    const int n = line_bytes(t, &bytes, room);
    if (n >= 0 && only_blanks(bytes, n)) l.reading = READ_BLANK;
    if constexpr (std::is_same_v<Record, hurdat2_fix>) {
      if (n == fix_120 && !wide && hurdat2_commas_in_columns<Commas>(bytes, n)) {
        std::memset(r.max_wind_radius, ' ', sizeof r.max_wind_radius);
        l.reading = READ_IN_COLUMNS;
      }
    }
    return l;
  }
  // Only a data line has a last field that a line may end before.
  bool in_columns = ioparm.library_return == LIBRARY_OK;
  if constexpr (std::is_same_v<Record, hurdat2_fix>) in_columns = in_columns || ends_before_its_radius(t, r, wide);
  // A line as long as the format's record (a last line without its line end may be shorter,
  // a line with blanks after it longer).
  if (in_columns) {
    const int taken = taken_line(t, &bytes);
    if (taken == whole && commas_in_place<Commas>(bytes, std::make_index_sequence<std::size(Commas)>{})) {
      l.reading = READ_IN_COLUMNS;
      l.length = taken;
      return l;
    }
  } else {
    keep_failure(t);
    // An end of record has taken the line feed; any other failure stops inside the line.
    if (ioparm.library_return != LIBRARY_EOR) skip_rest_of_line();
  }
  // The line from where the follower keeps it (across a refill too).
  const int n = line_bytes(t, &bytes, room);
  l.length = n;
  if (!in_columns && n >= 0 && only_blanks(bytes, n)) {
    l.reading = READ_BLANK;
    return l;
  }
  // The line of 120 columns that the whole format found ending before its last field.
  bool long_enough = n >= whole;
  if constexpr (std::is_same_v<Record, hurdat2_fix>) long_enough = long_enough || (n == fix_120 && !wide);
  // Blanks and empty cells after the last field are the line's; anything else is the next
  // line's.
  constexpr int longest = std::is_same_v<Record, hurdat2_fix> ? fix_125 : header_length;
  if (in_columns && n > longest && !only_empty_cells(bytes + longest, n - longest)) {
    l.reading = READ_LONG;
    return l;
  }
  if (in_columns && long_enough && hurdat2_commas_in_columns<Commas>(bytes, n)) {
    l.reading = READ_IN_COLUMNS;
    return l;
  }
  // Cut: never read by its fields, whose last would be taken for the whole.
  if (n >= 0 && short_of_its_fields<Record>(n, wide) && commas_in_columns_so_far<Commas>(bytes, n)) {
    l.reading = READ_CUT;
    return l;
  }
  static Record by_fields;
  by_fields = Record{};
  if (n >= 0 && read_fields(bytes, n, by_fields)) {
    r = by_fields;
    l.reading = READ_BY_FIELDS;
    return l;
  }
  // A line with as many commas as the layout's, standing elsewhere, is one to read by its
  // fields (re-saved): where that stopped is what the failure is about.
  constexpr auto layout_commas = static_cast<long>(std::size(Commas));
  const long commas = n >= 0 ? static_cast<long>(std::count(bytes, bytes + n, ',')) : 0;
  if (!in_columns && commas >= layout_commas - 1 && commas <= layout_commas + 1 &&
      !hurdat2_commas_in_columns<Commas>(bytes, n)) {
    const hurdat2_fields_failure &stop = last_hurdat2_fields_failure();
    kept.by_fields = stop.name;
    kept.at = {line, stop.column};
    kept.n = static_cast<int>(std::min(stop.bytes.size(), sizeof kept.bytes));
    std::memcpy(kept.bytes, stop.bytes.data(), static_cast<std::size_t>(kept.n));
    l.reading = READ_UNREADABLE;
    return l;
  }
  // Fields in their columns that a comma does not separate: the formatted read holds.
  // A line that ends before a field has failed with an end of record, and is cut.
  const bool cut = !in_columns && ioparm.library_return == LIBRARY_EOR;
  l.reading = in_columns ? READ_IN_COLUMNS : cut ? READ_CUT : READ_UNREADABLE;
  l.commas_moved = in_columns;
  return l;
}

// The unit a line already read is read again on, as a header line.
constexpr int HURDAT2_RECORD_UNIT = 10;

}  // namespace

bool hurdat2_first_line(const char *bytes, int n) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // As a spreadsheet saves it too: the code quoted, a semicolon after it.
  const int quoted = n > 0 && bytes[0] == '"' ? 1 : 0;
  bytes += quoted;
  n -= quoted;
  if (n < 9 || !upper(bytes[0]) || !upper(bytes[1])) return false;
  for (int i = 2; i < 8; ++i)
    if (!digit(bytes[i])) return false;
  int i = 8 + (quoted != 0 && bytes[8] == '"' ? 1 : 0);
  while (i < n && bytes[i] == ' ') ++i;
  return i < n && (bytes[i] == ',' || bytes[i] == ';');
}

const hurdat2_failure &last_hurdat2_failure() { return kept; }

void tell_fields_failure(const hurdat2_failure &f, const char *what, char *out, std::size_t room) {
  char quoted[64];
  quote_bytes(f.bytes, f.n, quoted, sizeof quoted);
  std::snprintf(out, room,
                "the %s of %s, read by its comma-separated fields (its commas stand in other columns than the "
                "layout's), holds %s, which is not what the layout holds there",
                f.by_fields, what, quoted);
}

hurdat2_line read_hurdat2_header_line(track_positions &t, long long line, hurdat2_header &h) {
  return read_line<hurdat2_header_commas>(
      t, line, h, [](hurdat2_header &header) { read_hurdat2_header(header); }, read_hurdat2_header_fields,
      header_length, false);
}

hurdat2_line read_hurdat2_fix_line(track_positions &t, long long line, hurdat2_fix &f, bool wide) {
  // A line of 120 columns, seen by its line feed in the bytes ahead, is read by the format
  // that ends there, whose record is as long as the line; in a wide file, by the whole
  // format, which finds it cut.
  const char *ahead;
  const bool ends_at_120 = peek_bytes(t.s, &ahead) > fix_120 && ahead[fix_120] == '\n' && !wide;
  return read_line<hurdat2_fix_commas>(t, line, f, ends_at_120 ? read_hurdat2_fix_120 : read_hurdat2_fix,
                                       read_hurdat2_fix_fields, ends_at_120 ? fix_120 : fix_125, wide);
}

hurdat2_line read_hurdat2_header_again(track_positions &t, hurdat2_header &h) {
  hurdat2_line l{};
  const char *bytes;
  char room[LINE_ROOM];
  const int n = line_bytes(t, &bytes, room);
  l.length = n;
  l.reading = READ_UNREADABLE;
  if (n < 0) return l;
  connect_record_unit(HURDAT2_RECORD_UNIT, bytes, n);
  read_hurdat2_header(h, HURDAT2_RECORD_UNIT);
  if (ioparm.library_return == LIBRARY_OK && hurdat2_commas_in_columns<hurdat2_header_commas>(bytes, n)) {
    l.reading = READ_IN_COLUMNS;
    return l;
  }
  static hurdat2_header by_fields;
  by_fields = hurdat2_header{};
  if (!short_of_its_fields<hurdat2_header>(n, false) && read_hurdat2_header_fields(bytes, n, by_fields)) {
    h = by_fields;
    l.reading = READ_BY_FIELDS;
  }
  return l;
}

const char *hurdat2_line_of_other_kind(const track_positions &t, bool header_due) {
  char bytes[16];
  const int n = bytes_at(t, t.card_start, sizeof bytes, bytes);
  bool date = n >= 10 && bytes[8] == ',';
  for (int i = 0; i < 8 && date; ++i) date = bytes[i] >= '0' && bytes[i] <= '9';
  if (header_due && date) return "a data line, so the storm before it has more data lines than its header line counts";
  if (!header_due && hurdat2_first_line(bytes, n))
    return "a header line, so the storm has fewer data lines than its header line counts";
  return nullptr;
}
