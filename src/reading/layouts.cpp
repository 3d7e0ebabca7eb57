// The table of layouts: HURDAT2 by its first header line, the cards by default.
#include "reading/layouts.h"

#include "reading/hurdat2/hurdat2_lines.h"

namespace {

constexpr layout_entry layouts[] = {
    {LAYOUT_HURDAT2, "the comma-separated HURDAT2 layout", "\"AL011851, UNNAMED, 14,\"", hurdat2_first_line},
    {LAYOUT_CARDS, "the fixed-column card layout of HURDAT", "\"00005 06/25/1851 M= 4  1 SNBR=   1\"", nullptr},
};

}  // namespace

std::span<const layout_entry> track_layouts() { return layouts; }

const layout_entry &layout_of(const char *bytes, int n) {
  for (const layout_entry &l : layouts)
    if (l.starts == nullptr || l.starts(bytes, n)) return l;
  return layouts[std::size(layouts) - 1];
}
