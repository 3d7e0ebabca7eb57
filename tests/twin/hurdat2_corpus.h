// HURDAT2 files for the whole-program twin test of trakcsv-tidy: a small file of storms,
// damaged copies of it, and long files whose block edges fall at every byte of a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "twin/track_corpus.h"

namespace twin {

// Three storms in the HURDAT2 layout: lines of 125 columns and of 120, a landfall, wind
// radii, an unknown wind and pressure, a storm crossing 180 degrees, a southern latitude.
std::string small_hurdat2();

// The text as a spreadsheet saves it again: the fields without their blanks, so that the
// commas stand in other columns.
std::string resaved_hurdat2(std::string_view text);

// Copies of a HURDAT2 text with one damage each: the card corpus's damages (digits,
// line ends, cut lines, Ctrl-Z, NUL) and the layout's own: a header line's count of data
// lines made wrong, a hemisphere letter changed, a data line cut around its last field, a
// header line or a data line saved again without its blanks.
std::vector<NamedTrack> damaged_hurdat2_copies(std::string_view text, int per_kind);

// Long HURDAT2 files (about 3.5 MB) in which the 8192-byte block edges fall at every byte
// of a storm's header line, its first data line and its last one (of 125 columns, or of
// 120 in the second section); with LF and with CR LF line ends.
std::vector<NamedTrack> hurdat2_block_edge_tracks();

}  // namespace twin
