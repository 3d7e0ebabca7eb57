// The coastlines' rings, laid out once at their first use from the numbers that the build
// keeps: each point copied out of the numbers, and each ring's box found.
#include "tidy/map/coastlines.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "tidy/map/coast_numbers.h"

namespace {

// Calls f with each ring's numbers after its count: its points' longitudes and latitudes.
template <class F>
void each_ring(std::span<const std::int16_t> numbers, F f) {
  while (!numbers.empty()) {
    const auto count = static_cast<std::size_t>(numbers[0]);
    f(numbers.subspan(1, 2 * count));
    numbers = numbers.subspan(1 + 2 * count);
  }
}

coast_ring boxed(std::span<const coast_point> points) {
  coast_ring ring{points, points[0].lon, points[0].lat, points[0].lon, points[0].lat};
  for (const coast_point p : points) {
    ring.west = std::min(ring.west, p.lon), ring.east = std::max(ring.east, p.lon);
    ring.south = std::min(ring.south, p.lat), ring.north = std::max(ring.north, p.lat);
  }
  return ring;
}

class coast_table {
 public:
  explicit coast_table(std::span<const std::int16_t> numbers) {
    assert(whole_rings(numbers));
    points_.reserve(numbers.size() / 2);
    each_ring(numbers, [this](std::span<const std::int16_t> ring) {
      for (std::size_t i = 0; i < ring.size(); i += 2) points_.push_back({ring[i], ring[i + 1]});
    });
    // The rings' spans once every point has its place.
    std::span<const coast_point> rest = points_;
    each_ring(numbers, [this, &rest](std::span<const std::int16_t> ring) {
      rings_.push_back(boxed(rest.first(ring.size() / 2)));
      rest = rest.subspan(ring.size() / 2);
    });
  }
  std::span<const coast_ring> rings() const { return rings_; }

 private:
  std::vector<coast_point> points_;
  std::vector<coast_ring> rings_;
};

}  // namespace

std::span<const coast_ring> coast_rings() {
  static const coast_table table(coast_numbers());
  return table.rings();
}
