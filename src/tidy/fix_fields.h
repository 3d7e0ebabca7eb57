// A fix's row of the tidy table as its fields, each with its column and kind, for the
// writers that take a row field by field: a GeoJSON point's properties, and the fixes
// table's general road, the fields joined by the CSV row writer. Made plainly, field by
// field, apart from the row writer's one pass, so each is a check of the other.
#pragma once

#include <cstddef>

#include "tidy/text/row_field.h"
#include "tidy/tidy_table.h"

// The room for the fields' texts that are not the fix's own: the time and the numbers,
// each at its widest.
inline constexpr std::size_t FIX_FIELDS_ROOM = 320;
static_assert(INT32_TEXT_ROOM + TIME_TEXT_ROOM + 2 * TENTHS_TEXT_ROOM + (2 + HURDAT2_RADII + 1) * INT32_TEXT_ROOM <=
                  FIX_FIELDS_ROOM,
              "the widest fields fit their room");

// The fix's row as its fields, in column order: numbers as the row writes them, texts as
// they are, a missing value or an empty text as FIELD_EMPTY; room is scratch space for
// their texts (FIX_FIELDS_ROOM bytes).
void fix_fields(const tidy_fix &fix, char *room, row_field (&fields)[TIDY_COLUMNS]);
// Writes the fix's row as format_tidy_row does, from its fields joined by the CSV row
// writer: the general road beside the one pass. out has TIDY_ROW_ROOM bytes; answers the
// row's length.
std::size_t format_tidy_row_by_fields(const tidy_fix &fix, char *out);
