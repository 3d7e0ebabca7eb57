// A text field of a CSV row as RFC 4180 has it: between double quotes, each quote in it
// doubled, where it holds a comma or a double quote; as it is otherwise. Its bytes that are
// not printable ASCII are written by the text rule (utf8.h), so that no CR or LF is left
// to quote and the table is UTF-8, whatever bytes a damaged file put in the field.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "io/bytes.h"
#include "tidy/text/utf8.h"

// The bytes a field holds as they are, with no quotes: printable ASCII but the comma and
// the double quote.
inline constexpr auto csv_plain_bytes = [] {
  std::array<bool, 256> plain{};
  for (unsigned c = 0; c < plain.size(); ++c)
    plain[c] = printable_ascii(static_cast<unsigned char>(c)) && c != ',' && c != '"';
  return plain;
}();
constexpr bool csv_plain(char c) { return csv_plain_bytes[static_cast<unsigned char>(c)]; }

// The most a field of n bytes takes: each a letter of three bytes by the text rule (a
// quote doubled takes two), between quotes.
constexpr std::size_t csv_field_room(std::size_t n) { return TEXT_BYTE_GROWTH * n + 2; }

// Writes a text that holds bytes other than plain ones at `at`: between quotes where it
// holds a comma or a quote, each quote doubled, every other byte by the text rule; answers
// the end of the field.
inline char *put_special_csv_field(char *at, std::string_view text) {
  const bool quoted = text.find_first_of(",\"") != std::string_view::npos;
  if (quoted) *at++ = '"';
  while (!text.empty()) {
    const char c = text[0];
    if (csv_plain(c) || c == ',') {
      *at++ = c;
      text.remove_prefix(1);
    } else if (c == '"') {
      *at++ = '"';
      *at++ = '"';
      text.remove_prefix(1);
    } else {
      const text_piece piece = text_piece_at(text);
      at = std::copy(piece.utf8.begin(), piece.utf8.end(), at);
      text.remove_prefix(piece.taken);
    }
  }
  if (quoted) *at++ = '"';
  return at;
}

// Writes text as a field at `at`, which has csv_field_room(text.size()) bytes; answers the
// end of the field.
inline char *put_csv_field(char *at, std::string_view text) {
  if (!std::all_of(text.begin(), text.end(), csv_plain)) return put_special_csv_field(at, text);
  copy_bytes(at, text.data(), static_cast<int>(text.size()));
  return at + text.size();
}
