// Where an output's bytes go: standard output's stream in the program, a string in a test.
#pragma once

#include <cstddef>
#include <string_view>

struct text_out {
  void (*put)(void *to, const char *bytes, std::size_t n);
  void *to;

  void operator()(std::string_view text) const { put(to, text.data(), text.size()); }
  void operator()(const char *bytes, std::size_t n) const { put(to, bytes, n); }
};
