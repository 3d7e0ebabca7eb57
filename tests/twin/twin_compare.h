// How two runs of the twins are told apart: the first byte where two outputs part, with a
// little of each from a few bytes before it, so a report shows the difference itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "twin/script.h"

namespace twin {

// Empty when the two are the same. Built by appending: a literal in front of a temporary
// string makes GCC 12 warn of an overlap that cannot happen (-Wrestrict).
inline std::string first_difference(std::string_view what, std::string_view fast, std::string_view slow) {
  if (fast == slow) return {};
  std::size_t at = 0;
  while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
  const std::size_t from = at > 16 ? at - 16 : 0;
  std::string out(what);
  auto add = [&out](std::string_view piece) { out += piece; };
  auto add_excerpt = [&](std::string_view text) {
    add("\"");
    add(escaped(text.substr(std::min(from, text.size()), 64)));
    add("\"");
  };
  add(" differs at byte ");
  add(std::to_string(at));
  add(" (of ");
  add(std::to_string(fast.size()));
  add(" and ");
  add(std::to_string(slow.size()));
  add("); from byte ");
  add(std::to_string(from));
  add(": fast ");
  add_excerpt(fast);
  add(", slow ");
  add_excerpt(slow);
  return out;
}

}  // namespace twin
