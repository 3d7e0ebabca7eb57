// A script made from a seed: one seed gives the same statements, items and input file in
// every build, so that a difference between two builds is reproduced by its seed alone.
#pragma once

#include <cstdint>

#include "twin/script.h"

namespace twin {

Script make_script(std::uint64_t seed);

}  // namespace twin
