// The land on the map: rings cut to the frame (with its margin), turned by whole turns into
// a frame across 180 degrees, thinned to half a pixel; the coast leaves out the cuts along
// the frame and the sides on the world's edge, which the fill keeps.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tidy/map/coast_svg.h"

namespace {

void append(void *to, const char *bytes, std::size_t n) { static_cast<std::string *>(to)->append(bytes, n); }

// A frame of 10 pixels a degree both ways, its sides at whole pixels.
map_frame frame(double west, double east, double south, double north) {
  map_frame f{};
  f.west = west, f.east = east, f.south = south, f.north = north;
  f.left = 50, f.top = 50;
  f.right = f.left + 10 * (east - west), f.bottom = f.top + 10 * (north - south);
  f.x_scale = f.y_scale = 10;
  f.width = f.right + 20, f.height = f.bottom + 20;
  return f;
}

// A ring through points in degrees (lon, lat), closed.
struct ring_points {
  std::vector<coast_point> points;
  coast_ring ring() const {
    coast_ring r{points, INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (const coast_point &p : points) {
      r.west = std::min(r.west, p.lon), r.east = std::max(r.east, p.lon);
      r.south = std::min(r.south, p.lat), r.north = std::max(r.north, p.lat);
    }
    return r;
  }
};
ring_points ring(std::initializer_list<std::pair<double, double>> lon_lat) {
  ring_points r;
  for (const auto &[lon, lat] : lon_lat)
    r.points.push_back(
        {static_cast<std::int16_t>(std::lround(lon * 100)), static_cast<std::int16_t>(std::lround(lat * 100))});
  r.points.push_back(r.points.front());
  return r;
}

struct segment {
  double x0, y0, x1, y1;
};
// The path's points and drawn segments, in pixels, from the commands the pen writes.
struct drawn {
  std::vector<std::pair<double, double>> points;
  std::vector<segment> segments;
};
drawn parse(const std::string &d) {
  drawn out;
  double x = 0, y = 0, start_x = 0, start_y = 0;
  char command = 0;
  const char *p = d.c_str();
  auto number = [&] {
    char *end;
    const double v = std::strtod(p, &end);
    p = end;
    return v;
  };
  while (*p != '\0') {
    if (std::isalpha(static_cast<unsigned char>(*p))) command = *p++;
    if (command == 'z') {
      out.segments.push_back({x, y, start_x, start_y});
      x = start_x, y = start_y;
      continue;
    }
    if (command == 'h') {
      number();
      continue;
    }
    const double a = number(), b = number();
    if (command == 'M' || command == 'm') {
      x = command == 'M' ? a : x + a;
      y = command == 'M' ? b : y + b;
      start_x = x, start_y = y;
    } else {
      out.segments.push_back({x, y, x + a, y + b});
      x += a, y += b;
    }
    out.points.emplace_back(x, y);
  }
  return out;
}

drawn land(const std::vector<coast_ring> &rings, const map_frame &f, land_part part) {
  std::string d;
  const text_out out{append, &d};
  {
    text_buffer b(out);
    path_pen pen(b);
    draw_land(rings, f, part, pen);
  }
  return parse(d);
}

bool along(const segment &s, double x) { return std::abs(s.x0 - x) < 0.05 && std::abs(s.x1 - x) < 0.05; }

TEST(CoastOnMap, CutToTheFrameWithItsMargin) {
  const map_frame f = frame(-100, -60, 10, 40);
  // A ring across the frame's west side, and one that holds the whole frame.
  const ring_points across = ring({{-110, 20}, {-80, 20}, {-80, 30}, {-110, 30}});
  const ring_points around = ring({{-120, 0}, {-40, 0}, {-40, 50}, {-120, 50}});
  for (const ring_points *r : {&across, &around}) {
    const drawn fill = land({r->ring()}, f, land_part::fill);
    ASSERT_FALSE(fill.points.empty());
    for (const auto &[x, y] : fill.points) {
      EXPECT_GE(x, f.left - LAND_CUT_MARGIN - 0.05);
      EXPECT_LE(x, f.right + LAND_CUT_MARGIN + 0.05);
      EXPECT_GE(y, f.top - LAND_CUT_MARGIN - 0.05);
      EXPECT_LE(y, f.bottom + LAND_CUT_MARGIN + 0.05);
    }
  }
  // The coast of the ring across the side: its three sides inside, not the cut.
  const drawn coast = land({across.ring()}, f, land_part::coast);
  EXPECT_EQ(coast.segments.size(), 3u);
  for (const segment &s : coast.segments) EXPECT_FALSE(along(s, f.left - LAND_CUT_MARGIN));
  // The ring around the frame has no coast in it.
  EXPECT_TRUE(land({around.ring()}, f, land_part::coast).segments.empty());
}

TEST(CoastOnMap, RingsOutsideTheFrameLeftOut) {
  const map_frame f = frame(-100, -60, 10, 40);
  const ring_points east = ring({{-50, 20}, {-45, 20}, {-45, 25}});
  const ring_points north = ring({{-80, 50}, {-75, 50}, {-75, 55}});
  EXPECT_TRUE(land({east.ring(), north.ring()}, f, land_part::fill).points.empty());
}

TEST(CoastOnMap, AcrossTheAntimeridian) {
  // Land cut at 180 into a ring on each side, in a frame from 170E to 170W.
  const map_frame f = frame(170, 190, 50, 70);
  const ring_points west_side = ring({{175, 60}, {180, 60}, {180, 65}, {175, 65}});
  const ring_points east_side = ring({{-180, 60}, {-175, 60}, {-175, 65}, {-180, 65}});
  const double x180 = f.left + 10 * (180 - f.west);
  const drawn fill = land({west_side.ring(), east_side.ring()}, f, land_part::fill);
  // The east side's ring turned past 180: its points reach 185 degrees.
  double east_most = 0;
  for (const auto &[x, y] : fill.points) east_most = std::max(east_most, x);
  EXPECT_NEAR(east_most, f.left + 10 * (185 - f.west), 0.05);
  int fill_at_180 = 0;
  for (const segment &s : fill.segments) fill_at_180 += along(s, x180);
  EXPECT_EQ(fill_at_180, 2);
  // The coast has no line along 180.
  const drawn coast = land({west_side.ring(), east_side.ring()}, f, land_part::coast);
  EXPECT_EQ(coast.segments.size(), 6u);
  for (const segment &s : coast.segments) EXPECT_FALSE(along(s, x180));
}

TEST(CoastOnMap, PointsCloserThanHalfAPixelDropped) {
  // A ring of 2000 points round a circle three pixels across (0.3 degrees) at 80W, and a
  // ring smaller than half a pixel at 70W.
  const map_frame f = frame(-100, -60, 10, 40);
  ring_points circle;
  for (int i = 0; i < 2000; ++i) {
    const double a = 2 * 3.14159265 * i / 2000;
    circle.points.push_back({static_cast<std::int16_t>(std::lround(-8000 + 15 * std::cos(a))),
                             static_cast<std::int16_t>(std::lround(2500 + 15 * std::sin(a)))});
  }
  circle.points.push_back(circle.points.front());
  const ring_points speck = ring({{-70, 20}, {-69.99, 20}, {-69.99, 20.01}});
  const drawn fill = land({circle.ring(), speck.ring()}, f, land_part::fill);
  ASSERT_GE(fill.points.size(), 3u);
  EXPECT_LE(fill.points.size(), 20u);  // the circle's length is 9.4 pixels
  for (std::size_t i = 1; i < fill.points.size(); ++i) {
    const double dx = fill.points[i].first - fill.points[i - 1].first;
    const double dy = fill.points[i].second - fill.points[i - 1].second;
    EXPECT_GE(std::hypot(dx, dy), 0.5 - 1e-9);
  }
  for (const auto &[x, y] : fill.points) EXPECT_LT(x, f.left + 10 * 25);  // none from the speck
}

}  // namespace
