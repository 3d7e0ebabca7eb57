// The tidy table: one row per fix, RFC 4180 CSV, the same columns whatever layout the fix
// came from. Numbers as short as they can be without losing a digit, a missing value as an
// empty field, names quoted only where CSV needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reading/hurdat2/hurdat2_layout.h"

// A value that the file does not give.
inline constexpr std::int32_t TIDY_MISSING = INT32_MIN;

// The longest name field: 19 characters, all quotes, each doubled, in quotes.
inline constexpr int TIDY_NAME_ROOM = 2 * 19 + 2;

// One fix, as the table writes it. Positions are in tenths of a degree, north and east
// positive, the longitude in [-1800, 1800).
struct tidy_fix {
  char id[9];                 // basin, two-digit number, season: "AL122005"
  char name[TIDY_NAME_ROOM];  // the name's field in the row: trimmed, quoted where CSV needs it
  int name_length;
  std::int32_t season;
  std::int32_t year, month, day, hour, minute;  // UTC
  char record;                                  // HURDAT2's identifier; blank for none
  char status[2];                               // blank for none
  char stage;                                   // the cards' flag as written; 0 for HURDAT2, blank for none
  std::int32_t latitude, longitude;
  std::int32_t wind, pressure;
  std::int32_t radii[HURDAT2_RADII];  // 34, 50 and 64 kt, each NE, SE, SW, NW
  std::int32_t max_wind_radius;
};

// The header line, with its line feed.
inline constexpr std::string_view tidy_header_line =
    "id,name,season,time,record,status,stage,lat,lon,wind_kt,pressure_mb,r34_ne,r34_se,r34_sw,r34_nw,r50_ne,r50_se,"
    "r50_sw,r50_nw,r64_ne,r64_se,r64_sw,r64_nw,rmw_nmi\n";
// The longest row: every field at its widest, a name of 19 characters all quotes.
inline constexpr std::size_t TIDY_ROW_ROOM = 512;
// Sets the fix's name field from a name as a file writes it, blanks around it: trimmed,
// and quoted where it holds a comma, a double quote or a line end. Made once per storm.
void set_name_field(tidy_fix &fix, const char *name, int width);
// Writes the fix's row with its line feed into out (TIDY_ROW_ROOM bytes); answers its length.
std::size_t format_tidy_row(const tidy_fix &fix, char *out);
// A longitude in tenths of a degree, any number of turns either way, in [-1800, 1800).
std::int32_t normalized_longitude(std::int32_t tenths);
