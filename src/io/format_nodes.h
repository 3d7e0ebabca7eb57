// The parsed form of an edit format: the kinds of token and node, the fnode record, the
// node store the trees are built in, and the tree's own steps that a walk is made of.
#pragma once

#include "io/bytes.h"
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

// The descriptors that take an item. The language has more; the parser refuses them,
// so no tree holds one.
constexpr bool is_data_descriptor(format_token t) { return t == FMT_I || t == FMT_F || t == FMT_A; }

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
// Releases the nodes of a format parsed for the current statement alone; a statement
// of a kept format holds none.
void release_statement_nodes();
inline bool statement_nodes_held() { return fnode_store.extra != nullptr || fnode_store.avail != fnode_store.kept; }

// One step of the walk through a tree: the next node of f, or none when f has been
// walked through as often as its repeat count says.
fnode *next_format0(fnode *f);
// Where a restart of the format begins: the last group of the tree's own list, or none
// for the whole format.
fnode *find_last_group(const fnode *tree);

// The characters a literal produces, a doubled delimiter counting once, copied to to.
inline void copy_literal(char *to, const fnode *f) {
  const int length = f->u.string.length;
  const char *q = f->u.string.p;
  // Without a doubled delimiter the literal stands in the text as it is written out:
  // the node's source is just past its closing delimiter.
  if (f->source - q - 1 == length) {
    copy_bytes(to, q, length);
    return;
  }
  const char delimiter = q[-1];
  for (int i = 0; i < length; ++i) {
    const char c = *q++;
    to[i] = c;
    if (c == delimiter) ++q;  // the doubled partner
  }
}
