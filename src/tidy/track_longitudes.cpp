// A track's longitudes unwrapped from its first fix's.
#include "tidy/track_longitudes.h"

#include <algorithm>

// Walks the fixes once, carrying the unwrapped longitude along: 1790 then -1790 counts on to 1810,
// giving the interval 1790 to 1810.
longitude_interval track_longitudes(std::span<const tidy_fix> fixes) {
  std::int64_t lon = fixes.front().longitude;
  longitude_interval span{lon, lon};
  for (const tidy_fix &f : fixes.subspan(1)) {
    lon = unwrapped(lon, f.longitude);
    span.west = std::min(span.west, lon);
    span.east = std::max(span.east, lon);
  }
  return span;
}
