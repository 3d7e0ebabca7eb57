// The map's bytes: the buffer, its numbers, its paths and its escaped text.
#include "tidy/map/svg_out.h"

#include <algorithm>
#include <charconv>
#include <cstring>

void svg_buffer::put(std::string_view text) {
  while (!text.empty()) {
    if (n_ == sizeof bytes_) flush();
    const std::size_t k = std::min(text.size(), sizeof bytes_ - n_);
    std::memcpy(bytes_ + n_, text.data(), k);
    n_ += k;
    text.remove_prefix(k);
  }
}

void svg_buffer::integer(long long value) {
  char digits[24];
  const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void svg_buffer::tenths(std::int32_t value) {
  std::int64_t v = value;
  if (v < 0) {
    put('-');
    v = -v;
  }
  integer(v / 10);
  if (v % 10 != 0) {
    put('.');
    put(static_cast<char>('0' + v % 10));
  }
}

namespace {

// The length of the UTF-8 sequence at the start of text, 0 where it is not one.
std::size_t utf8_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t n;
  unsigned smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  unsigned code = lead & (0x7Fu >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3Fu);
  }
  // Overlong forms, surrogates and what lies past U+10FFFF are not UTF-8.
  if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return n;
}

}  // namespace

void svg_buffer::escaped(std::string_view text) {
  while (!text.empty()) {
    const char c = text[0];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      if (const std::size_t n = utf8_length(text); n > 0) {
        put(text.substr(0, n));
        text.remove_prefix(n);
        continue;
      }
      // Latin-1, XML's control characters among its upper half excepted.
      if (u < 0xA0) {
        put('?');
      } else {
        put(static_cast<char>(0xC0 | (u >> 6)));
        put(static_cast<char>(0x80 | (u & 0x3F)));
      }
    } else if (c == '&') {
      put("&amp;");
    } else if (c == '<') {
      put("&lt;");
    } else if (c == '>') {
      put("&gt;");
    } else if (c == '"') {
      put("&quot;");
    } else if (u < 0x20 || u == 0x7F) {
      put('?');
    } else {
      put(c);
    }
    text.remove_prefix(1);
  }
}

void svg_buffer::flush() {
  if (n_ > 0) out_(bytes_, n_);
  n_ = 0;
}

void path_pen::number(std::int32_t value) {
  if (value >= 0 && !after_command_) b_.put(' ');
  b_.tenths(value);
  after_command_ = false;
}

void path_pen::move_to(std::int32_t x, std::int32_t y) {
  if (started_) {
    b_.put('m');
    after_command_ = true;
    number(x - x_);
    number(y - y_);
  } else {
    b_.put('M');
    after_command_ = true;
    number(x);
    number(y);
  }
  x_ = start_x_ = x;
  y_ = start_y_ = y;
  started_ = true;
  in_line_ = false;
}

void path_pen::line_to(std::int32_t x, std::int32_t y) {
  if (!in_line_) {
    b_.put('l');
    after_command_ = true;
    in_line_ = true;
  }
  number(x - x_);
  number(y - y_);
  x_ = x;
  y_ = y;
}

void path_pen::dot_at(std::int32_t x, std::int32_t y) {
  move_to(x, y);
  b_.put("h0");
  after_command_ = false;
  in_line_ = false;
}

std::size_t display_name(const tidy_fix &named, char *out, std::size_t room) {
  const std::string_view field(named.name, static_cast<std::size_t>(named.name_length));
  std::size_t n = 0;
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    // CSV's quotes: the outer pair dropped, each doubled quote made one.
    for (std::size_t i = 1; i + 1 < field.size() && n < room; ++i) {
      out[n++] = field[i];
      if (field[i] == '"' && i + 2 < field.size() && field[i + 1] == '"') ++i;
    }
    return n;
  }
  n = std::min(field.size(), room);
  std::memcpy(out, field.data(), n);
  return n;
}
