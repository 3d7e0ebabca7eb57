// The header and trailer cards read again on the record unit, with formats made from the
// cards' fields.
#include "reading/cards/card_extras.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "best/card_layout.h"
#include "best/statement.h"
#include "io/io.h"
#include "io/record_unit.h"
#include "io/transfer.h"

namespace {

// The unit the cards are read again on: none of the track file's or the standard ones.
constexpr int CARD_RECORD_UNIT = 9;

constexpr format_text<header_summary_text.length + 1> header_summary_format{header_summary_text.view()};
constexpr format_text<trailer_summary_text.length + 1> trailer_summary_format{trailer_summary_text.view()};

// The reads of the storm table's card fields: their locus, which no report names, since a
// text field read from a record in memory cannot fail.
constexpr statement_locus header_extras_read{"cards", 20};
constexpr statement_locus trailer_extras_read{"cards", 36};

template <std::size_t N>
void begin_read(statement_locus at, const format_text<N> &format, const char *card, int n) {
  connect_record_unit(CARD_RECORD_UNIT, card, n);
  formatted_read(at, CARD_RECORD_UNIT, format, END_BRANCH | ERROR_BRANCH);
  st_read();
}

std::string_view trimmed(const char *text, std::size_t n) {
  std::string_view s{text, n};
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A number written in a text field, blanks around it; missing unless that is all it holds.
std::int32_t number_in(const char *text, std::size_t n) {
  const std::string_view s = trimmed(text, n);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return s.empty() || error != std::errc{} || end != s.data() + s.size() ? CARD_EXTRA_MISSING : value;
}

void copy_trimmed(const char *text, std::size_t n, char *out, std::size_t room) {
  const std::string_view s = trimmed(text, n);
  const std::size_t k = std::min(s.size(), room - 1);
  s.copy(out, k);
  out[k] = '\0';
}

}  // namespace

void read_header_extras(const char *card, int n, card_extras &out) {
  char serial[4]{};
  char landfall[1]{};
  char category[1]{};
  begin_read(header_extras_read, header_summary_format, card, n);
  transfer_character(serial, sizeof serial);
  transfer_character(landfall, sizeof landfall);
  transfer_character(category, sizeof category);
  st_read_done();
  out.serial_number = number_in(serial, sizeof serial);
  out.us_hit = number_in(landfall, sizeof landfall);
  out.us_category = number_in(category, sizeof category);
}

void read_trailer_extras(const char *card, int n, card_extras &out) {
  char intensity[2]{};
  char impacts[72]{};
  static_assert(sizeof impacts < US_IMPACTS_ROOM);
  begin_read(trailer_extras_read, trailer_summary_format, card, n);
  transfer_character(intensity, sizeof intensity);
  transfer_character(impacts, sizeof impacts);
  st_read_done();
  copy_trimmed(intensity, sizeof intensity, out.max_intensity, sizeof out.max_intensity);
  copy_trimmed(impacts, sizeof impacts, out.us_impacts, sizeof out.us_impacts);
}
