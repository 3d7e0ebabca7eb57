// A table's row from its fields: joined by commas, each text written as CSV writes a text
// field, with its line feed.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>

#include "tidy/text/csv_field.h"
#include "tidy/text/row_field.h"

// The room a row of these fields takes at most: each text quoted with every byte a quote.
inline std::size_t csv_row_room(std::span<const row_field> fields) {
  std::size_t room = fields.size();  // the commas and the line feed
  for (const row_field &f : fields) room += f.kind == FIELD_TEXT ? csv_field_room(f.text.size()) : f.text.size();
  return room;
}

// Writes the row into out, which has room bytes (at least csv_row_room of the fields);
// answers its length.
inline std::size_t put_csv_row(std::span<const row_field> fields, char *out, [[maybe_unused]] std::size_t room) {
  assert(csv_row_room(fields) <= room);
  char *at = out;
  for (const row_field &f : fields) {
    if (&f != fields.data()) *at++ = ',';
    if (f.kind == FIELD_TEXT) {
      at = put_csv_field(at, f.text);
    } else {
      copy_bytes(at, f.text.data(), static_cast<int>(f.text.size()));
      at += f.text.size();
    }
  }
  *at++ = '\n';
  return static_cast<std::size_t>(at - out);
}
