// The map's bytes: SVG text gathered in a text buffer before it goes to the output, numbers
// in tenths of a pixel written with one decimal at most, path data in relative steps, and
// text made safe for XML.
#pragma once

#include <cstdint>
#include <string_view>

#include "tidy/text/text_buffer.h"

// Text for an element's content or an attribute's value: & < > " as references, every
// byte that is not printable ASCII by the text rule (utf8.h).
void put_xml_text(text_buffer &b, std::string_view text);

// Path data in tenths of a pixel: "M" to a point, then each point as its step from the
// one before ("l" once, the steps after it in a row), so that the numbers stay short and
// rounding adds up to nothing.
class path_pen {
 public:
  explicit path_pen(text_buffer &b) : b_(b) {}
  void move_to(std::int32_t x, std::int32_t y);
  void line_to(std::int32_t x, std::int32_t y);
  // A point drawn as a dot by a round cap: a step of length nothing.
  void dot_at(std::int32_t x, std::int32_t y);
  // Closes the subpath, whose start is then the point the next step is from.
  void close() {
    b_.put('z');
    x_ = start_x_;
    y_ = start_y_;
    in_line_ = false;
    after_command_ = true;
  }

 private:
  void number(std::int32_t value);
  text_buffer &b_;
  std::int32_t x_ = 0, y_ = 0;
  std::int32_t start_x_ = 0, start_y_ = 0;  // the subpath's first point
  bool started_ = false;                    // the first point is given: the others are steps
  bool after_command_ = false;              // the last byte written is a command letter
  bool in_line_ = false;                    // an "l" is open: steps follow it with no letter
};
