// The fills: each store's size from the layer's own constants where a header names it, so
// that the fills follow a store that is made larger or smaller.
#include "twin/store_fill.h"

#include <algorithm>

#include "io/format_store.h"
#include "io/io.h"

namespace twin {

namespace {

// The read's field buffer (FIELD_SIZE in read.cpp, which no header names): a wider field
// is read into allocated memory, and so is the text of an F field whose width and 24 more
// bytes do not fit.
constexpr int kFieldBufferSize = 300;
constexpr int kRealTextExtra = 24;

// `total` as `parts` numbers from `low` to `high` each, in no particular order; `parts`
// is cut to what `total` allows, and `high` times the parts must reach `total`.
std::vector<int> split(Dice &dice, int total, int parts, int low, int high) {
  parts = std::max(1, std::min(parts, total / std::max(low, 1)));
  std::vector<int> out(static_cast<std::size_t>(parts), low);
  int left = total - parts * low;
  while (left > 0) {
    int &part = out[static_cast<std::size_t>(dice.below(parts))];
    if (part == high) continue;
    const int take = dice.between(1, std::min(high - part, left));
    part += take;
    left -= take;
  }
  return out;
}

}  // namespace

Fill plan_fill(Dice &dice) {
  Fill fill;
  const int over = dice.between(-1, 1);
  auto add = [&](bool reading, Measure measure, int amount, bool plain) {
    fill.formats.push_back(FillFormat{make_measured_format(dice, reading, measure, amount, plain), reading});
  };
  switch (dice.below(8)) {
    case 0:
      // The node table: the trees of the kept formats, each the root and its nodes.
      for (const int nodes : split(dice, FARRAY_SIZE + over, dice.between(1, 6), 2, FARRAY_SIZE + 1))
        add(dice.percent(45), Measure::nodes, nodes, false);
      break;
    case 1:
      for (int i = 0; i < KEPT_FORMATS + over; ++i) add(dice.percent(45), Measure::nodes, dice.between(1, 6), false);
      break;
    case 2: {
      // The walk store, each walk its entries and the one after its end. Sixteen walks of
      // plain data descriptors also fill the item spans of the records laid out as far as
      // they go: the walk store bounds them, 16 short of their own size.
      const int walks = dice.percent(30) ? KEPT_FORMATS : dice.between(1, 4);
      const bool plain = walks == KEPT_FORMATS || dice.percent(50);
      for (const int entries : split(dice, KEPT_WALK_SIZE + over, walks, 1, KEPT_WALK_SIZE + 1))
        add(dice.percent(45), Measure::walk, entries - 1, plain);
      break;
    }
    case 3:
      for (const int bytes : split(dice, KEPT_GLUE_SIZE + over, dice.between(1, 4), 1, KEPT_GLUE_SIZE + 1))
        add(false, Measure::glue, bytes, dice.percent(50));
      break;
    case 4:
      for (const int bytes :
           split(dice, KEPT_TEXT_SIZE + over, dice.between(3, 8), 16, static_cast<int>(kSlotCapacity)))
        add(dice.percent(45), Measure::text, bytes, false);
      break;
    case 5:
      // The stream's buffer, by one record or two, each with its line feed.
      fill.one_pass = true;
      for (const int bytes : split(dice, BUFFER_SIZE + over, dice.percent(30) ? 2 : 1, 2, BUFFER_SIZE + 1))
        add(false, Measure::record, bytes - 1, false);
      break;
    case 6:
      // The stream's first block of input: ended by the first record's line feed, or
      // reached by the first field of a read.
      fill.one_pass = true;
      fill.later_reads = true;
      if (dice.percent(50)) {
        fill.first_record_bytes = BUFFER_SIZE + over;
        add(true, Measure::nodes, dice.between(2, 5), true);
      } else {
        fill.formats.push_back(FillFormat{
            make_read_format_at(dice, BUFFER_SIZE + over, static_cast<ItemKind>(dice.below(3)), dice.between(1, 12)),
            true});
      }
      break;
    default: {
      // A field as wide as the read's field buffer, or an F field whose text is as long
      // as its buffer; at the start of the record, or across the end of the first block.
      const bool real = dice.percent(30);
      fill.one_pass = true;
      fill.later_reads = true;
      const int width = (real ? kFieldBufferSize - kRealTextExtra : kFieldBufferSize) + over;
      const int skip = dice.percent(50) ? BUFFER_SIZE - dice.between(1, width - 1) : dice.between(0, 20);
      const ItemKind kind = real ? ItemKind::real : dice.percent(50) ? ItemKind::integer : ItemKind::character;
      fill.formats.push_back(FillFormat{make_read_format_at(dice, skip, kind, width), true});
      break;
    }
  }
  return fill;
}

}  // namespace twin
