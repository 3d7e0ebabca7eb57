// The track converter: the command line, the storm loop over the track file and the
// CSV table on standard output.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "io/io.h"

// The decoded header card, overwritten by every header read.
struct StormHeader {
  std::int32_t month;
  std::int32_t day;
  std::int32_t year;
  std::int32_t day_count;
  std::int32_t storm_number;
  char name[10];
};

// One six-hourly fix.
struct Observation {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::int32_t hour;
  float latitude;
  float longitude;
  std::int32_t wind;
  std::int32_t pressure;
  char stage_flag;
};

// The fixes of a storm, numbered from 1; never cleared between storms.
struct ObservationTable {
  static constexpr int size = 1000;
  Observation entry[size];
  Observation &operator()(int j) { return entry[j - 1]; }
};

// The converter's units: the track file and standard output.
inline constexpr int TRACK_UNIT = 3;
inline constexpr int OUTPUT_UNIT = 6;

// Runs the converter on the command line that set_args kept.
void best();

// The length of the track file's name field: only so many bytes of the path are used.
inline constexpr int TRACK_NAME_LENGTH = 60;
// Opens the track file named by a blank-padded field of TRACK_NAME_LENGTH bytes on unit 3
// (the statement at line 11, with its error branch); false when it cannot be opened.
bool open_track_file(const char *name);
// Closes unit 3 (the statement at line 51); it reports nothing.
void close_track_file();

// Sets the locus of the converter's next statement.
void statement_at(int line_number);

// The header line of the table (the statement at line 16).
void write_table_header();
// The rows of a storm's fixes with a non-zero position, then its separator line.
void write_storm(StormHeader &header, ObservationTable &table, int fix_count);
// Reads the track file on unit 3 storm by storm until the header read meets its end.
void read_storms(StormHeader &header, ObservationTable &table);
// One row of the table (the statement at line 43).
void write_row(StormHeader &header, Observation &fix);

// Whether the table has a row for a fix: its latitude and longitude are both not zero,
// compared as numbers (a negative zero is a zero too).
inline bool fix_has_row(const Observation &fix) { return fix.latitude != 0.0f && fix.longitude != 0.0f; }
// The number of fixes of a storm with that day count.
inline int storm_fix_count(int day_count) { return day_count > 0 ? 4 * day_count : 0; }

// The converter's three card reads, by the line of their statements.
enum card_kind { HEADER_CARD = 20, DAILY_CARD = 26, TRAILER_CARD = 36 };

// The branches a card read asks for. Without one, a failure ends the run with the fatal
// report: the converter asks only for the end of the file at a header card. The checker
// asks for every branch, so that each failure comes back to it with its outcome.
enum read_branches { NO_BRANCH = 0, END_BRANCH = 1, ERROR_BRANCH = 2 };

// The card reads (the statements at lines 20, 26 and 36). Daily card k goes into entries
// 4k-3 to 4k, which then carry the header's year, the card's date and the slots' hours.
void read_header_card(StormHeader &header, int branches);
void read_daily_card(const StormHeader &header, ObservationTable &table, int k, int branches = NO_BRANCH);
void read_trailer_card(int branches);

// The storm loop: a header card, as many daily cards as it counts, a trailer card, then
// steps.storm_read(header, table, fix_count); steps.card_begins(kind, k) and
// steps.card_read(kind, k) come around every card read (k numbers the daily cards). The
// end of the file at a header card is the normal end (LIBRARY_END); a card read that
// failed with a branch ends the loop with its outcome.
template <typename Steps>
library_return storm_loop(StormHeader &header, ObservationTable &table, Steps &steps, int branches) {
  for (;;) {
    steps.card_begins(HEADER_CARD, 0);
    read_header_card(header, branches | END_BRANCH);
    if (ioparm.library_return != LIBRARY_OK) return ioparm.library_return;
    steps.card_read(HEADER_CARD, 0);
    const int day_count = header.day_count;
    for (int k = 1; k <= day_count; ++k) {
      steps.card_begins(DAILY_CARD, k);
      read_daily_card(header, table, k, branches);
      if (ioparm.library_return != LIBRARY_OK) return ioparm.library_return;
      steps.card_read(DAILY_CARD, k);
    }
    steps.card_begins(TRAILER_CARD, 0);
    read_trailer_card(branches);
    if (ioparm.library_return != LIBRARY_OK) return ioparm.library_return;
    steps.card_read(TRAILER_CARD, 0);
    steps.storm_read(header, table, storm_fix_count(day_count));
  }
}

// A format text as the statements receive it: its characters and their number, no terminator.
template <std::size_t N>
struct format_text {
  std::array<char, N - 1> text;
  consteval format_text(const char (&literal)[N]) : text{} {
    for (std::size_t i = 0; i + 1 < N; ++i) text[i] = literal[i];
  }
  const char *data() const { return text.data(); }
  int size() const { return static_cast<int>(text.size()); }
  std::string_view view() const { return {text.data(), text.size()}; }
};

extern const format_text<75> header_format;
extern const format_text<37> header_card_format;
extern const format_text<39> daily_card_format;
extern const format_text<8> trailer_card_format;
extern const format_text<114> row_format;
