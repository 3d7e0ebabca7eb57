// The map's frame: the tracks' extent in the narrower frame of longitude (across 180
// degrees where the tracks are), its margin and least size, its shape, the projection of
// known points, the turn that brings a track into the frame, the graticule's steps and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "tidy/map/map_frame.h"

namespace {

// A track through points given in degrees (lat, lon).
std::vector<tidy_fix> track(std::initializer_list<std::pair<double, double>> points) {
  std::vector<tidy_fix> fixes;
  for (const auto &[lat, lon] : points) {
    tidy_fix f{};
    f.latitude = static_cast<std::int32_t>(std::lround(lat * 10));
    f.longitude = normalized_longitude(static_cast<std::int32_t>(std::lround(lon * 10)));
    fixes.push_back(f);
  }
  return fixes;
}

map_frame frame_of(const std::vector<std::vector<tidy_fix>> &tracks) {
  map_extent e;
  begin_extent(e);
  for (const auto &t : tracks) add_track(e, t);
  return fit_frame(e);
}

TEST(MapExtent, NarrowerFrameOfLongitude) {
  const struct {
    const char *name;
    std::vector<std::vector<tidy_fix>> tracks;
    double west_at_most, east_at_least;  // the tracks with their margin
    double span_at_most;
  } cases[] = {
      {"AtlanticStorm", {track({{23.1, -75.1}, {29.3, -89.6}, {40.1, -82.9}})}, -92.6, -72.1, 40},
      {"CentralPacificAcross180", {track({{15, 175}, {17, 180}, {18, -175}, {20, -170}})}, 172, 193, 40},
      {"WestwardAcross180", {track({{20, -170}, {18, -179.9}, {17, 179.5}, {15, 175}})}, 172, 193, 40},
      {"TwoStormsEachSideOf180", {track({{10, 170}, {12, 172}}), track({{30, -172}, {32, -170}})}, 167, 193, 40},
      {"EasternPacificAndAtlantic", {track({{15, -110}, {18, -120}}), track({{20, -60}, {30, -70}})}, -123, -57, 90},
  };
  for (const auto &c : cases) {
    const map_frame f = frame_of(c.tracks);
    // The expected longitudes in the frame's turn.
    const double turns = 360 * std::round((f.west - c.west_at_most) / 360);
    EXPECT_LE(f.west, c.west_at_most + turns) << c.name;
    EXPECT_GE(f.east, c.east_at_least + turns) << c.name;
    EXPECT_LE(f.east - f.west, c.span_at_most) << c.name;
    EXPECT_GE((f.west + f.east) / 2, -180) << c.name;
    EXPECT_LT((f.west + f.east) / 2, 180) << c.name;
  }
}

TEST(MapExtent, LeastSizeAndShape) {
  const struct {
    const char *name;
    std::vector<std::vector<tidy_fix>> tracks;
  } cases[] = {
      {"OneFix", {track({{25, -80}})}},
      {"ShortStorm", {track({{25, -80}, {25.5, -80.5}})}},
      {"TallTrack", {track({{10, -50}, {60, -50}})}},
      {"WideTrack", {track({{10, -150}, {11, 20}})}},
      {"NoTrack", {}},
  };
  for (const auto &c : cases) {
    const map_frame f = frame_of(c.tracks);
    EXPECT_GE(f.east - f.west, LEAST_LON_SPAN - 1e-9) << c.name;
    EXPECT_GE(f.north - f.south, LEAST_LAT_SPAN - 1e-9) << c.name;
    EXPECT_LE(f.east - f.west, 360) << c.name;
    EXPECT_GE(f.south, -90) << c.name;
    EXPECT_LE(f.north, 90) << c.name;
    const double shape = (f.bottom - f.top) / (f.right - f.left);
    EXPECT_GE(shape, FLATTEST - 0.01) << c.name;
    EXPECT_LE(shape, TALLEST + 0.01) << c.name;
    EXPECT_EQ(f.width, PICTURE_WIDTH) << c.name;
    EXPECT_EQ(f.height, f.bottom + BELOW_FRAME) << c.name;
  }
}

TEST(MapProjection, KnownPointsLandWhereTheyShould) {
  const map_frame f = frame_of({track({{23.1, -75.1}, {29.3, -89.6}, {40.1, -82.9}})});
  // The frame's corners and middle.
  EXPECT_EQ(x_tenths(f, f.west), std::lround(f.left * 10));
  EXPECT_EQ(x_tenths(f, f.east), std::lround(f.right * 10));
  EXPECT_EQ(y_tenths(f, f.north), std::lround(f.top * 10));
  EXPECT_EQ(y_tenths(f, f.south), std::lround(f.bottom * 10));
  EXPECT_NEAR(x_tenths(f, (f.west + f.east) / 2), (f.left + f.right) * 5, 1);
  // Equirectangular with the middle latitude as standard parallel: a degree of latitude
  // is 1/cos(middle) times as long as a degree of longitude.
  const double middle = (f.south + f.north) / 2 * std::numbers::pi / 180;
  EXPECT_NEAR(f.x_scale / f.y_scale, std::cos(middle), 0.01);
  // Katrina's landfall, 29.3N 89.6W, by the same formula a reader of the picture uses.
  EXPECT_NEAR(x_tenths(f, -89.6) / 10.0, f.left + (-89.6 - f.west) * (f.right - f.left) / (f.east - f.west), 0.06);
  EXPECT_NEAR(y_tenths(f, 29.3) / 10.0, f.top + (f.north - 29.3) * (f.bottom - f.top) / (f.north - f.south), 0.06);
}

TEST(MapProjection, TurnIntoTheFrame) {
  const map_frame f = frame_of({track({{15, 175}, {20, -170}})});
  const struct {
    double west, east, turns;
  } cases[] = {{175, 190, f.west < 0 ? -360.0 : 0.0},
               {-180, -170, f.west < 0 ? 0.0 : 360.0},
               {172, 178, f.west < 0 ? -360.0 : 0.0}};
  for (const auto &c : cases) EXPECT_EQ(turn_into(f, c.west, c.east), c.turns) << c.west;
}

TEST(MapGraticule, StepByExtent) {
  const struct {
    double span;
    int step;
  } cases[] = {{5, 1}, {12, 1}, {12.5, 2}, {24, 2}, {25, 5}, {60, 5}, {61, 10}, {120, 10}, {121, 20}, {360, 20}};
  for (const auto &c : cases) EXPECT_EQ(graticule_step(c.span), c.step) << c.span;
}

TEST(MapGraticule, DegreeLabels) {
  const struct {
    int degrees;
    bool latitude;
    std::string_view label;
  } cases[] = {
      {30, true, "30°N"},     {-15, true, "15°S"},   {0, true, "0°"},       {-90, false, "90°W"},
      {180, false, "180°"},   {-180, false, "180°"}, {190, false, "170°W"}, {170, false, "170°E"},
      {-190, false, "170°E"}, {0, false, "0°"},      {360, false, "0°"},    {-540, false, "180°"},
  };
  for (const auto &c : cases) {
    char out[12];
    EXPECT_EQ(std::string_view(out, degree_label(c.degrees, c.latitude, out)), c.label) << c.degrees;
  }
}

}  // namespace
