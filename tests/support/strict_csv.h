// A strict reader of CSV as RFC 4180 has it, for the tests that read the tables back: a
// quoted field must close, a quote inside it must be doubled, and nothing but a comma or
// the line's end may follow its closing quote; a field not quoted holds no quote and no
// CR. Lines end in LF, the last one too. A text that breaks a rule is told, not guessed at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace strict_csv {

using row = std::vector<std::string>;

struct reading {
  std::vector<row> rows;
  std::string error;  // what breaks a rule and where; empty for a text read whole
};

inline reading read(std::string_view text) {
  reading r;
  std::size_t i = 0;
  const auto fail = [&](std::string_view what) {
    r.error = std::string(what) + " at byte " + std::to_string(i) + " (row " + std::to_string(r.rows.size() + 1) + ")";
    return r;
  };
  while (i < text.size()) {
    row fields;
    for (bool line_ends = false; !line_ends;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        for (++i;; ++i) {
          if (i == text.size()) return fail("a quoted field that does not close");
          if (text[i] != '"') {
            field += text[i];
          } else if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            break;
          }
        }
        ++i;  // the closing quote
        if (i < text.size() && text[i] != ',' && text[i] != '\n') return fail("a byte after a closing quote");
      } else {
        for (; i < text.size() && text[i] != ',' && text[i] != '\n'; ++i) {
          if (text[i] == '"') return fail("a quote in a field that is not quoted");
          if (text[i] == '\r') return fail("a CR in a field that is not quoted");
          field += text[i];
        }
      }
      fields.push_back(std::move(field));
      if (i == text.size()) return fail("a last line without its line feed");
      line_ends = text[i++] == '\n';
    }
    r.rows.push_back(std::move(fields));
  }
  return r;
}

}  // namespace strict_csv
