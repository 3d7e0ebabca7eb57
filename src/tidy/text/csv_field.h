// A text field of a CSV row as RFC 4180 has it: between double quotes, each quote in it
// doubled, where it holds a comma, a double quote, a CR or a LF; as it is otherwise. Every
// table's text fields are written so, whatever bytes a damaged file put in them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "io/bytes.h"

// Whether a byte makes CSV quote the field that holds it.
constexpr bool csv_special(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// The most a field of n bytes takes: each a quote, doubled, between quotes.
constexpr std::size_t csv_field_room(std::size_t n) { return 2 * n + 2; }

inline bool needs_csv_quotes(std::string_view text) { return std::any_of(text.begin(), text.end(), csv_special); }

// Writes text between quotes at `at`, its quotes doubled; answers the end of the field.
inline char *put_quoted_csv_field(char *at, std::string_view text) {
  *at++ = '"';
  for (const char c : text) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

// Writes text as a field at `at`, which has csv_field_room(text.size()) bytes; answers the
// end of the field.
inline char *put_csv_field(char *at, std::string_view text) {
  if (needs_csv_quotes(text)) return put_quoted_csv_field(at, text);
  copy_bytes(at, text.data(), static_cast<int>(text.size()));
  return at + text.size();
}
