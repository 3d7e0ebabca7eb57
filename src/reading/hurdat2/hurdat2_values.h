// What a HURDAT2 data line's fields mean beyond their reading: a position from its degrees,
// point, tenths and hemisphere, the radius of maximum wind from its text; the first field
// that no fix can hold. trakcsv-tidy and trakcsv-check take a line's values from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// What a status code counts as for a storm's category and energy and the map's colour: a
// system of no storm strength, a depression, a tropical or subtropical storm, or a hurricane
// (of the category its wind makes).
enum status_strength : unsigned char { STATUS_OTHER, STATUS_DEPRESSION, STATUS_STORM, STATUS_HURRICANE };

// The codes of the published files, and the older Pacific releases' own for the same
// systems, which count as those: TY and ST (a typhoon and a super typhoon: a hurricane west
// of 180 degrees), ET (extratropical) and PT (post-tropical). A code outside the table
// counts as STATUS_OTHER.
struct status_code {
  std::string_view code;
  std::string_view meaning;
  status_strength strength;
  bool older;  // an older release's code
};
inline constexpr status_code hurdat2_statuses[] = {
    {"TD", "tropical depression", STATUS_DEPRESSION, false},
    {"TS", "tropical storm", STATUS_STORM, false},
    {"HU", "hurricane", STATUS_HURRICANE, false},
    {"TY", "typhoon", STATUS_HURRICANE, true},
    {"ST", "super typhoon", STATUS_HURRICANE, true},
    {"SD", "subtropical depression", STATUS_DEPRESSION, false},
    {"SS", "subtropical storm", STATUS_STORM, false},
    {"EX", "extratropical", STATUS_OTHER, false},
    {"ET", "extratropical", STATUS_OTHER, true},
    {"PT", "post-tropical", STATUS_OTHER, true},
    {"LO", "low", STATUS_OTHER, false},
    {"WV", "tropical wave", STATUS_OTHER, false},
    {"DB", "disturbance", STATUS_OTHER, false},
};

// The code's entry in the table, or none.
inline const status_code *find_status(const char (&status)[2]) {
  for (const status_code &s : hurdat2_statuses)
    if (s.code == std::string_view(status, 2)) return &s;
  return nullptr;
}

// The strength of every pair of capital letters, for a fix's status at a look-up.
inline constexpr auto status_strengths = [] {
  std::array<status_strength, std::size_t{26} * 26> strengths{};
  for (const status_code &s : hurdat2_statuses) strengths[(s.code[0] - 'A') * 26 + (s.code[1] - 'A')] = s.strength;
  return strengths;
}();
inline status_strength strength_of_status(const char (&status)[2]) {
  const auto first = static_cast<unsigned>(status[0] - 'A'), second = static_cast<unsigned>(status[1] - 'A');
  return first < 26 && second < 26 ? status_strengths[first * 26 + second] : STATUS_OTHER;
}
