// A row of a table as its fields, for the writers that take a row field by field: the CSV
// row's, and JSON's properties.
#pragma once

#include <string_view>

// How a field is written: a number, a text, or nothing (a missing value).
enum field_kind { FIELD_NUMBER, FIELD_TEXT, FIELD_EMPTY };

// One field: its column's name, its kind and its characters, a text as it is (CSV quotes
// it where it must; JSON escapes it).
struct row_field {
  std::string_view column;
  field_kind kind;
  std::string_view text;
};
