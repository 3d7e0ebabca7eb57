// A track's longitudes unwrapped: each fix's taken in the turn nearest the fix's before it,
// counted on from the first fix's, so that a track across 180 degrees is one interval
// (west of -180 or east of 180 where it crosses), as the map and the GeoJSON box need it.
#pragma once

#include <cstdint>
#include <span>

#include "tidy/tidy_table.h"

// The unwrapped longitude of a fix whose longitude is lon, the fix before it at prev
// (unwrapped), in tenths of a degree: within half a turn of prev. Exactly half a turn
// away, the way round that lon is on already is kept.
inline std::int64_t unwrapped(std::int64_t prev, std::int32_t lon) {
  constexpr std::int64_t half = 1800, turn = 3600;
  const std::int64_t step = lon - prev;
  if (step > half) return lon - turn * ((step - half + turn - 1) / turn);
  if (step < -half) return lon + turn * ((-half - step + turn - 1) / turn);
  return lon;
}

// The interval of a track's unwrapped longitudes, in tenths of a degree.
struct longitude_interval {
  std::int64_t west, east;
};
// The track's, of one fix at least.
longitude_interval track_longitudes(std::span<const tidy_fix> fixes);
