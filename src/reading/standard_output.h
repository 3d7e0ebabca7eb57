// The programs' text on standard output, through its descriptor stream as the table's
// rows go: flushed at every line end on a terminal, a failed write told at the end.
#pragma once

#include <cstddef>

// Hands bytes to standard output's stream.
void write_standard_output(const char *bytes, std::size_t n);
// A text as it is (the help, the version).
void quote_plain(const char *text);
// Ends the output: false, with errno set, when standard output could not be written.
bool finish_output();
