// Scripts written out by hand: each shows one known way in which the fast roads and the
// general routines have parted, and must run alike on both builds once it is mended.
#pragma once

#include <span>
#include <string_view>

#include "twin/script.h"

namespace twin {

struct FixedScript {
  std::string_view name;   // what --case takes, and the test's name for it
  std::string_view fault;  // what the general routines do, which the fast roads must too
  Script (*make)();
};

std::span<const FixedScript> fixed_scripts();
// The script of that name, or none.
const FixedScript *find_fixed_script(std::string_view name);

}  // namespace twin
