// Inside the edit formats: the spans of kept formats and the walk of the statement in
// progress, shared by the store that keeps formats and the walk that hands out nodes.
#pragma once

#include "io/format.h"

// A data descriptor of a recorded walk with what follows it up to the next one: the
// item type it takes, the field's width when it is fixed, where the walk goes on and
// whether a data descriptor waits there, and whether the nodes between are plain enough
// to go with the field in one piece: literals and X in a write (their bytes are the glue,
// kept by the store), X in a read (skipped with the field). Other nodes: BT_NULL.
struct walk_span {
  bt type;
  int width;  // I and F: w; A: w, or -1 for the item's length; 0: no span path
  int m;      // I: the minimum digits; F: the digits after the point
  bool plain;
  int next;
  bool data_next;
  int glue_at;
  int glue_length;
  int skip;
  int rest;  // the bytes from this field to the end of the pass when every span to
             // the end is plain and fixed; -1 otherwise
};

// The walk of the statement in progress, over its kept format's recorded walk or, for a
// format parsed for the statement alone or one too long to record, over its tree.
struct statement_walk {
  fnode *root;
  fnode *last_group;  // where a restarted walk begins; none for the whole format
  fnode **nodes;      // the recorded walk, or none: the tree is walked node by node
  walk_span *spans;   // beside the recorded walk, index for index
  const walk_span *lead;
  int length;
  int at;
  int restart_at;
  bool data_in_walk;  // a data descriptor in the whole recorded walk, and in its tail
  bool data_in_tail;  // from restart_at on: whether a used-up walk restarts
  bool restarted;     // the walk has restarted since the statement began
  // A read whose whole rest of the record lies in the read buffer without a line feed:
  // every field to the end is taken whole, with no look for one each.
  bool record_in_buffer;
  fnode *saved_format;
  bool reversion_ok;  // the tree's walk: a data descriptor handed out since the last restart
};
extern statement_walk walk;

// The glue of the kept formats' write spans.
extern const char *const span_glue;

// One step of the walk through a tree: the next node of f, or none when f has been
// walked through as often as its repeat count says.
fnode *next_format0(fnode *f);
