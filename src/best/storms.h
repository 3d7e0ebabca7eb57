// The storm records and the card reads of the storm loop: a header card, as many daily
// cards as it counts, a trailer card; the converter and trakcsv-check run the same reads.
#pragma once

#include <cstdint>

#include "best/card_layout.h"
#include "best/statement.h"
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

// Whether the table has a row for a fix: its latitude and longitude are both not zero,
// compared as numbers (a negative zero is a zero too).
inline bool fix_has_row(const Observation &fix) { return fix.latitude != 0.0f && fix.longitude != 0.0f; }
// The number of fixes of a storm with that day count.
inline int storm_fix_count(int day_count) { return day_count > 0 ? DAILY_SLOTS * day_count : 0; }
// The hour of a daily card's slot (0 to 3), as the table writes it: 0, 600, 1200, 1800.
inline int slot_hour(int slot) { return 600 * slot; }

// The card reads' format texts, made from the cards' fields.
inline constexpr format_text<header_card_text.length + 1> header_card_format{header_card_text.view()};
inline constexpr format_text<daily_card_text.length + 1> daily_card_format{daily_card_text.view()};
inline constexpr format_text<trailer_card_text.length + 1> trailer_card_format{trailer_card_text.view()};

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
