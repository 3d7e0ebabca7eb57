// The formats kept from one statement to the next: a parsed tree with the order its walk
// hands out the nodes, recorded once, and the span of every data descriptor in that order.
#pragma once

#include "io/format_nodes.h"

// How many format texts are kept at most; a new text after them is parsed for its
// statement alone and walked node by node.
inline constexpr int KEPT_FORMATS = 16;
// The kept formats' fixed stores: the bytes of their write glue, the entries of their
// recorded walks (each walk takes one entry more, the span after its end), the bytes of
// their texts.
inline constexpr int KEPT_GLUE_SIZE = 4096;
inline constexpr int KEPT_WALK_SIZE = 1024;
inline constexpr int KEPT_TEXT_SIZE = 4096;

// Releases every node, the kept trees too, and forgets the kept formats.
void free_fnodes();

// A data descriptor of a recorded walk with what follows it up to the next data
// descriptor: the item type it takes, its field, where the walk goes on, and whether the
// nodes between are plain enough to go with the field in one piece: literals and X in a
// write (their bytes are the glue, kept by the store), X in a read (skipped with the
// field). Other nodes, and the entry after the walk's end, have type BT_NULL.
struct walk_span {
  bt type;
  int width;  // I and F: w; A: w, or -1 for the item's length
  int m;      // I: the minimum digits; F: the digits after the point
  int next;   // where the walk goes on after the nodes between
  bool plain;
  bool data_next;  // a data descriptor waits at next
  int glue_at;     // a write: the glue's bytes in span_glue
  int glue_length;
  int skip;  // a read: the positions the X nodes between skip
};

// A format kept after its first successful parse.
struct kept_format {
  const char *text;  // the statement's text, its length and direction: the key,
  int length;        // with the text itself, compared against the copy below, so
  unit_mode mode;    // that a text changed in place is parsed anew
  const char *copy;
  int index;  // its place among the kept formats, 0 for the first kept
  fnode *root;
  fnode *last_group;      // where a restarted walk begins; none for the whole format
  const char *parse_end;  // the parser's cursor at the end: the caret of later errors
  int first_node, end_node;
  fnode **walk;      // the nodes in the order the walk hands them out; none when it is too
                     // long to record, and the tree is walked node by node
  walk_span *spans;  // beside the walk, index for index, and one more after its end
  int walk_length;
  int restart_at;     // where a restart enters the walk
  bool data_in_walk;  // a data descriptor in the whole walk, and in its tail from
  bool data_in_tail;  // restart_at on: whether the end of a pass restarts the format
  walk_span lead;     // the nodes before the first data descriptor
};

// The kept format of the statement's text, or none.
const kept_format *find_kept_format(const char *text, int length, unit_mode mode);
// Keeps a tree just parsed for later statements, when it lies in the table and the
// store has room for it; none otherwise.
const kept_format *keep_format(fnode *tree, const char *text, int length, const char *parse_end);
// Clears the walk state of the nodes of a kept tree.
void clear_kept_walk_state(const kept_format &k);

// The glue of the kept formats' write spans.
extern const char *const span_glue;
