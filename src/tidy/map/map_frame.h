// Where the map looks and how it lays the earth on the picture: the tracks' extent,
// gathered storm by storm in a few frames of longitude so that tracks on both sides of
// 180 degrees give a narrow map, not a world-wide one; the frame fitted to it with a
// margin and a least size; an equirectangular projection whose standard parallel is the
// frame's middle latitude; the graticule's step and its labels.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tidy/tidy_table.h"
#include "tidy/track_longitudes.h"

// The tracks' extent so far. Each storm's longitudes are unwrapped (a step of more than
// 180 degrees between fixes crosses 180), and its interval is placed, by whole turns, in
// each of a few frames, each of which cuts the circle at a different meridian; the frame
// with the narrowest union wins.
inline constexpr int EXTENT_FRAMES = 12;
struct map_extent {
  std::int64_t west[EXTENT_FRAMES], east[EXTENT_FRAMES];  // tenths of a degree, unwrapped
  std::int32_t south, north;
  long long tracks;  // storms with a fix
};

void begin_extent(map_extent &e);
void add_track(map_extent &e, std::span<const tidy_fix> fixes);

// The picture's layout around the map frame, in pixels.
inline constexpr double PICTURE_WIDTH = 1200;
inline constexpr double FRAME_LEFT = 56, FRAME_RIGHT = 1180, FRAME_TOP = 52;
inline constexpr double BELOW_FRAME = 70;  // the longitudes' labels, the legend, the credit
// The margin around the tracks, and the least span of a map, in degrees.
inline constexpr double EXTENT_MARGIN = 3, LEAST_LON_SPAN = 24, LEAST_LAT_SPAN = 16;
// The frame's height over its width, kept within these by widening the narrower side.
inline constexpr double TALLEST = 0.85, FLATTEST = 0.45;

struct map_frame {
  double west, east, south, north;  // degrees; east - west <= 360, the middle in [-180, 180)
  double left, top, right, bottom;  // the frame's sides in pixels
  double width, height;             // the picture's
  double x_scale, y_scale;          // pixels per degree of longitude and of latitude
};
map_frame fit_frame(const map_extent &e);

// A point's place in tenths of a pixel, its longitude in the frame's turn.
inline std::int32_t x_tenths(const map_frame &f, double lon) {
  return static_cast<std::int32_t>(std::lround(10 * (f.left + (lon - f.west) * f.x_scale)));
}
inline std::int32_t y_tenths(const map_frame &f, double lat) {
  return static_cast<std::int32_t>(std::lround(10 * (f.top + (f.north - lat) * f.y_scale)));
}
// The whole turns (degrees, a multiple of 360) to add to a track's or a ring's longitudes
// [west, east] so that it lies in the frame, or, where no turn does, nearest its middle.
double turn_into(const map_frame &f, double west, double east);

// The graticule's step in degrees for a frame so many degrees wide: 1, 2, 5, 10 or 20.
int graticule_step(double lon_span);
// "30°N", "0°", "90°W", "180°", "170°E" (a longitude in any turn); out has room for 12 bytes.
std::size_t degree_label(int degrees, bool latitude, char *out);
