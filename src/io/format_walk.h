// The walk of a formatted statement: the nodes of its format handed out in step with
// the items, and the statement's transfer routines that carry them out.
#pragma once

#include "io/format.h"
#include "io/transfer.h"

struct kept_format;

// Begins a fresh walk of a tree parsed for the statement alone, or of a kept format.
void begin_tree_walk(fnode *root);
void begin_kept_walk(const kept_format &k);

// The next node to carry out, or none when the walk is over.
fnode *next_format();
void unget_format(fnode *node);
// Where a restart of the format begins: the last group of the tree's own list, or none
// for the whole format.
fnode *find_last_group(const fnode *tree);
// One step of the walk through a tree: the next node of f, or none when f has been
// walked through as often as its repeat count says.
fnode *next_format0(fnode *f);
// The root of the statement's format.
fnode *format_root();

// The statement's transfer for formatted data: no item at the start of the
// statement (item none, size 0), then once per item.
void formatted_transfer(bt type, void *item, int size);
// The start of the statement's walk: what stands before the first data descriptor.
// Answers the statement's item routines: formatted_transfer for each type, or for a
// kept format whose record fits the stream's window, the same transfer by a shorter
// road until the walk leaves the window.
const item_routines *begin_formatted_transfer();
// Ends the statement's walk: what the items took by the shorter road goes to the
// stream, also when the statement has failed after them.
void end_formatted_transfer();
