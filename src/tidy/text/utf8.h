// The one rule for the bytes of a file's texts (names, ids, codes, the cards' letters), the
// same in every output: printable ASCII and well-formed UTF-8 as they are; any other byte of
// the upper half the letter it stands for in Windows-1252, the code of the card files and
// older releases, written in UTF-8 (U+FFFD for the five bytes that code gives no letter);
// a control byte (00 to 1F, 7F), which is no text, a blank. So every output is UTF-8
// whatever the file holds, and says the same text; each writer escapes only its own syntax.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "reading/windows_1252.h"

// The length of the well-formed UTF-8 sequence (RFC 3629) that text starts with, or 0
// where it starts with none: no overlong form, no surrogate, nothing past U+10FFFF.
inline std::size_t utf8_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return length;
}

// Whether a byte is printable ASCII, which every output keeps as it is.
constexpr bool printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }
// Whether a byte counts as a blank: a blank or a control byte. A name is trimmed of them.
constexpr bool blank_or_control(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// The most bytes the rule makes of one byte of a file: a letter from U+0800 up takes 3.
inline constexpr std::size_t TEXT_BYTE_GROWTH = 3;

// What the rule makes of each byte alone, in UTF-8.
struct byte_text {
  char bytes[TEXT_BYTE_GROWTH];
  unsigned char length;
};
inline constexpr auto byte_texts = [] {
  std::array<byte_text, 256> texts{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    char32_t letter = printable_ascii(c) ? c : b < 0x80 ? U' ' : windows_1252_letter(c);
    if (letter == 0) letter = 0xFFFD;
    byte_text &t = texts[b];
    if (letter < 0x80) {
      t = {{static_cast<char>(letter)}, 1};
    } else if (letter < 0x800) {
      t = {{static_cast<char>(0xC0 | letter >> 6), static_cast<char>(0x80 | (letter & 0x3F))}, 2};
    } else {
      t = {{static_cast<char>(0xE0 | letter >> 12), static_cast<char>(0x80 | (letter >> 6 & 0x3F)),
            static_cast<char>(0x80 | (letter & 0x3F))},
           3};
    }
  }
  return texts;
}();

// What the outputs write for the start of a text: a well-formed UTF-8 sequence as it is, or
// its first byte by the rule; and how many of the text's bytes that stands for.
struct text_piece {
  std::string_view utf8;
  std::size_t taken;
};
inline text_piece text_piece_at(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c >= 0x80)
    if (const std::size_t n = utf8_length(text); n > 0) return {text.substr(0, n), n};
  const byte_text &t = byte_texts[c];
  return {{t.bytes, t.length}, 1};
}
