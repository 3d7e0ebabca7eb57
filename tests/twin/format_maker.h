// Random format texts for the twin scripts: nested groups with repeat counts, literals
// with either delimiter, X, I, Iw.m, F, A with and without a width, colons, now and then
// a descriptor the walk does not carry out or a text made malformed; and the fields a
// pass of the format walks, so that items and input records can be made to fit it.
#pragma once

#include <string>
#include <vector>

#include "twin/dice.h"
#include "twin/script.h"

namespace twin {

// A field of the walk: a data descriptor's (its item kind, width and decimals; a width
// of -1 is an A without one) or an X's (skip, its width).
struct FormatField {
  bool skip = false;
  ItemKind kind = ItemKind::integer;
  int width = 0;
  int decimals = 0;
};

struct MadeFormat {
  std::string text;
  std::vector<FormatField> pass;  // the fields of the first pass, in walk order
  std::vector<FormatField> tail;  // the fields of each pass after a restart
};

// A format for a read (few literals, positive widths) or for a write.
MadeFormat make_format(Dice &dice, bool reading);

// The same text with one digit changed, when it has one: the same length, so a text
// edited in place keeps its address and its length.
std::string with_digit_changed(Dice &dice, const std::string &text);

}  // namespace twin
