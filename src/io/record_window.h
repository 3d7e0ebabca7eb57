// The record window: a statement whose whole record stands in its stream's window takes
// each item in place, by its number, without walking the format.
#pragma once

#include "io/format_walk.h"

// Works out, once for a format just kept, where each of its items' fields stands in its
// record and what the leaf routines need to edit or convert it there.
void lay_out_window(const kept_format &k);

// The start of the statement's walk: what stands before the first data descriptor.
// Answers the statement's item routines: the walk's, or for a kept format (none for
// another) whose record fits the stream's window, those of the window until an item
// leaves it.
const item_routines *begin_formatted_transfer(const kept_format *k);
// Ends the statement on the window: what the items took there goes to the stream, also
// when the statement has failed after them.
void end_formatted_transfer();
