// A fix's row of the tidy table as its fields, each with its column and kind, for the
// writers that are not CSV (a GeoJSON point's properties). Each field holds the same
// characters as the CSV row's, a text unquoted; made plainly, field by field, apart from
// the row writer's one pass, so each is a check of the other.
#pragma once

#include <cstddef>

#include "tidy/storm_summary.h"
#include "tidy/tidy_table.h"

inline constexpr int TIDY_COLUMNS = 24;
// The room for the fields' texts: no more than the CSV row's.
inline constexpr std::size_t FIX_FIELDS_ROOM = TIDY_ROW_ROOM;

// The fix's row as its fields, in column order: numbers as the row writes them, texts as
// they are (a name without the quotes CSV gives it), a missing value or an empty text as
// FIELD_EMPTY; room is scratch space for their texts (FIX_FIELDS_ROOM bytes).
void fix_fields(const tidy_fix &fix, char *room, row_field (&fields)[TIDY_COLUMNS]);
