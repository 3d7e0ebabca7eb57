// The coastlines kept in the program: places on land and at sea by the even-odd rule over
// the rings, and the rings' shape (closed, in their boxes, flat in longitude and latitude).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "tidy/map/coastlines.h"

namespace {

// Whether a place (in hundredths of a degree) is held by an odd number of rings: a ray from
// it eastwards crosses their sides an odd number of times.
bool on_land(double lon, double lat) {
  bool inside = false;
  for (const coast_ring &r : coast_rings()) {
    if (lon > r.east || lat < r.south || lat > r.north) continue;
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const coast_point a = r.points[i], b = r.points[i + 1];
      if ((a.lat > lat) == (b.lat > lat)) continue;
      const double crossing = a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat);
      if (lon < crossing) inside = !inside;
    }
  }
  return inside;
}

struct Place {
  const char *name;
  double lat, lon;  // degrees, north and east positive
  bool land;
};

TEST(Coastlines, TellLandFromSea) {
  constexpr Place places[] = {
      // Miami's bayfront (80.19W) is past the 1:50m coast, which runs at about 80.20W.
      {"Miami airport", 25.79, -80.29, true},
      {"Gulf of Mexico", 25.0, -90.0, false},
      {"New Orleans", 30.0, -90.1, true},
      {"Lake Pontchartrain", 30.2, -90.1, false},
      {"Mid-Atlantic", 30.0, -45.0, false},
      {"Bermuda", 32.3, -64.75, true},
      {"Oahu", 21.45, -157.97, true},
      {"Pacific", 15.0, -140.0, false},
      {"Madrid", 40.42, -3.70, true},
      {"Caspian Sea", 42.0, 51.0, false},  // a hole in Eurasia
      // Rings cut at the antimeridian: Siberia on both sides, Wrangel Island on both sides.
      {"Chukotka", 67.0, -175.0, true},
      {"East Siberia", 68.0, 170.0, true},
      {"Wrangel Island west", 71.2, -179.5, true},
      {"Wrangel Island east", 71.3, 179.5, true},
      {"Bering Sea", 60.0, -175.0, false},
      // Antarctica, closed through the south pole.
      {"South Pole", -89.5, 0.0, true},
      {"Antarctica by the antimeridian", -85.0, 179.9, true},
      {"Ross Sea", -75.0, -175.0, false},
      {"Southern Ocean", -60.0, 0.0, false},
  };
  for (const Place &p : places) EXPECT_EQ(on_land(p.lon * 100, p.lat * 100), p.land) << p.name;
}

TEST(Coastlines, RingsAreClosedBoxedAndFlat) {
  ASSERT_FALSE(coast_rings().empty());
  for (std::size_t k = 0; k < coast_rings().size(); ++k) {
    const coast_ring &r = coast_rings()[k];
    ASSERT_GE(r.points.size(), 4u) << "ring " << k;
    EXPECT_EQ(r.points.front().lon, r.points.back().lon) << "ring " << k;
    EXPECT_EQ(r.points.front().lat, r.points.back().lat) << "ring " << k;
    int west = r.points[0].lon, east = west, south = r.points[0].lat, north = south;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      const coast_point p = r.points[i];
      ASSERT_LE(std::abs(p.lon), 18000) << "ring " << k << " point " << i;
      ASSERT_LE(std::abs(p.lat), 9000) << "ring " << k << " point " << i;
      west = std::min<int>(west, p.lon), east = std::max<int>(east, p.lon);
      south = std::min<int>(south, p.lat), north = std::max<int>(north, p.lat);
      if (i == 0) continue;
      const coast_point q = r.points[i - 1];
      ASSERT_FALSE(p.lon == q.lon && p.lat == q.lat) << "ring " << k << " repeats point " << i;
      // No side jumps across the world, but for the edge through a pole.
      const bool along_pole = p.lat == q.lat && std::abs(p.lat) == 9000;
      ASSERT_TRUE(std::abs(p.lon - q.lon) <= 18000 || along_pole) << "ring " << k << " point " << i;
    }
    EXPECT_EQ(r.west, west) << "ring " << k;
    EXPECT_EQ(r.east, east) << "ring " << k;
    EXPECT_EQ(r.south, south) << "ring " << k;
    EXPECT_EQ(r.north, north) << "ring " << k;
  }
}

}  // namespace
