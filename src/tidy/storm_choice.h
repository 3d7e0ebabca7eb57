// Which storms a run writes: by id, by season or a span of seasons, by basin; every storm
// when nothing is chosen. Told from a storm's id and season, known at its first line.
#pragma once

#include <cstdint>

#include "tidy/tidy_table.h"

inline constexpr int MAX_CHOSEN_IDS = 256;

struct storm_choice {
  char ids[MAX_CHOSEN_IDS][10];  // "AL122005": basin, number, season; or a card storm's "AL1933C07"
  bool found[MAX_CHOSEN_IDS];
  int id_count;
  std::int32_t first_season, last_season;  // 0 for any
  char basin[3];                           // "" for any
  long long storms_chosen;                 // storms of the files chosen so far
};

// What an argument asks for; false for one that is not of its form.
bool choose_storm_id(storm_choice &c, const char *id);      // two letters, six digits; or four, C, two
bool choose_seasons(storm_choice &c, const char *seasons);  // "2005" or "2004-2006"
bool choose_basin(storm_choice &c, const char *basin);      // AL, EP or CP, in either case
// The basin named, one of the three the files hold, in capitals ("AL", "EP" or "CP"),
// whichever case it is written in; null for any other.
const char *known_basin(const char *basin);

// Whether the storm whose fixes carry named's id and season is chosen. An id asked for is
// marked found when a storm carries it, chosen or not by season and basin.
bool storm_chosen(storm_choice &c, const tidy_fix &named);

// Whether the command line chose storms at all.
bool choice_made(const storm_choice &c);
// The choice as the options that make it ("--storm AL122005 --season 2005 --basin AL"),
// cut to fit room; answers its length.
int choice_text(const storm_choice &c, char *out, int room);
