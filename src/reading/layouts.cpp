// The table of layouts: HURDAT2 by its header lines, the cards by default. A file is told
// by the first line that bears a layout's mark, after a byte-order mark and in its own line
// ends, so that a blank or a title line before it does not hide the layout.
#include "reading/layouts.h"

#include <cstring>

#include "reading/hurdat2/hurdat2_fields.h"
#include "reading/hurdat2/hurdat2_lines.h"

namespace {

constexpr layout_entry layouts[] = {
    {LAYOUT_HURDAT2, "the comma-separated HURDAT2 layout", "\"AL011851, UNNAMED, 14,\"", hurdat2_first_line,
     hurdat2_saved_as},
    {LAYOUT_CARDS, "the fixed-column card layout of HURDAT", "\"00005 06/25/1851 M= 4  1 SNBR=   1\"", nullptr,
     nullptr},
};

// The lines a layout's first line is looked for among: a title and a few blank lines.
constexpr int LINES_LOOKED_AT = 5;

bool blank(const char *bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (bytes[i] != ' ' && bytes[i] != '\t') return false;
  return true;
}

}  // namespace

std::span<const layout_entry> track_layouts() { return layouts; }

layout_probe probe_layout(const char *bytes, int n) {
  layout_probe p{};
  p.layout = &layouts[std::size(layouts) - 1];
  p.first_line = 1;
  if (n >= 3 && std::memcmp(bytes, "\xef\xbb\xbf", 3) == 0) p.mark = 3;
  const auto size = static_cast<std::size_t>(n);
  p.cr_alone = std::memchr(bytes, '\n', size) == nullptr && std::memchr(bytes, '\r', size) != nullptr;
  const char end = p.cr_alone ? '\r' : '\n';
  int at = p.mark;
  for (int line = 1; line <= LINES_LOOKED_AT && at < n; ++line) {
    const char *text = bytes + at;
    const auto *stop = static_cast<const char *>(std::memchr(text, end, static_cast<std::size_t>(n - at)));
    const int length = stop != nullptr ? static_cast<int>(stop - text) : n - at;
    for (const layout_entry &l : layouts) {
      if (l.starts == nullptr || !l.starts(text, length)) continue;
      p.layout = &l;
      p.first_line = line;
      p.saved_as = l.saved_as(text, length);
      return p;
    }
    if (blank(text, length)) {
      ++p.blank_before;
    } else if (p.other_line == 0) {
      p.other_line = line;
      p.other_at = at;
      p.other_length = length;
    }
    if (stop == nullptr) break;
    at += length + 1;
  }
  // No layout's mark: the cards, read from the first line.
  p.blank_before = p.other_line = p.other_at = p.other_length = 0;
  return p;
}

const layout_entry &layout_of(const char *bytes, int n) { return *probe_layout(bytes, n).layout; }
