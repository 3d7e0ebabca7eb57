// Edit formats: the kinds of token and node, the fnode record, and the lexer and parser
// that turn a format text into a tree of them. The store that holds the trees is
// format_store.h; the walk that hands out their nodes in step with the items is
// format_walk.h.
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

// Parses ioparm.format for the statement in progress and begins a fresh walk of it: a
// text kept from an earlier parse reuses its tree (format_store.h), any other is parsed
// into the node store. On a malformed format, reports it through format_error.
void parse_format();
// Reports a format failure with an excerpt of the text and a caret.
void format_error(const fnode *node, const char *message);
