// The world's land as closed rings of points, from Natural Earth's land polygons, kept in
// the program: each point in hundredths of a degree, longitude in [-18000, 18000], latitude
// in [-9000, 9000], with each ring's bounding box so that a map takes only what it shows.
//
// A place is on land when an odd number of rings hold it: a lake cut out of the land (the
// Caspian Sea) is a ring inside its continent's, as an SVG path of the rings filled by the
// even-odd rule shows it. The rings are flat in longitude and latitude: one that crossed the
// antimeridian is cut there into a ring on each side, and Antarctica's is closed along the
// edges of the world (along longitude 18000 down to latitude -9000, along it to -18000 and
// back up), so some of their sides lie on the world's edge and are not coast.
// Kept as data in data/coastlines.txt (made by tools/coastlines/make_coastlines.mjs), which the
// build writes into the program; the table of rings is laid out at its first use. See
// doc/coastlines.md.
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
