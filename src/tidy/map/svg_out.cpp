// The map's bytes: its escaped text and its paths.
#include "tidy/map/svg_out.h"

#include "tidy/text/utf8.h"

// Each turn of the loop takes at least one byte off the front of the text. Only printable ASCII
// reaches the escapes below, and an empty text writes nothing.
void put_xml_text(text_buffer &b, std::string_view text) {
  while (!text.empty()) {
    const char c = text[0];
    if (!printable_ascii(static_cast<unsigned char>(c))) {
      const text_piece piece = text_piece_at(text);
      b.put(piece.utf8);
      // The bytes taken from the input are counted apart from the bytes put out, as the two
      // lengths may differ.
      text.remove_prefix(piece.taken);
      continue;
    }
    if (c == '&') {
      b.put("&amp;");
    } else if (c == '<') {
      b.put("&lt;");
    } else if (c == '>') {
      b.put("&gt;");
    } else if (c == '"') {
      b.put("&quot;");
    } else {
      b.put(c);
    }
    text.remove_prefix(1);
  }
}

void path_pen::number(std::int32_t value) {
  // A minus sign parts a number from the one before it, so only a value of zero or more needs a
  // space: steps of 15 and -20 after an "l" give "l1.5-2".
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
  // The next line_to must write its own "l", as the "m" or "M" has ended the row of steps.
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
