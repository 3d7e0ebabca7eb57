// A card storm's id: the HURDAT2 id of a storm of the Atlantic card archive that the
// Atlantic HURDAT2 file holds (data/card_storm_ids.txt); any other card storm's an id of
// its own form, which no HURDAT2 id can be.
#pragma once

#include "best/storms.h"

// The id's room: the card form's nine characters, which fill it without a NUL.
inline constexpr int STORM_ID_ROOM = 9;

// Writes the id of the card storm whose header card is h, read as a file of the basin: the
// table's HURDAT2 id for an Atlantic storm whose date, number and name are a storm of the
// table; else the basin, the season, C and the card's storm number (AL1933C07), each number
// cut to its digits as in a HURDAT2 id.
void card_storm_id(const char *basin, const StormHeader &h, char (&id)[STORM_ID_ROOM]);
