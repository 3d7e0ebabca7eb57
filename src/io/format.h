// Edit formats: the lexer and parser that turn a format text into a tree of fnode
// records, the store that keeps parsed trees from one statement to the next, and the
// walk that hands out one node at a time in step with the items.
#pragma once

#include "io/io.h"

enum format_token {
  FMT_NONE = 0,
  FMT_UNKNOWN,
  FMT_SIGNED_INT,
  FMT_ZERO,
  FMT_POSINT,
  FMT_PERIOD,
  FMT_COMMA,
  FMT_COLON,
  FMT_SLASH,
  FMT_DOLLAR,
  FMT_T,
  FMT_TR,
  FMT_TL,
  FMT_LPAREN,
  FMT_RPAREN,
  FMT_X,
  FMT_S,
  FMT_SS,
  FMT_SP,
  FMT_STRING,
  FMT_BADSTRING,
  FMT_P,
  FMT_I,
  FMT_B,
  FMT_BN,
  FMT_BZ,
  FMT_O,
  FMT_Z,
  FMT_F,
  FMT_E,
  FMT_EN,
  FMT_ES,
  FMT_G,
  FMT_L,
  FMT_A,
  FMT_D,
  FMT_H,
  FMT_END
};

// The descriptors that take an item.
constexpr bool is_data_descriptor(format_token t) {
  switch (t) {
    case FMT_I:
    case FMT_B:
    case FMT_O:
    case FMT_Z:
    case FMT_F:
    case FMT_E:
    case FMT_EN:
    case FMT_ES:
    case FMT_G:
    case FMT_L:
    case FMT_A:
    case FMT_D: return true;
    default: return false;
  }
}

// One element of a parsed format.
struct fnode {
  format_token format;
  int repeat;
  fnode *next;
  const char *source;  // the cursor just after the token that named the node
  union {
    fnode *child;  // a group's list
    int n;         // X: character positions
    int w;         // the width of any data descriptor
    struct {
      int w, m;
    } integer;
    struct {
      int w, d, e;
    } real;
    struct {
      const char *p;
      int length;
    } string;
  } u;
  int count;
  fnode *current;
};

inline constexpr int FARRAY_SIZE = 200;
// How many format texts are kept at most; a new text after them is parsed for its
// statement alone and walked node by node.
inline constexpr int KEPT_FORMATS = 16;

// The node store: a fixed table, and nodes allocated one by one beyond it. The trees of
// the formats kept between statements lie at the front of the table.
struct format_store {
  fnode array[FARRAY_SIZE];
  int avail;
  struct extra_node *extra;  // nodes allocated beyond the table
  int kept;                  // nodes at the front of the table held by kept trees
};
extern format_store fnode_store;

// Parses ioparm.format into the store, or takes the tree kept from an earlier parse of
// the same text, and begins a fresh walk. A text is known by its address and length
// (and the statement's direction), so a format text must not change once a statement
// has used it: the converter's formats are constants.
void parse_format();
// The next node to carry out, or none when the walk is over.
fnode *next_format();
void unget_format(fnode *node);
// Releases every node, the kept trees too, and clears the table.
void free_fnodes();
// Releases the nodes of a format parsed for the current statement alone; a statement
// of a kept format holds none.
void release_statement_nodes();
inline bool statement_nodes_held() { return fnode_store.extra != nullptr || fnode_store.avail != fnode_store.kept; }
// Reports a format failure with an excerpt of the text and a caret.
void format_error(const fnode *node, const char *message);

// The statement's transfer for formatted data: no item at the start of the
// statement (item none, size 0), then once per item.
void formatted_transfer(bt type, void *item, int size);
// The start of the statement's walk: formatted_transfer with no item, when there is
// anything before the first data descriptor to carry out.
void begin_formatted_transfer();
// The statement's item routine for formatted data: formatted_transfer, or for a kept
// format the same transfer by a shorter road.
using item_routine = void (*)(bt type, void *item, int size);
item_routine formatted_item_routine();

// The root of the statement's format.
fnode *format_root();

// Between the parser and the store: a zero-filled node; the start of a statement's
// walk; a kept tree for the text (answering where its parse ended, or none); and a
// tree just parsed, kept when the store has room for it.
fnode *new_fnode();
void begin_statement_walk();
const char *walk_kept_format(const char *text, int length);
void walk_new_format(fnode *tree, const char *text, int length, const char *parse_end);
