// The tidy table: one row per fix, RFC 4180 CSV, the same columns whatever layout the fix
// came from. Numbers as short as they can be without losing a digit, a missing value as an
// empty field, a text as it is, quoted only where CSV needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reading/hurdat2/hurdat2_layout.h"
#include "tidy/text/csv_field.h"
#include "tidy/text/number_text.h"

// A value that the file does not give.
inline constexpr std::int32_t TIDY_MISSING = INT32_MIN;

// The longest name: HURDAT2's field, wider than the cards'.
inline constexpr int TIDY_NAME_ROOM = 19;

// One fix, as the table writes it; its texts as the file gives them (the outputs write
// them by the text rule). Positions are in
// tenths of a degree, north and east positive, the longitude in [-1800, 1800).
struct tidy_fix {
  char id[9];                 // basin, two-digit number, season: "AL122005", or a card storm's
                              // own: basin, season, C, number, "AL1933C07", which fills it
                              // without a NUL; a byte of the basin can end it early
  char name[TIDY_NAME_ROOM];  // the name without the blanks and control bytes around it
  int name_length;
  bool name_plain;  // every byte of the name one that CSV writes as it is (csv_plain)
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

// The id: eight characters, nine for a card storm's own, or fewer where a byte of the basin
// ends them early.
inline std::string_view id_of(const tidy_fix &fix) {
  return {fix.id, fix.id[7] != '\0' ? 8 + static_cast<std::size_t>(fix.id[8] != '\0') : std::strlen(fix.id)};
}
inline std::string_view name_of(const tidy_fix &fix) { return {fix.name, static_cast<std::size_t>(fix.name_length)}; }

// The header line, with its line feed.
inline constexpr std::string_view tidy_header_line =
    "id,name,season,time,record,status,stage,lat,lon,wind_kt,pressure_mb,r34_ne,r34_se,r34_sw,r34_nw,r50_ne,r50_se,"
    "r50_sw,r50_nw,r64_ne,r64_se,r64_sw,r64_nw,rmw_nmi\n";
inline constexpr int TIDY_COLUMNS = 24;

// A time as the tables write it, "2005-08-29 11:10:00", each of its five numbers at its widest.
inline constexpr std::size_t TIME_TEXT_ROOM = 5 * INT32_TEXT_ROOM + 7;

// The longest row: each text quoted with every byte made three by the text rule (the time
// too, which never is), each number at its widest, the commas and the line feed.
inline constexpr std::size_t TIDY_ROW_ROOM = 640;
static_assert(csv_field_room(sizeof tidy_fix::id - 1) + csv_field_room(TIDY_NAME_ROOM) + INT32_TEXT_ROOM +
                      csv_field_room(TIME_TEXT_ROOM) + csv_field_room(sizeof tidy_fix::record) +
                      csv_field_room(sizeof tidy_fix::status) + csv_field_room(sizeof tidy_fix::stage) +
                      2 * TENTHS_TEXT_ROOM + (2 + HURDAT2_RADII + 1) * INT32_TEXT_ROOM + TIDY_COLUMNS <=
                  TIDY_ROW_ROOM,
              "the widest row fits its room");

// Sets the fix's name from a name as a file writes it, blanks around it: trimmed of the
// blanks and control bytes around it. Made once per storm.
void set_name(tidy_fix &fix, const char *name, int width);
// Writes the fix's row with its line feed into out (TIDY_ROW_ROOM bytes) in one pass;
// answers its length.
std::size_t format_tidy_row(const tidy_fix &fix, char *out);
// A longitude in tenths of a degree, any number of turns either way, in [-1800, 1800).
std::int32_t normalized_longitude(std::int32_t tenths);
