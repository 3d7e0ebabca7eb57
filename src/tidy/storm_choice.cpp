// The storms a run writes.
#include "tidy/storm_choice.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// The whole text must be one number of four characters, so "200x" and "20055" both fail. The
// season may be written even when the answer is false, which is why choose_seasons parses into
// locals.
bool season_in(std::string_view text, std::int32_t &season) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), season);
  return error == std::errc{} && end == text.data() + text.size() && text.size() == 4;
}

}  // namespace

bool choose_storm_id(storm_choice &c, const char *id) {
  const std::size_t length = std::strlen(id);
  // A full list refuses the id here, which keeps the writes to ids and found within
  // MAX_CHOSEN_IDS.
  if ((length != 8 && length != 9) || c.id_count == MAX_CHOSEN_IDS) return false;
  // A card storm's own id has its C where HURDAT2's has the season's last digit.
  const std::size_t card_mark = length == 9 ? 6 : length;
  // Ten zeroed bytes leave a terminator after the longest id of nine characters.
  char upper[10]{};
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<unsigned char>(id[i]);
    upper[i] = static_cast<char>(std::toupper(ch));
    // In "AL1933C07" place 6 must be C and the other places after the letters digits. For eight
    // characters card_mark is 8, a place the loop never reaches, so all six must be digits.
    if (i < 2 ? std::isalpha(ch) == 0 : i == card_mark ? upper[i] != 'C' : std::isdigit(ch) == 0) return false;
  }
  // Copied only once each character has passed, so a refused id leaves the choice as it was.
  std::memcpy(c.ids[c.id_count], upper, sizeof upper);
  c.found[c.id_count++] = false;
  return true;
}

bool choose_seasons(storm_choice &c, const char *seasons) {
  const std::string_view text{seasons};
  // With no dash, find gives npos and the substr below takes the whole text as one season.
  const auto dash = text.find('-');
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!season_in(text.substr(0, dash), first)) return false;
  last = first;
  if (dash != std::string_view::npos && !season_in(text.substr(dash + 1), last)) return false;
  // A span written backwards, such as "2006-2004", is refused before the choice is touched.
  if (last < first) return false;
  c.first_season = first;
  c.last_season = last;
  return true;
}

const char *known_basin(const char *basin) {
  // The answer points to one of these literals, not to the caller's text, so it stays valid for
  // the whole run.
  for (const char *known : {"AL", "EP", "CP"})
    if (std::strlen(basin) == 2 && std::toupper(static_cast<unsigned char>(basin[0])) == known[0] &&
        std::toupper(static_cast<unsigned char>(basin[1])) == known[1])
      return known;
  return nullptr;
}

bool choose_basin(storm_choice &c, const char *basin) {
  const char *known = known_basin(basin);
  if (known == nullptr) return false;
  std::memcpy(c.basin, known, 3);
  return true;
}

bool storm_chosen(storm_choice &c, const tidy_fix &named) {
  // With no ids asked for, every storm passes this first test. Otherwise one must match, and the
  // loop runs on after a match so that an id given twice is marked found in both places.
  bool chosen = c.id_count == 0;
  for (int i = 0; i < c.id_count; ++i) {
    if (id_of(named) == c.ids[i]) {
      c.found[i] = true;
      chosen = true;
    }
  }
  if (c.first_season != 0 && (named.season < c.first_season || named.season > c.last_season)) return false;
  chosen = chosen && (c.basin[0] == '\0' || std::strncmp(named.id, c.basin, 2) == 0);
  // Each call that answers true adds one, so a storm must be asked about once for the count to
  // hold.
  if (chosen) ++c.storms_chosen;
  return chosen;
}

bool choice_made(const storm_choice &c) { return c.id_count > 0 || c.first_season != 0 || c.basin[0] != '\0'; }

// n adds up the lengths the options would take uncut. With room 20, "--storm AL122005" takes 16
// and " --season 2005" brings n to 30: the text is cut to 19 characters, 19 is the answer, and
// later options are skipped. room must be at least 1 for the terminator.
int choice_text(const storm_choice &c, char *out, int room) {
  int n = 0;
  out[0] = '\0';
  const auto add = [&](const char *option, const char *value) {
    if (n < room)
      n += std::snprintf(out + n, static_cast<std::size_t>(room - n), "%s%s %s", n == 0 ? "" : " ", option, value);
  };
  for (int i = 0; i < c.id_count; ++i) add("--storm", c.ids[i]);
  if (c.first_season != 0) {
    char seasons[24];
    if (c.last_season != c.first_season)
      std::snprintf(seasons, sizeof seasons, "%d-%d", static_cast<int>(c.first_season),
                    static_cast<int>(c.last_season));
    else
      std::snprintf(seasons, sizeof seasons, "%d", static_cast<int>(c.first_season));
    add("--season", seasons);
  }
  if (c.basin[0] != '\0') add("--basin", c.basin);
  return n < room ? n : room - 1;
}
