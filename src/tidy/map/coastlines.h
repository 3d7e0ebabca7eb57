// The world's land as closed rings of points, from Natural Earth's land polygons, kept in
// the program: each point in hundredths of a degree, longitude in [-18000, 18000], latitude
// in [-9000, 9000], with each ring's bounding box so that a map takes only what it shows.
#pragma once

#include <cstdint>
#include <span>

struct coast_point {
  std::int16_t lon, lat;  // hundredths of a degree, east and north positive
};

struct coast_ring {
  std::span<const coast_point> points;  // the first point again at the end
  std::int16_t west, south, east, north;
};

std::span<const coast_ring> coast_rings();
