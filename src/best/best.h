// The track converter: the command line, the storm loop over the track file and the
// CSV table on standard output.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// Sets the locus of the converter's next statement.
void statement_at(int line_number);

// The header line of the table (the statement at line 16).
void write_table_header();
// The rows of a storm's fixes with a non-zero position, then its separator line.
void write_storm(StormHeader &header, ObservationTable &table, int fix_count);
// Reads the track file on unit 3 storm by storm until the header read meets its end.
void read_storms(StormHeader &header, ObservationTable &table);
// Daily card k of a storm (the statement at line 26) into entries 4k-3 to 4k.
void read_daily_card(const StormHeader &header, ObservationTable &table, int k);
// One row of the table (the statement at line 43).
void write_row(StormHeader &header, Observation &fix);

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
