// A card storm's id: the Atlantic HURDAT2 id of an archive storm that the table holds, the
// card storm's own form for any other; on the real files, every card storm that carries a
// HURDAT2 id shares its track with the HURDAT2 storm of that id, and no two share one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/runner.h"
#include "tidy/card_storm_ids.h"
#include "tidy/card_storm_table.h"

namespace {

namespace fs = std::filesystem;

StormHeader header_of(int year, int month, int day, int number, std::string_view name) {
  StormHeader h{};
  h.year = year, h.month = month, h.day = day, h.storm_number = number;
  std::memset(h.name, ' ', sizeof h.name);
  std::memcpy(h.name, name.data(), std::min(name.size(), sizeof h.name));
  return h;
}

TEST(CardStormId, TheTablesHurdat2IdOrTheCardsOwn) {
  struct Case {
    const char *what;
    const char *basin;
    StormHeader header;
    std::string_view id;
  };
  const Case cases[] = {
      // The cards number KATRINA 11 and LEE 12; HURDAT2, which counts depressions, 12 and 13.
      {"KATRINA", "AL", header_of(2005, 8, 23, 11, "KATRINA"), "AL122005"},
      {"LEE", "AL", header_of(2005, 8, 28, 12, "LEE"), "AL132005"},
      {"the archive's first storm", "AL", header_of(1851, 6, 25, 1, "NOT NAMED"), "AL011851"},
      {"a subtropical storm HURDAT2 leaves unnamed", "AL", header_of(2005, 10, 4, 19, "SUBTROP"), "AL212005"},
      // Storms HURDAT2 has not: removed in reanalysis, or merged into the storm before.
      {"a storm of the archive HURDAT2 has not", "AL", header_of(1934, 5, 27, 1, "NOT NAMED"), "AL1934C01"},
      {"a storm merged into GAIL", "AL", header_of(1953, 10, 5, 11, "NOT NAMED"), "AL1953C11"},
      // Another storm with KATRINA's season and number, or of another basin: no HURDAT2 id.
      {"another name", "AL", header_of(2005, 8, 23, 11, "KATRINA X"), "AL2005C11"},
      {"another date", "AL", header_of(2005, 8, 24, 11, "KATRINA"), "AL2005C11"},
      {"another month", "AL", header_of(2005, 9, 23, 11, "KATRINA"), "AL2005C11"},
      {"the Pacific", "EP", header_of(2005, 8, 23, 11, "KATRINA"), "EP2005C11"},
      {"a number past the table's last", "AL", header_of(2010, 12, 1, 99, ""), "AL2010C99"},
      {"before the table's first", "AL", header_of(1850, 6, 25, 1, "NOT NAMED"), "AL1850C01"},
      {"numbers cut to their digits", "CP", header_of(12345, 1, 1, 123, "X"), "CP2345C23"},
      {"negative numbers", "AL", header_of(-2005, 1, 1, -1, "X"), "AL0000C00"},
  };
  for (const Case &c : cases) {
    char id[STORM_ID_ROOM];
    std::memset(id, 'x', sizeof id);
    card_storm_id(c.basin, c.header, id);
    EXPECT_EQ(std::string_view(id, strnlen(id, sizeof id)), c.id) << c.what;
  }
}

// What the look-up relies on: each storm a HURDAT2 id of its season, each id once.
TEST(CardStormId, TableHoldsEachHurdat2IdOnceInItsSeason) {
  std::set<std::string> ids;
  for (const card_storm_entry &e : card_storms().entries) {
    const std::string id(e.id, 8);
    EXPECT_TRUE(id.starts_with("AL") && id.find_first_not_of("0123456789", 2) == std::string::npos) << id;
    EXPECT_EQ(id.substr(4), std::to_string(e.date / 10000)) << id;
    EXPECT_TRUE(ids.insert(id).second) << id << " twice";
  }
}

// ---------------------------------------------------------------------------------
// The real files: the card archive and the Atlantic HURDAT2 file through trakcsv-tidy.

struct Fix {
  std::string time;
  double lat, lon;
};

// Each storm's fixes by id, in the order of the fixes table; ids in the order first seen.
struct Storms {
  std::map<std::string, std::vector<Fix>> fixes;
  std::vector<std::string> order;
};

Storms storms_of(const fs::path &file) {
  e2e::Invocation how;
  how.argv = {TRAKCSV_TIDY_BINARY, file.string()};
  const e2e::Outcome got = e2e::run(how);
  EXPECT_EQ(got.status, 0) << got.err;
  Storms s;
  std::string_view text = got.out;
  text.remove_prefix(text.find('\n') + 1);
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(line.size() + 1);
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
      const std::size_t comma = line.find(',', at);
      fields.emplace_back(line.substr(at, comma - at));
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    if (s.order.empty() || s.order.back() != fields[0]) s.order.push_back(fields[0]);
    s.fixes[fields[0]].push_back({fields[3], std::stod(fields[7]), std::stod(fields[8])});
  }
  return s;
}

// Degrees apart, the longitude's scaled by the cosine of the latitude, as the matching
// measures them.
double degrees_apart(const Fix &a, const Fix &b) {
  double dlon = std::fmod(std::abs(a.lon - b.lon), 360.0);
  dlon = std::min(dlon, 360 - dlon);
  return std::hypot(a.lat - b.lat, dlon * std::cos((a.lat + b.lat) / 2 * M_PI / 180));
}

TEST(CardStormIdRealData, EveryHurdat2IdOfTheCardsIsThatStorm) {
  const fs::path data = TRAKCSV_SHARED_DATA;
  const fs::path cards_file = data / "hurdat-atl-1851-2010.txt";
  const fs::path hurdat2_file = data / "hurdat2-atl-1851-2025-reconstructed.txt";
  if (!fs::exists(cards_file) || !fs::exists(hurdat2_file)) GTEST_SKIP() << "no real data in " << data;
  const Storms cards = storms_of(cards_file);
  const Storms hurdat2 = storms_of(hurdat2_file);
  ASSERT_EQ(cards.order.size(), cards.fixes.size()) << "two card storms share an id";
  int matched = 0;
  for (const std::string &id : cards.order) {
    const std::vector<Fix> &card = cards.fixes.at(id);
    if (id.size() == 9) {
      EXPECT_EQ(id[6], 'C') << id;
      continue;
    }
    ++matched;
    ASSERT_TRUE(hurdat2.fixes.contains(id)) << id << " is no storm of the HURDAT2 file";
    const std::vector<Fix> &theirs = hurdat2.fixes.at(id);
    std::map<std::string, Fix> at;
    for (const Fix &f : theirs) at.emplace(f.time, f);
    std::size_t near = 0;
    for (const Fix &f : card) near += at.contains(f.time) && degrees_apart(f, at.at(f.time)) <= 2.0;
    EXPECT_GE(near, std::min<std::size_t>({2, card.size(), theirs.size()})) << id << ": another storm's track";
  }
  EXPECT_EQ(matched, static_cast<int>(card_storms().entries.size()));
  // The table row: KATRINA 2005 under one id from both files, LEE 2005 under HURDAT2's.
  EXPECT_EQ(cards.fixes.at("AL122005").front().time, hurdat2.fixes.at("AL122005").front().time);
  EXPECT_EQ(cards.fixes.at("AL132005").front().time, "2005-08-28 12:00:00");
}

}  // namespace
