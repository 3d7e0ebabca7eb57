// The run's output, storm by storm: each storm begun when its first line is read, its
// fixes taken as they are read, and ended after its last; a storm cut short by a line
// that cannot be read is not ended, and only the fixes table has rows of it, but with
// --keep-going, which holds a storm's rows to its end.
#pragma once

#include "tidy/storm_summary.h"
#include "tidy/tidy_options.h"

// The map is drawn in two passes over the files: the first plans it and writes nothing.
enum map_pass { MAP_PLAN, MAP_DRAW };

// The output's start (a header line, a collection's start), or the map's for its pass.
void begin_output(tidy_run &run, map_pass pass = MAP_DRAW);
// Begins a storm whose fixes carry named's id, name and season; false for one not chosen,
// whose fixes are then read and not taken.
bool begin_storm(tidy_run &run, const tidy_fix &named, bool from_cards);
// What the cards' header and trailer cards add to the storm begun.
void set_card_extras(const card_extras &extras);
void take_fix(tidy_run &run, const tidy_fix &fix);
void end_storm(tidy_run &run);
// Drops the storm begun, whose fixes were held: --keep-going leaves it out.
void drop_storm(tidy_run &run);
// The output's end: a collection closed, the map's legend; the output flushed later.
void end_output(tidy_run &run);
