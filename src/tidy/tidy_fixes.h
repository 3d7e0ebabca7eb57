// The fixes of both layouts as rows of the tidy table: HURDAT2's as the file gives them,
// with its missing values (and a pressure of 0, the cards' unknown) made empty; the cards'
// as trakcsv reads them, with what its kept table gets wrong for analysis mended (the year
// of a December storm's January fixes, pressure 0, longitudes past 180 degrees west) and a
// status made from the stage flag.
#pragma once

#include "best/storms.h"
#include "reading/hurdat2/hurdat2_reads.h"
#include "reading/hurdat2/hurdat2_values.h"
#include "tidy/tidy_table.h"

// Makes the id, name and season that every fix of the storm whose header line is h
// carries, once for all its fixes.
void begin_hurdat2_storm(tidy_fix &named, const hurdat2_header &h);
// A HURDAT2 fix of the storm named so, with its line's values (which can all be held).
void tidy_from_hurdat2(const tidy_fix &named, const hurdat2_fix &f, const hurdat2_values &v, tidy_fix &out);
// The same into a row that holds the storm's names already: every field of the fix written.
void tidy_fix_of_line(const hurdat2_fix &f, const hurdat2_values &v, tidy_fix &out);

// A storm of card fixes: its id and name, made once, and the year of its fixes so far.
struct card_storm {
  tidy_fix named;  // the id and name every fix of the storm carries
  const StormHeader *header;
  int last_month;  // the month of the storm's card before, 0 before the first
  int year;        // the year of that card
};
// Starts a storm of card fixes; basin is the one the cards do not carry: "AL", "EP", "CP".
void begin_card_storm(card_storm &s, const char *basin, const StormHeader &h);
// A card fix (one with a row in trakcsv's table) of the storm.
void tidy_from_card(card_storm &s, const Observation &o, tidy_fix &out);
// A card fix without a row: its card's month still dates the fixes after it.
void pass_card_fix(card_storm &s, const Observation &o);

// The status the cards' stage flag and wind make: a tropical flag (*) is TD below 34 kt,
// TS below 64 and HU from 64; a subtropical one (S) SD below 34 and SS from 34; E is EX,
// W WV, L LO; other flags (D among them) have none.
void status_from_stage(char stage, int wind, char status[2]);
