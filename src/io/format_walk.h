// The walk of a formatted statement: the nodes of its format handed out in step with the
// items, node by node through the tree or along a kept format's recorded walk, and the
// routines that carry them out.
#pragma once

#include "io/format_nodes.h"
#include "io/read.h"
#include "io/write.h"

struct kept_format;

// The routines that take a statement's items, one for each type of item the transfer
// operations pass: chosen at the statement's start by its kind, and by the road its
// format's walk takes.
struct item_routines {
  void (*integer)(void *item, int kind);
  void (*real)(void *item, int kind);
  void (*character)(void *item, int length);
};

// Begins a fresh walk of a tree parsed for the statement alone, or of a kept format.
void begin_tree_walk(fnode *root);
void begin_kept_walk(const kept_format &k);

// The next node to carry out, or none when the walk is over.
fnode *next_format();
void unget_format(fnode *node);

// The statement's transfer for formatted data: no item at the start of the
// statement (item none, size 0), then once per item.
void formatted_transfer(bt type, void *item, int size);
// formatted_transfer for each type of item.
extern const item_routines walk_items;

// Puts a recorded walk at the span of index at, as if the items before had been taken
// one by one: at the walk's end, the end of the pass is met as the item before met it.
void resume_recorded_walk(int at);

// Ends the current record; with done 0 the next one opens at once.
inline void next_record(int done) {
  if (g.mode == READING)
    next_record_r();
  else
    next_record_w(done);
}
