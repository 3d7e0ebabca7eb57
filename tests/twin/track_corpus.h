// Track files for the whole-program twin test: damaged copies of the sample, and long
// files whose line ends fall at every phase of the stream's 8192-byte blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace twin {

struct NamedTrack {
  std::string name;  // says what was done to the track, for the report of a difference
  std::string text;
};

// Copies of `sample` with one damage each: a digit turned into a letter, a sign, a point,
// an exponent letter or a blank (`per_kind` digits spread over the file for each kind,
// each kind from its own start); a line cut short; CR LF line ends; a Ctrl-Z or a NUL
// byte; an empty line; a header card's day count made wrong.
std::vector<NamedTrack> damaged_copies(std::string_view sample, int per_kind);

// Long files of storms (about 2.3 MB) in which the 8192-byte block edges fall at every
// byte of a header card, a trailer card, a whole daily card and one cut short; with LF
// and with CR LF line ends.
std::vector<NamedTrack> block_edge_tracks();

}  // namespace twin
