// Tabs in a card's line: the first before a column, and the one a failing card names.
#include "reading/cards/card_tabs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The column an editor shows for the byte after the tab at line[tab_index], with tab stops
// every eight columns, counting the tabs before it on the line.
long long editor_column_after_tab(const char *line, int tab_index) {
  long long shown = 1;
  for (int i = 0; i <= tab_index; ++i) shown = line[i] == '\t' ? (shown + 7) / 8 * 8 + 1 : shown + 1;
  return shown;
}

}  // namespace

int tab_before(const char *line, int length, long long first, long long column, char *out, std::size_t room) {
  const int n = static_cast<int>(std::min<long long>(length, column - first));
  const void *tab = n > 0 ? std::memchr(line, '\t', static_cast<std::size_t>(n)) : nullptr;
  if (tab == nullptr) return -1;
  const int i = static_cast<int>(static_cast<const char *>(tab) - line);
  const long long shown = editor_column_after_tab(line, i) + first - 1;
  const long long read = first + i + 1;
  if (shown == read)
    std::snprintf(out, room, "a tab character at column %lld, which trakcsv reads as one column, as an editor shows it",
                  read - 1);
  else
    std::snprintf(out, room,
                  "a tab character at column %lld: an editor shows what follows it from column %lld, trakcsv reads "
                  "it from column %lld, so the fields after it are read from the wrong columns",
                  read - 1, shown, read);
  return i;
}

bool tab_of_failing_card(const char *line, int length, long long first, bool on_line, long long column, int width,
                         char *out, std::size_t room) {
  if (on_line && tab_before(line, length, first, column, out, room) >= 0) return true;
  const int i = tab_before(line, length, first, first + length, out, room);
  return i >= 0 && !(on_line && first + i < column + width);
}
