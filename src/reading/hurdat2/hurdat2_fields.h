// A HURDAT2 line read by its comma-separated fields, wherever they stand: a file re-saved by
// a spreadsheet keeps the fields and the commas but not the columns. The records are those
// the formatted reads give, so that the same values come of either reading.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "reading/hurdat2/hurdat2_reads.h"

// Whether each comma of a layout's list (columns in increasing order) stands in its column
// of the line, whose bytes without the line end are given: hurdat2_commas_in_columns<
// hurdat2_fix_commas>(line, n). One comparison for each, made when the program is compiled.
template <const auto &Commas, std::size_t... I>
bool commas_in_place(const char *line, std::index_sequence<I...> /*each*/) {
  return ((line[Commas[I] - 1] ^ ',') | ...) == 0;
}
template <const auto &Commas>
bool hurdat2_commas_in_columns(const char *line, int n) {
  constexpr std::size_t count = std::size(Commas);
  return n >= Commas[count - 1] && commas_in_place<Commas>(line, std::make_index_sequence<count>{});
}

// The first field of a layout's list that a line of that length ends before or inside;
// none past the last.
const card_field *hurdat2_field_cut_by(std::span<const card_field> fields, int length);

// The line's fields into the record, as the layout writes them or as a spreadsheet saves
// them: separated by commas or semicolons, each trimmed of blanks and of quotes around it,
// empty cells after the last, a time without its leading zeros ("600"); false when a field is not
// what the layout holds there (the record is then partly filled), and the field is kept.
bool read_hurdat2_header_fields(const char *line, int n, hurdat2_header &h);
bool read_hurdat2_fix_fields(const char *line, int n, hurdat2_fix &f);

// How a spreadsheet saved a header line ("semicolons between the fields", "each field
// quoted", "empty cells after the last field"); none where it stands in the layout's columns.
const char *hurdat2_saved_as(const char *line, int n);

// Where the last line read by its fields stopped: the field's name ("wind", or "field after
// the last" for a field too many), its column in the line and its bytes, without blanks.
struct hurdat2_fields_failure {
  const char *name;
  int column;
  std::string_view bytes;
};
const hurdat2_fields_failure &last_hurdat2_fields_failure();
