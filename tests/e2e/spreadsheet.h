// A HURDAT2 text as a spreadsheet saves it after opening it as comma-separated values: its
// cells separated by commas or semicolons, quoted or not, trimmed or padded as they were,
// numbers written as numbers ("0600" as 600), every row as wide as the widest.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {

struct SpreadsheetForm {
  const char *name;
  char separator;
  bool quoted;   // every cell that is not empty
  bool trimmed;  // the blanks around each cell taken out
  bool numbers;  // a cell of digits (after the first) as a number: " 0600" as 600, "  45" as 45
};

inline const SpreadsheetForm kSpreadsheetForms[] = {
    {"PaddedEmptyCells", ',', false, false, false},
    {"TimesAsNumbers", ',', false, true, true},
    {"AllQuoted", ',', true, false, false},
    {"Semicolons", ';', false, true, true},
};

inline std::string spreadsheet_saved(const std::string &text, const SpreadsheetForm &form) {
  std::vector<std::vector<std::string>> rows;
  std::size_t widest = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    std::vector<std::string> cells;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      cells.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    widest = std::max(widest, cells.size());
    rows.push_back(cells);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::string out;
  for (std::vector<std::string> &cells : rows) {
    cells.resize(widest);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string cell = cells[i];
      const std::size_t first = cell.find_first_not_of(' ');
      const std::string bare =
          first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') + 1 - first);
      if (form.trimmed) cell = bare;
      if (form.numbers && i > 0 && !bare.empty() && bare.find_first_not_of("-0123456789") == std::string::npos)
        cell = std::to_string(std::stol(bare));
      if (form.quoted && !cell.empty()) cell = std::string(1, '"').append(cell).append(1, '"');
      if (i > 0) out += form.separator;
      out += cell;
    }
    out += '\n';
  }
  return out;
}

}  // namespace e2e
