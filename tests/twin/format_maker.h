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

// What a format takes of the layer's stores once it is kept: the nodes of its tree (the
// root, and one for each descriptor, literal and group), the entries of its walk (one
// pass, with every repeat unrolled) and the bytes of its write glue (the literals and X
// widths the walk hands out). The text's bytes are its length.
struct FormatCost {
  long long nodes = 0;
  long long walk = 0;
  long long glue = 0;
};

struct MadeFormat {
  std::string text;
  FormatCost cost;
  std::vector<FormatField> pass;  // the fields of the first pass, in walk order
  std::vector<FormatField> tail;  // the fields of each pass after a restart
};

// A format for a read (few literals, positive widths) or for a write.
MadeFormat make_format(Dice &dice, bool reading);

// Measures a well-formed format can be made to exactly, to fill a store of the layer:
// its nodes, its walk, its write glue, its text's length, or (a write) the bytes of the
// record one pass writes.
enum class Measure { nodes, walk, glue, text, record };

// A well-formed format of exactly `amount` of `measure`, small in every other measure;
// `plain` keeps its walk to data descriptors of a fixed width, which a kept format lays
// out as a record.
MadeFormat make_measured_format(Dice &dice, bool reading, Measure measure, int amount, bool plain);

// A read format whose first field, of `kind` and `width`, begins after an X of `skip`
// (none when 0), with a few fields after it; every width is fixed.
MadeFormat make_read_format_at(Dice &dice, int skip, ItemKind kind, int width);

// The same text with one digit changed, when it has one: the same length, so a text
// edited in place keeps its address and its length.
std::string with_digit_changed(Dice &dice, const std::string &text);

}  // namespace twin
