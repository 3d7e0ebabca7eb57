// Short test names for the cases of a table. ctest shows every case as
// Suite/Test/Name, so a name says in a few characters which case it is, spelled from
// the case's own text: "(i2)" and " 6" give I2_Sp6.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace case_name {

// An edit format of one descriptor, "(f4.1)", as F4_1: no parentheses, upper case.
inline std::string descriptor(std::string_view format) {
  std::string out;
  for (char c : format) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (c == '.')
      out += '_';
  }
  return out;
}

// A field's text, byte by byte: letters and digits stay, a blank is Sp (a run of three
// or more SpxN), other bytes are words (Minus, Pt, Cr, ...) or Xhh.
inline std::string spelled(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ') {
      std::size_t run = 1;
      while (i + run < text.size() && text[i + run] == ' ') ++run;
      if (run < 3) {
        for (std::size_t k = 0; k < run; ++k) out += "Sp";
      } else {
        out += "Spx" + std::to_string(run);
        if (i + run < text.size() && std::isdigit(static_cast<unsigned char>(text[i + run]))) out += '_';
      }
      i += run;
      continue;
    }
    switch (c) {
      case '-': out += "Minus"; break;
      case '+': out += "Plus"; break;
      case '.': out += "Pt"; break;
      case ',': out += "Comma"; break;
      case '"': out += "Quote"; break;
      case '\'': out += "Apos"; break;
      case '*': out += "Star"; break;
      case '\r': out += "Cr"; break;
      case '\n': out += "Lf"; break;
      case '\t': out += "Tab"; break;
      default:
        if (std::isalnum(c)) {
          out += static_cast<char>(c);
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "X%02X", static_cast<unsigned>(c));
          out += hex;
        }
    }
    ++i;
  }
  return out;
}

// A longer text, such as a whole format, cut to its first letters and digits: each run
// of other characters becomes one underscore. With the case's place in its table in
// front, to keep the names apart: 07_6X_A2.
inline std::string numbered(std::size_t index, std::string_view text, std::size_t max_length = 24) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  if (out.size() > max_length) out.resize(max_length);
  while (!out.empty() && out.back() == '_') out.pop_back();
  char number[8];
  std::snprintf(number, sizeof number, "%02zu", index);
  return out.empty() ? std::string(number) : number + ("_" + out);
}

// A message as one word per word: "Missing comma in format" gives MissingCommaInFormat.
inline std::string words(std::string_view message) {
  std::string out;
  bool start = true;
  for (char c : message) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      start = true;
      continue;
    }
    out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    start = false;
  }
  return out;
}

}  // namespace case_name
