// Helpers for running whole write and read statements in tests: items of any of the
// converter's types, and the exact text of a format failure's fatal report.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "io/io.h"
#include "io/transfer.h"

namespace fw {

// One item of a statement; it owns its storage so the layer can take its address.
struct Item {
  bt type;
  std::int32_t integer = 0;
  float real = 0.0f;
  std::string text;
};

inline Item integer(std::int32_t v) { return {BT_INTEGER, v, 0.0f, {}}; }
inline Item real(float v) { return {BT_REAL, 0, v, {}}; }
inline Item text(std::string v) { return {BT_CHARACTER, 0, 0.0f, std::move(v)}; }

inline void transfer(Item &item) {
  switch (item.type) {
    case BT_INTEGER: transfer_integer(&item.integer, 4); break;
    case BT_REAL: transfer_real(&item.real, 4); break;
    default: transfer_character(item.text.data(), static_cast<int>(item.text.size())); break;
  }
}

// A formatted write on unit 6; the format text must outlive the statement.
inline void write_formatted(std::string_view format, std::vector<Item> items) {
  ioparm.unit = 6;
  ioparm.format = format.data();
  ioparm.format_len = static_cast<int>(format.size());
  st_write();
  for (Item &item : items) transfer(item);
  st_write_done();
}

// A list-directed write on unit 6 of character items.
inline void write_list(std::initializer_list<std::string> items) {
  ioparm.unit = 6;
  ioparm.list_format = 1;
  st_write();
  for (const std::string &item : items) {
    std::string copy = item;
    transfer_character(copy.data(), static_cast<int>(copy.size()));
  }
  st_write_done();
}

// The fatal report of a format failure: the locus line when a statement line is
// given, the message, the excerpt of the format text and the caret under it.
inline std::string format_report(int statement_line, std::string_view message, std::string_view excerpt,
                                 int caret_column) {
  std::string report;
  if (statement_line != 0) report += "At line " + std::to_string(statement_line) + " of file best\n";
  report += "Kelmari runtime error: ";
  report += message;
  report += '\n';
  report += excerpt;
  report += '\n';
  report += std::string(static_cast<std::size_t>(caret_column), ' ');
  report += "^\n";
  return report;
}

}  // namespace fw
