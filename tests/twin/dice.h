// The driver's source of chance: one seed gives one sequence of choices in every build.
// The engine's output is fixed by the language; the mapping to ranges is written here
// rather than taken from the library's distributions, whose results are its own.
#pragma once

#include <cstdint>
#include <random>

namespace twin {

class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t bits() { return engine_(); }
  // From 0 to n - 1 (0 when n is not above 1); the bias of the remainder is far below
  // what a script could notice.
  int below(int n) { return n > 1 ? static_cast<int>(engine_() % static_cast<std::uint64_t>(n)) : 0; }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool percent(int chance) { return below(100) < chance; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace twin
