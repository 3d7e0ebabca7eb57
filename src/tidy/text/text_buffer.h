// Bytes for an output gathered a few kilobytes at a time on the stack: passed on when the
// buffer fills, when flushed and when the buffer goes, so that an output of any size costs
// a call per 8 KB.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tidy/text/number_text.h"
#include "tidy/text/text_out.h"

class text_buffer {
 public:
  explicit text_buffer(const text_out &out) : out_(out) {}
  text_buffer(const text_buffer &) = delete;
  text_buffer &operator=(const text_buffer &) = delete;
  ~text_buffer() { flush(); }

  void put(char c) {
    *room(1) = c;
    ++n_;
  }
  // Text of any length: what outgrows the buffer goes on at once.
  void put(std::string_view text) {
    if (text.size() > sizeof bytes_) {
      flush();
      out_(text);
      return;
    }
    std::memcpy(room(text.size()), text.data(), text.size());
    n_ += text.size();
  }
  void integer(std::int64_t value) { end_at(put_integer(room(INT64_TEXT_ROOM), value)); }
  // Tenths as the shortest decimal: 1234 is "123.4", -50 is "-5".
  void tenths(std::int32_t value) { end_at(put_tenths(room(TENTHS_TEXT_ROOM), value)); }
  void flush() {
    if (n_ > 0) out_(bytes_, n_);
    n_ = 0;
  }

 private:
  // Where k bytes, no more than the buffer holds, can be written.
  char *room(std::size_t k) {
    assert(k <= sizeof bytes_);
    if (sizeof bytes_ - n_ < k) flush();
    return bytes_ + n_;
  }
  // The bytes written in the room end at `end`.
  void end_at(const char *end) {
    n_ = static_cast<std::size_t>(end - bytes_);
    assert(n_ <= sizeof bytes_);
  }

  const text_out &out_;
  std::size_t n_ = 0;
  char bytes_[8192];  // not cleared: only its first n_ bytes are ever read
};
