// The lines of a HURDAT2 file as trakcsv-tidy and trakcsv-check both read them: by the
// layout's formatted read, or, where the commas stand in other columns (a file re-saved by
// a spreadsheet), by the line's comma-separated fields; a failure kept as it was found.
#pragma once

#include <cstddef>

#include "reading/hurdat2/hurdat2_reads.h"
#include "reading/positions.h"
#include "runtime/error.h"

enum hurdat2_reading {
  READ_IN_COLUMNS,  // the formatted read, with the commas in their columns (or fields that read there)
  READ_BY_FIELDS,   // the commas elsewhere: read by its comma-separated fields
  READ_UNREADABLE,  // neither reads: the formatted read's failure is kept
  READ_CUT,         // the line ends before its last field (or the file inside the line)
  READ_AT_END,      // the file ends where the line is due
  READ_BLANK,       // an empty line, or one of blanks only
  READ_LONG,        // in its columns, with more than blanks after its last field: a line end missing
};

struct hurdat2_line {
  hurdat2_reading reading;
  bool commas_moved;  // read in columns although a comma is not in its place
  int length;         // the line's length, without its line end (where it was looked at)
  bool file_ended;    // the file ends in the line or where it is due: nothing follows
};

// The formatted read's failure, kept for a line that reads neither way: what the layer
// said, and the field it failed in.
struct hurdat2_failure {
  taken_failure failure;
  text_position at;
  char bytes[16];
  int n;
  // For a line whose commas stand in other columns (re-saved), the comma-separated field
  // where its reading by fields stopped, which the failure is then about; none otherwise.
  const char *by_fields;
};
const hurdat2_failure &last_hurdat2_failure();
// The failure of a line read by its fields, told: "the pressure of WHAT, read by its
// comma-separated fields (...), holds "-9-9", which is not what the layout holds there".
void tell_fields_failure(const hurdat2_failure &f, const char *what, char *out, std::size_t room);

// Whether the bytes start as a HURDAT2 file does: a basin and storm code such as AL011851,
// then a comma (the name and the number of data lines follow, comma-separated).
bool hurdat2_first_line(const char *bytes, int n);

// Reads line number `line` (counted by the statements) as a header line or a data line.
// A line whose commas stand in the layout's columns as far as it goes, and that ends before
// its last field, is cut: never read by its fields. A data line of 120 columns is whole,
// with its line end or as the file's last, but in a file whose lines have had 125 (wide):
// it is then a line of 125 cut at the comma before the radius of maximum wind.
hurdat2_line read_hurdat2_header_line(track_positions &t, long long line, hurdat2_header &h);
hurdat2_line read_hurdat2_fix_line(track_positions &t, long long line, hurdat2_fix &f, bool wide);
// The line in hand, taken already as a data line, read again as a header line (from a copy
// of its bytes on a record unit): where a walk goes on after a stop at a header line that
// came where a data line was due.
hurdat2_line read_hurdat2_header_again(track_positions &t, hurdat2_header &h);
// The length of a data line with its radius of maximum wind.
inline constexpr int HURDAT2_WIDE_LINE = 125;

// What the line in hand is, where it is of the other kind than the one due: "a data line,
// so the storm before it has more data lines than its header line counts" where a header
// line is due, "a header line, so the storm has fewer data lines than its header line
// counts" where a data line is; none otherwise.
const char *hurdat2_line_of_other_kind(const track_positions &t, bool header_due);
