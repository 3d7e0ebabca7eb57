// The converter's statements: their source lines, the locus each sets before it runs, the
// units, the format texts as the statements receive them and the list-directed writes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "io/io.h"
#include "io/transfer.h"

// The converter's units: the track file and standard output.
inline constexpr int TRACK_UNIT = 3;
inline constexpr int OUTPUT_UNIT = 6;

// The source lines of the converter's statements, which its reports name.
enum statement_line {
  LINE_USAGE = 7,
  LINE_OPEN = 11,
  LINE_CANNOT_OPEN = 13,
  LINE_TABLE_HEADER = 16,
  LINE_HEADER_READ = 20,
  LINE_DAILY_READ = 26,
  LINE_TRAILER_READ = 36,
  LINE_ROW = 43,
  LINE_SEPARATOR = 48,
  LINE_CLOSE = 51
};

// Where a statement stands in its source, as a fatal report names it: the source unit and
// the line. The converter's statements are "best"'s; the reading floor's reads have
// sources of their own.
struct statement_locus {
  const char *source;
  int line;
};

// Sets the locus of the next statement.
inline void statement_at(statement_locus at) {
  filename = at.source;
  line = at.line;
}
inline void statement_at(int line_number) { statement_at({"best", line_number}); }

// A format text as the statements receive it: its characters and their number, no terminator.
template <std::size_t N>
struct format_text {
  std::array<char, N - 1> text;
  consteval format_text(std::string_view chars) : text{} {
    for (std::size_t i = 0; i + 1 < N; ++i) text[i] = chars[i];
  }
  const char *data() const { return text.data(); }
  int size() const { return static_cast<int>(text.size()); }
  std::string_view view() const { return {text.data(), text.size()}; }
};

// Begins a formatted statement's parameters: its locus, its unit and its format text.
template <std::size_t N>
void formatted_statement(statement_locus at, int unit, const format_text<N> &format) {
  statement_at(at);
  ioparm.unit = unit;
  ioparm.format = format.data();
  ioparm.format_len = format.size();
}
template <std::size_t N>
void formatted_statement(statement_line at, int unit, const format_text<N> &format) {
  formatted_statement(statement_locus{"best", at}, unit, format);
}

// The branches a read asks for. Without one, a failure ends the run with the fatal report:
// the converter asks only for the end of the file at a header card. The checker and
// trakcsv-tidy ask for every branch, so that each failure comes back with its outcome.
enum read_branches { NO_BRANCH = 0, END_BRANCH = 1, ERROR_BRANCH = 2 };

// Begins a formatted read's parameters, with the branches it asks for; st_read starts it.
template <std::size_t N>
void formatted_read(statement_locus at, int unit, const format_text<N> &format, int branches) {
  formatted_statement(at, unit, format);
  if ((branches & END_BRANCH) != 0) ioparm.end = 1;
  if ((branches & ERROR_BRANCH) != 0) ioparm.err = ioparm.eor = 1;
}

// A list-directed line on standard output made of character items.
template <std::size_t... N>
void list_write(statement_line at, const char (&...items)[N]) {
  statement_at(at);
  ioparm.unit = OUTPUT_UNIT;
  ioparm.list_format = 1;
  st_write();
  (transfer_character(const_cast<char *>(items), static_cast<int>(N - 1)), ...);
  st_write_done();
}
