// What trakcsv-tidy reads in a HURDAT2 file but the file probably did not mean: dates and
// times that cannot be, do not increase or leap far ahead, names with control bytes or
// bytes that are not UTF-8, positions out of range, moves too fast, codes outside the
// documented sets, values against the layout's conventions, wind radii out of order, a
// storm id used twice; the conventions themselves as notes.
#pragma once

#include <cstdint>

#include "check/diagnostics.h"
#include "reading/hurdat2/hurdat2_lines.h"
#include "reading/hurdat2/hurdat2_values.h"
#include "reading/hurdat2/hurdat2_walk.h"

// A code outside its documented set, counted over the file and told once with its count.
struct odd_code {
  char code[2];
  long long first_line;
  long long count;
};

// What the checks remember across lines and storms; nothing grows with the file.
struct hurdat2_checks {
  diagnostics *d;
  const track_positions *positions;  // the walk's, for the bytes of a line read by its fields
  // The storm being read.
  char id[9];
  long long header_line;
  int season;
  bool has_fix;                      // a fix of the storm read before
  std::int64_t minutes;              // that fix's time, in minutes from year 0
  std::int32_t latitude, longitude;  // its position, tenths of a degree
  // Codes outside the documented sets.
  odd_code statuses[32];
  int status_kinds;
  odd_code records[32];
  int record_kinds;
  // Lines read by their fields, and lines in their columns with a comma missing.
  long long by_fields, by_fields_first;
  long long commas_moved, commas_moved_first;
};

// The fastest move taken as real, in km/h: above the fastest between two fixes in the
// published files (151 km/h, a Central Pacific storm of 2015 as it became extratropical).
inline constexpr double HURDAT2_SPEED_LIMIT_KMH = 160.0;
// The longest gap between two fixes of a storm taken as real: four times the longest of
// the published files (6 hours, in both HURDAT2 files; 12 once in the card archive, at a
// slot without a position), so that a few fixes left out pass, and a day, so that a date
// mistyped in its day, month or year (a fix at least 30 hours after the one before) does not.
inline constexpr int HURDAT2_GAP_LIMIT_HOURS = 24;

void begin_hurdat2_checks(hurdat2_checks &c, diagnostics &d);
// The header line in hand, read so, with the walk's decision on its id.
void check_hurdat2_header(hurdat2_checks &c, const hurdat2_walk &w);
// The data line in hand, read so, with its values (which can all be held) and the walk's
// decision on its time.
void check_hurdat2_fix(hurdat2_checks &c, const hurdat2_walk &w);
// The counted findings, told once each with their counts.
void end_hurdat2_checks(hurdat2_checks &c);
