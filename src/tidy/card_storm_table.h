// The card archive's storms that the Atlantic HURDAT2 file holds, as the build keeps them:
// the lines of data/card_storm_ids.txt, written into the program by
// cmake/embed_card_storm_ids.cmake.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The order the look-up finds a storm by: its season, then its number.
constexpr std::int64_t look_up_key(std::int64_t season, std::int64_t number) { return season * 100 + number; }

// A storm: found by its key, taken where its header card's date (YYYYMMDD) and name (as the
// card's ten columns hold it, blanks after it) are the card's too; its HURDAT2 id.
struct card_storm_entry {
  std::int32_t key;
  std::int32_t date;
  char name[10];
  char id[8];

  template <std::size_t N, std::size_t M>
  consteval card_storm_entry(std::int32_t header_date, std::int32_t number, const char (&hurdat2_id)[N],
                             const char (&card_name)[M])
      : key(static_cast<std::int32_t>(look_up_key(header_date / 10000, number))), date(header_date), name{}, id{} {
    static_assert(N == sizeof id + 1 && M <= sizeof name + 1, "an id of eight characters, a name of ten at most");
    for (std::size_t i = 0; i < sizeof name; ++i) name[i] = i + 1 < M ? card_name[i] : ' ';
    for (std::size_t i = 0; i < sizeof id; ++i) id[i] = hurdat2_id[i];
  }
};

// The storms by their keys, and where each season's begin among them: starts[s - first]
// for season s from the first season, up to one past the last season's.
struct card_storm_table {
  std::span<const card_storm_entry> entries;
  std::int32_t first_season;
  std::span<const std::uint16_t> starts;
};
card_storm_table card_storms();

constexpr bool in_look_up_order(std::span<const card_storm_entry> entries) {
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i - 1].key >= entries[i].key) return false;
  return true;
}

// The starts of the seasons first to first + Seasons - 1 and the end of the last.
template <std::size_t Seasons>
constexpr std::array<std::uint16_t, Seasons + 1> season_starts(std::span<const card_storm_entry> entries,
                                                               std::int32_t first) {
  std::array<std::uint16_t, Seasons + 1> starts{};
  std::size_t at = 0;
  for (std::size_t s = 0; s <= Seasons; ++s) {
    while (at < entries.size() && entries[at].key / 100 < first + static_cast<std::int32_t>(s)) ++at;
    starts[s] = static_cast<std::uint16_t>(at);
  }
  return starts;
}
