// Edit formats: the lexer and parser that turn a format text into a tree of fnode
// records, and the walk that hands out one node at a time in step with the items.
#pragma once

#include "io/io.h"

enum format_token {
  FMT_NONE = 0, FMT_UNKNOWN, FMT_SIGNED_INT, FMT_ZERO, FMT_POSINT, FMT_PERIOD, FMT_COMMA, FMT_COLON,
  FMT_SLASH, FMT_DOLLAR, FMT_T, FMT_TR, FMT_TL, FMT_LPAREN, FMT_RPAREN, FMT_X, FMT_S, FMT_SS, FMT_SP,
  FMT_STRING, FMT_BADSTRING, FMT_P, FMT_I, FMT_B, FMT_BN, FMT_BZ, FMT_O, FMT_Z, FMT_F, FMT_E, FMT_EN,
  FMT_ES, FMT_G, FMT_L, FMT_A, FMT_D, FMT_H, FMT_END
};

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
    struct { int w, m; } integer;
    struct { int w, d, e; } real;
    struct { const char *p; int length; } string;
  } u;
  int count;
  fnode *current;
};

inline constexpr int FARRAY_SIZE = 200;

// The node store: a fixed table, and nodes allocated one by one beyond it.
struct format_store {
  fnode array[FARRAY_SIZE];
  int avail;
  struct extra_node *extra;  // nodes allocated beyond the table
};
extern format_store fnode_store;

// Parses ioparm.format into the store and begins a fresh walk.
void parse_format();
// The next node to carry out, or none when the walk is over.
fnode *next_format();
void unget_format(fnode *node);
// Releases the allocated nodes and clears the table.
void free_fnodes();
// Reports a format failure with an excerpt of the text and a caret.
void format_error(const fnode *node, const char *message);

// The statement's transfer for formatted data: no item at the start of the
// statement (item none, size 0), then once per item.
void formatted_transfer(bt type, void *item, int size);

// The root of the parsed format (node 0).
inline fnode *format_root() { return &fnode_store.array[0]; }
