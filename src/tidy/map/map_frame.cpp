// The map's extent, frame, projection and graticule.
#include "tidy/map/map_frame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// The meridian (tenths of a degree) where frame i cuts the circle: frame 0 cuts at 180
// (a map centred on Greenwich), frame EXTENT_FRAMES / 2 at 0 (a map centred on 180).
constexpr std::int32_t cut_of(int i) { return -1800 + i * (3600 / EXTENT_FRAMES); }

// The frames in the order they are preferred where they are as narrow.
constexpr int frame_preference(int k) {
  if (k == 0) return 0;
  if (k == 1) return EXTENT_FRAMES / 2;
  return k <= EXTENT_FRAMES / 2 ? k - 1 : k;
}

// Floor division by a positive divisor.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// An interval of degrees widened about its middle to at least span.
void widen(double &low, double &high, double span) {
  if (high - low >= span) return;
  const double middle = (low + high) / 2;
  low = middle - span / 2;
  high = middle + span / 2;
}

// Latitudes kept on the globe: an interval past a pole slides back, at most pole to pole.
void keep_on_globe(double &south, double &north) {
  if (north - south > 180) {
    south = -90;
    north = 90;
  } else if (north > 90) {
    south -= north - 90;
    north = 90;
  } else if (south < -90) {
    north += -90 - south;
    south = -90;
  }
}

// The extent with its least size, within the bounds of the frame's shape (a tall extent
// widened, a flat one heightened), at most the world, its middle in [-180, 180).
void shape_extent(map_frame &f) {
  widen(f.west, f.east, LEAST_LON_SPAN);
  widen(f.south, f.north, LEAST_LAT_SPAN);
  keep_on_globe(f.south, f.north);
  const double cos_middle = std::max(0.1, std::cos((f.south + f.north) / 2 * std::numbers::pi / 180));
  const double shape = (f.north - f.south) / ((f.east - f.west) * cos_middle);
  if (shape > TALLEST) widen(f.west, f.east, (f.north - f.south) / (cos_middle * TALLEST));
  if (shape < FLATTEST) {
    widen(f.south, f.north, FLATTEST * (f.east - f.west) * cos_middle);
    keep_on_globe(f.south, f.north);
  }
  if (f.east - f.west > 360) {
    const double middle = (f.west + f.east) / 2;
    f.west = middle - 180;
    f.east = middle + 180;
  }
  // The middle in [-180, 180).
  const double turns = 360 * std::floor(((f.west + f.east) / 2 + 180) / 360);
  f.west -= turns;
  f.east -= turns;
}

}  // namespace

void begin_extent(map_extent &e) {
  std::fill(std::begin(e.west), std::end(e.west), INT64_MAX);
  std::fill(std::begin(e.east), std::end(e.east), INT64_MIN);
  e.south = INT32_MAX;
  e.north = INT32_MIN;
  e.tracks = 0;
}

void add_track(map_extent &e, std::span<const tidy_fix> fixes) {
  if (fixes.empty()) return;
  ++e.tracks;
  const longitude_interval span = track_longitudes(fixes);
  const std::int64_t middle = floor_div(span.west + span.east, 2);
  for (int i = 0; i < EXTENT_FRAMES; ++i) {
    const std::int64_t turns = -3600 * floor_div(middle - cut_of(i), 3600);
    e.west[i] = std::min(e.west[i], span.west + turns);
    e.east[i] = std::max(e.east[i], span.east + turns);
  }
  for (const tidy_fix &f : fixes) {
    e.south = std::min(e.south, f.latitude);
    e.north = std::max(e.north, f.latitude);
  }
}

map_frame fit_frame(const map_extent &e) {
  map_frame f{};
  if (e.tracks == 0) {
    // No track: the world, its polar caps left out.
    f.west = -180;
    f.east = 180;
    f.south = -60;
    f.north = 80;
  } else {
    int best = frame_preference(0);
    for (int k = 1; k < EXTENT_FRAMES; ++k) {
      const int i = frame_preference(k);
      if (e.east[i] - e.west[i] < e.east[best] - e.west[best]) best = i;
    }
    f.west = static_cast<double>(e.west[best]) / 10.0 - EXTENT_MARGIN;
    f.east = static_cast<double>(e.east[best]) / 10.0 + EXTENT_MARGIN;
    f.south = e.south / 10.0 - EXTENT_MARGIN;
    f.north = e.north / 10.0 + EXTENT_MARGIN;
  }
  shape_extent(f);
  const double cos_middle = std::max(0.1, std::cos((f.south + f.north) / 2 * std::numbers::pi / 180));
  f.left = FRAME_LEFT;
  f.right = FRAME_RIGHT;
  f.top = FRAME_TOP;
  f.x_scale = (f.right - f.left) / (f.east - f.west);
  f.y_scale = f.x_scale / cos_middle;
  f.bottom = std::round(f.top + (f.north - f.south) * f.y_scale);
  f.y_scale = (f.bottom - f.top) / (f.north - f.south);
  f.width = PICTURE_WIDTH;
  f.height = f.bottom + BELOW_FRAME;
  return f;
}

double turn_into(const map_frame &f, double west, double east) {
  const double nearest = 360 * std::round(((f.west + f.east) / 2 - (west + east) / 2) / 360);
  for (const double turns : {nearest, nearest - 360, nearest + 360})
    if (west + turns >= f.west - 1e-9 && east + turns <= f.east + 1e-9) return turns;
  return nearest;
}

int graticule_step(double lon_span) {
  // At most a dozen meridians: a label each stays clear of the next.
  for (const int step : {1, 2, 5, 10})
    if (lon_span / step <= 12) return step;
  return 20;
}

std::size_t degree_label(int degrees, bool latitude, char *out) {
  const char *hemisphere = "";
  if (latitude) {
    if (degrees != 0) hemisphere = degrees > 0 ? "N" : "S";
  } else {
    degrees %= 360;
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    if (degrees != 0 && degrees != 180) hemisphere = degrees > 0 ? "E" : "W";
  }
  const int n = std::snprintf(out, 12, "%d\xC2\xB0%s", std::abs(degrees), hemisphere);
  return static_cast<std::size_t>(std::clamp(n, 0, 11));
}
