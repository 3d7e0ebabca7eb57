// The coastlines as the build keeps them: the numbers of data/coastlines.txt in their order,
// written into the program by cmake/embed_coastlines.cmake. Each ring is its count of
// points, then each point's longitude and latitude in hundredths of a degree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

std::span<const std::int16_t> coast_numbers();

// Whether the numbers are whole rings: each count is of at least the four points of a closed
// ring with an area, and the last ring ends with the numbers.
constexpr bool whole_rings(std::span<const std::int16_t> numbers) {
  std::size_t at = 0;
  while (at < numbers.size()) {
    if (numbers[at] < 4) return false;
    at += 1 + 2 * static_cast<std::size_t>(numbers[at]);
  }
  return at == numbers.size();
}
