// A track's longitudes unwrapped from its first fix's: across 180 degrees either way, half
// a turn exactly not across, round the world more than once.
#include <gtest/gtest.h>

#include <vector>

#include "tidy/track_longitudes.h"

namespace {

std::vector<tidy_fix> track(const std::vector<std::int32_t> &longitudes) {
  std::vector<tidy_fix> fixes;
  for (const std::int32_t lon : longitudes) {
    tidy_fix f{};
    f.longitude = lon;
    fixes.push_back(f);
  }
  return fixes;
}

TEST(TrackLongitudes, UnwrappedFromTheFirstFix) {
  const struct {
    const char *name;
    std::vector<std::int32_t> longitudes;
    std::int64_t west, east;
  } cases[] = {
      {"OneFix", {-948}, -948, -948},
      {"EastwardAcross180", {1795, -1795, -1700}, 1795, 1900},
      {"WestwardAcross180", {-1795, 1795}, -1805, -1795},
      {"AcrossAndBack", {1780, -1790, 1790}, 1780, 1810},
      {"HalfATurnEastIsNotAcross", {-900, 900}, -900, 900},
      {"HalfATurnWestIsNotAcross", {900, -900}, -900, 900},
      // Eastward in steps of 120 degrees, twice round and a third.
      {"RoundTheWorldTwice", {0, 1200, -1200, 0, 1200, -1200, 0, 1200}, 0, 8400},
      {"RoundTheWorldWestward", {0, -1200, 1200, 0, -1200}, -4800, 0},
  };
  for (const auto &c : cases) {
    const longitude_interval span = track_longitudes(track(c.longitudes));
    EXPECT_EQ(span.west, c.west) << c.name;
    EXPECT_EQ(span.east, c.east) << c.name;
  }
}

}  // namespace
