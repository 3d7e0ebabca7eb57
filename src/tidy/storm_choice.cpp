// The storms a run writes.
#include "tidy/storm_choice.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

bool season_in(std::string_view text, std::int32_t &season) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), season);
  return error == std::errc{} && end == text.data() + text.size() && text.size() == 4;
}

}  // namespace

bool choose_storm_id(storm_choice &c, const char *id) {
  const std::size_t length = std::strlen(id);
  if ((length != 8 && length != 9) || c.id_count == MAX_CHOSEN_IDS) return false;
  // A card storm's own id has its C where HURDAT2's has the season's last digit.
  const std::size_t card_mark = length == 9 ? 6 : length;
  char upper[10]{};
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<unsigned char>(id[i]);
    upper[i] = static_cast<char>(std::toupper(ch));
    if (i < 2 ? std::isalpha(ch) == 0 : i == card_mark ? upper[i] != 'C' : std::isdigit(ch) == 0) return false;
  }
  std::memcpy(c.ids[c.id_count], upper, sizeof upper);
  c.found[c.id_count++] = false;
  return true;
}

bool choose_seasons(storm_choice &c, const char *seasons) {
  const std::string_view text{seasons};
  const auto dash = text.find('-');
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!season_in(text.substr(0, dash), first)) return false;
  last = first;
  if (dash != std::string_view::npos && !season_in(text.substr(dash + 1), last)) return false;
  if (last < first) return false;
  c.first_season = first;
  c.last_season = last;
  return true;
}

bool known_basin(const char *basin) {
  return std::strcmp(basin, "AL") == 0 || std::strcmp(basin, "EP") == 0 || std::strcmp(basin, "CP") == 0;
}

bool choose_basin(storm_choice &c, const char *basin) {
  if (!known_basin(basin)) return false;
  std::memcpy(c.basin, basin, 3);
  return true;
}

bool storm_chosen(storm_choice &c, const tidy_fix &named) {
  bool chosen = c.id_count == 0;
  for (int i = 0; i < c.id_count; ++i) {
    if (id_of(named) == c.ids[i]) {
      c.found[i] = true;
      chosen = true;
    }
  }
  if (c.first_season != 0 && (named.season < c.first_season || named.season > c.last_season)) return false;
  return chosen && (c.basin[0] == '\0' || std::strncmp(named.id, c.basin, 2) == 0);
}
