// The reads of a HURDAT2 file on the record layer: a storm's header line and one data line,
// each a formatted statement on the track unit with every branch, so that a failure comes
// back to the caller with its outcome.
#pragma once

#include <cstdint>

#include "best/statement.h"
#include "reading/hurdat2/hurdat2_layout.h"

// A storm's header line as read.
struct hurdat2_header {
  char basin[2];
  std::int32_t number;
  std::int32_t year;
  char name[19];  // right-aligned, blank-filled
  std::int32_t lines;
};

// A data line as read; the missing values stay as the file writes them (-99, -999).
struct hurdat2_fix {
  std::int32_t year, month, day, hour, minute;
  char record;
  char status[2];
  // Degrees, the point and the tenths, without the hemisphere.
  std::int32_t latitude_degrees;
  char latitude_point;
  std::int32_t latitude_tenths;
  char latitude_hemisphere;
  std::int32_t longitude_degrees;
  char longitude_point;
  std::int32_t longitude_tenths;
  char longitude_hemisphere;
  std::int32_t wind;
  std::int32_t pressure;
  std::int32_t radii[HURDAT2_RADII];  // 34, 50 and 64 kt, each NE, SE, SW, NW
  char max_wind_radius[5];            // blank where the line ends before it
};

inline constexpr format_text<hurdat2_header_text.length + 1> hurdat2_header_format{hurdat2_header_text.view()};
inline constexpr format_text<hurdat2_fix_text.length + 1> hurdat2_fix_format{hurdat2_fix_text.view()};
inline constexpr format_text<hurdat2_fix_120_text.length + 1> hurdat2_fix_120_format{hurdat2_fix_120_text.view()};

// The reads; each leaves its outcome in ioparm.library_return: an end of record where the
// line ends before a field (a data line of 120 columns ends before the radius of maximum
// wind, its last item).
// The header read takes another unit too: a line already read, held on a record unit.
void read_hurdat2_header(hurdat2_header &h, int unit = TRACK_UNIT);
void read_hurdat2_fix(hurdat2_fix &f);
// A data line known to end at column 120, before the radius of maximum wind (then blank):
// its record is then as long as the format's, and the fields are taken in place.
void read_hurdat2_fix_120(hurdat2_fix &f);
