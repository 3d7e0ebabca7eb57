// What a HURDAT2 data line's fields mean beyond their reading: a position from its degrees,
// point, tenths and hemisphere, the radius of maximum wind from its text; the first field
// that no fix can hold. trakcsv-tidy and trakcsv-check take a line's values from here.
#pragma once

#include <cstdint>

#include "reading/hurdat2/hurdat2_reads.h"

// The value of a radius of maximum wind that a line of 120 columns does not give.
inline constexpr std::int32_t HURDAT2_NO_RADIUS = INT32_MIN;

struct hurdat2_values {
  const card_field *unreadable;  // the first field no fix can hold; none when every one can
  const char *expected;          // what it should hold: "a decimal point", "N or S"
  std::int32_t latitude;         // tenths of a degree, north positive
  std::int32_t longitude;        // tenths of a degree, east positive, as written (past 180 too)
  std::int32_t max_wind_radius;  // as written (-999 for unknown), or HURDAT2_NO_RADIUS
};

hurdat2_values hurdat2_values_of(const hurdat2_fix &f);

// The days of a month (1 to 12) of a year of the Gregorian calendar.
int days_in_month(int month, int year);
// Whether a fix's date and time can be: a month, a day of it, an hour and a minute. The
// usual fix is taken in three comparisons (an hour and a minute whose bits together stay
// below 24, a day that every month has); any other by the calendar.
bool hurdat2_time_by_calendar(const hurdat2_fix &f);
inline bool hurdat2_time_usual(const hurdat2_fix &f) {
  const auto below = [](std::int32_t v, std::uint32_t n) { return static_cast<std::uint32_t>(v) < n; };
  return below(f.hour | f.minute, 24) && below(f.month - 1, 12) && below(f.day - 1, 28);
}
inline bool hurdat2_time_can_be(const hurdat2_fix &f) { return hurdat2_time_usual(f) || hurdat2_time_by_calendar(f); }

// A storm's id, basin, two-digit number and season, "AL122005", as a C string; a number or
// a year out of its digits is cut to them.
void hurdat2_storm_id(const char *basin, int number, int year, char (&id)[9]);
