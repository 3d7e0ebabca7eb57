// The node store, and the formats kept from one statement to the next: a parsed tree
// with the order its walk hands out the nodes, recorded once, and the span of every
// data descriptor in that order.
#pragma once

#include <cstdint>

#include "io/format.h"

inline constexpr int FARRAY_SIZE = 200;
// How many format texts are kept at most; a new text after them is parsed for its
// statement alone and walked node by node.
inline constexpr int KEPT_FORMATS = 16;
// The kept formats' fixed stores: the bytes of their write glue, the entries of their
// recorded walks (each walk takes one entry more, the span after its end), the bytes of
// their texts.
inline constexpr int KEPT_GLUE_SIZE = 4096;
inline constexpr int KEPT_WALK_SIZE = 1024;
inline constexpr int KEPT_TEXT_SIZE = 4096;

// The node store: a fixed table, and nodes allocated one by one beyond it. The trees of
// the formats kept between statements lie at the front of the table.
struct format_store {
  fnode array[FARRAY_SIZE];
  int avail;
  struct extra_node *extra;  // nodes allocated beyond the table
  int kept;                  // nodes at the front of the table held by kept trees
};
extern format_store fnode_store;

// A zero-filled node: from the table while it lasts, then allocated.
fnode *new_fnode();
// Releases every node, the kept trees too, and clears the table.
void free_fnodes();
// Releases the nodes of a format parsed for the current statement alone; a statement
// of a kept format holds none.
void release_statement_nodes();
inline bool statement_nodes_held() { return fnode_store.extra != nullptr || fnode_store.avail != fnode_store.kept; }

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
  // The record window's items, worked out once. offset: where the field stands in the
  // record (what goes with it ends where the next item's field stands). leaf_type is the type of an item
  // that the leaf item routine takes (of size 4, or of the field's width for A); an
  // item of any other type goes the general road. Writing, an I field of 0 <= v < limit
  // or an F field with one decimal, of at most eight places, is the word of its last
  // eight places (zeros for Iw.m as zero_places gives them) shifted down by shift bits,
  // and the glue, at most sixteen bytes, is these two words.
  int offset;
  bt leaf_type;
  int limit;
  int shift;
  std::uint64_t zeros;
  std::uint64_t glue_words[2];
};

// A format kept after its first successful parse.
struct kept_format {
  const char *text;  // the statement's text, its length and direction: the key,
  int length;        // with the text itself, compared against the copy below, so
  unit_mode mode;    // that a text changed in place is parsed anew
  const char *copy;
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
  // The bytes of one pass when every node of it goes in one piece with its field: the
  // room a write takes, the bytes a read reads. -1 when some node does not.
  int record_length;
  // Then, the span of each item of the pass by its number: the lead for item 0, and the
  // entry after the walk's end for the item after the last.
  const walk_span *const *item_spans;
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
