// What the storm table says of one storm, gathered fix by fix as the storm is read: its
// span, its peak, its category, its accumulated cyclone energy, and what the cards' header
// and trailer cards add.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/cards/card_extras.h"
#include "reading/hurdat2/hurdat2_values.h"
#include "tidy/text/row_field.h"
#include "tidy/tidy_table.h"

static_assert(CARD_EXTRA_MISSING == TIDY_MISSING, "a card field the card lacks is a missing value of the tables");

// A fix's time, UTC.
struct utc_time {
  std::int32_t year, month, day, hour, minute;
};
inline utc_time time_of(const tidy_fix &f) { return {f.year, f.month, f.day, f.hour, f.minute}; }

// What a fix is on the Saffir-Simpson scale, by its status (as the table of statuses counts
// it: TY and ST as HU) and wind: a hurricane of category 1 to 5 (64, 83, 96, 113 and 137
// kt), a tropical or subtropical storm, a depression, or a system that is none of these
// (extratropical, a low, a wave, a status outside the table, or none).
enum storm_class {
  CLASS_OTHER = -2,
  CLASS_DEPRESSION = -1,
  CLASS_STORM = 0,
  CLASS_HURRICANE_1 = 1,
  CLASS_HURRICANE_5 = 5
};
storm_class class_of(const tidy_fix &f);
// The category of a hurricane's wind in knots: 1 to 5, or 0 below 64 kt.
int saffir_simpson_category(std::int32_t wind_kt);

struct storm_summary {
  tidy_fix named;  // the id, name and season every fix of the storm carries
  bool from_cards;
  card_extras cards;  // for a storm from the cards
  std::int64_t fixes;
  utc_time start, end;
  std::int32_t peak_wind;     // TIDY_MISSING where no fix gives a wind
  utc_time peak_wind_time;    // the first fix with the peak
  std::int32_t min_pressure;  // TIDY_MISSING where none is known
  int category;               // the highest category as a hurricane, 0 for a storm, -1 below
  std::int64_t ace_knots2;    // the sum of the squared winds (knots) that make the energy
  std::int32_t landfalls;     // HURDAT2's L records
};

// Starts the summary of the storm whose fixes carry named's id, name and season.
void begin_storm_summary(storm_summary &s, const tidy_fix &named, bool from_cards);
// Adds one fix of the storm, in time order.
void add_to_summary(storm_summary &s, const tidy_fix &f);

// The storm table's header line, with its line feed.
inline constexpr std::string_view storm_header_line =
    "id,basin,season,number,name,start,end,fixes,peak_wind_kt,peak_wind_time,min_pressure_mb,category,ace,"
    "landfalls,snbr,us_hit,us_category,max_intensity,us_impacts\n";
inline constexpr int STORM_COLUMNS = 19;

// The storm's row as its fields, in column order, its texts as they are; room is scratch
// space for the numbers' and times' texts (STORM_FIELDS_ROOM bytes).
inline constexpr std::size_t STORM_FIELDS_ROOM = 512;
static_assert(10 * INT64_TEXT_ROOM + (INT64_TEXT_ROOM + 5) + 3 * TIME_TEXT_ROOM <= STORM_FIELDS_ROOM,
              "ten numbers, the energy and three times fit their room");
void storm_fields(const storm_summary &s, char *room, row_field (&fields)[STORM_COLUMNS]);

// The longest row: each text quoted with every byte made three by the text rule (the
// times too, which never are), each number at its widest, the commas and the line feed.
inline constexpr std::size_t STORM_ROW_ROOM = 1280;
static_assert(csv_field_room(sizeof tidy_fix::id - 1) + csv_field_room(2) + csv_field_room(TIDY_NAME_ROOM) +
                      3 * csv_field_room(TIME_TEXT_ROOM) + csv_field_room(sizeof card_extras::max_intensity - 1) +
                      csv_field_room(US_IMPACTS_ROOM - 1) + 10 * INT64_TEXT_ROOM + (INT64_TEXT_ROOM + 5) +
                      STORM_COLUMNS <=
                  STORM_ROW_ROOM,
              "the widest row fits its room");
// Writes the storm's row with its line feed into out (STORM_ROW_ROOM bytes); answers its length.
std::size_t format_storm_row(const storm_summary &s, char *out);
