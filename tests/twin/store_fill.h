// Scripts that fill one of the layer's fixed stores to one under its size, to its size
// exactly, or one over: formats whose costs add up to that, used in turn by the first
// statements, then a later format that finds the store as they left it.
#pragma once

#include <vector>

#include "twin/dice.h"
#include "twin/format_maker.h"

namespace twin {

struct FillFormat {
  MadeFormat format;
  bool reading;
};

struct Fill {
  std::vector<FillFormat> formats;  // for the first statements, in this order
  bool one_pass = false;            // each of those statements takes one pass of its format
  int first_record_bytes = -1;      // the first read's record with its line feed, or -1
  bool later_reads = false;         // the later format's statement is a read
};

Fill plan_fill(Dice &dice);

}  // namespace twin
