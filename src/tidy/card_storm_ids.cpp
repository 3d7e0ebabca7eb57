// A card storm's id, found once per storm in the table the build keeps.
#include "tidy/card_storm_ids.h"

#include <cstring>
#include <iterator>

#include "reading/hurdat2/hurdat2_values.h"
#include "tidy/card_storm_table.h"

namespace {

// The table's storm of that header card, or none: found among its season's by its number, and taken
// only where its date and name are the card's too, so a card file that is not the archive
// gets no HURDAT2 id of another storm.
const card_storm_entry *entry_of(const StormHeader &h) {
  const card_storm_table table = card_storms();
  const std::int64_t season = std::int64_t{h.year} - table.first_season;
  if (season < 0 || season + 1 >= std::ssize(table.starts)) return nullptr;
  const std::int64_t key = look_up_key(h.year, h.storm_number);
  const card_storm_entry *e = table.entries.data() + table.starts[static_cast<std::size_t>(season)];
  const card_storm_entry *end = table.entries.data() + table.starts[static_cast<std::size_t>(season) + 1];
  while (e != end && e->key < key) ++e;
  if (e == end || e->key != key) return nullptr;
  if (e->date != (std::int64_t{h.year} * 100 + h.month) * 100 + h.day) return nullptr;
  static_assert(sizeof e->name == sizeof h.name);
  return std::memcmp(e->name, h.name, sizeof h.name) == 0 ? e : nullptr;
}

}  // namespace

void card_storm_id(const char *basin, const StormHeader &h, char (&id)[STORM_ID_ROOM]) {
  std::memset(id, 0, sizeof id);
  if (basin[0] == 'A' && basin[1] == 'L') {
    if (const card_storm_entry *e = entry_of(h)) {
      std::memcpy(id, e->id, sizeof e->id);
      return;
    }
  }
  // The HURDAT2 form with the number moved behind a C: basin, season, then the number.
  char hurdat2[9];
  hurdat2_storm_id(basin, h.storm_number, h.year, hurdat2);
  const std::size_t basin_length = std::strlen(hurdat2) - 6;
  std::memcpy(id, hurdat2, basin_length);
  std::memcpy(id + basin_length, hurdat2 + basin_length + 2, 4);
  id[basin_length + 4] = 'C';
  std::memcpy(id + basin_length + 5, hurdat2 + basin_length, 2);
}
