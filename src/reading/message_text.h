// Pieces of the messages both programs write about a track file: its bytes quoted as one
// printable line, and counted nouns.
#pragma once

#include <cstddef>

// Bytes of the file as a quoted text in ASCII: control and non-ASCII bytes as \xNN (\t,
// \r and \0 by name), so that the message stays one printable line.
void quote_bytes(const char *bytes, int n, char *out, std::size_t room);

// The ending of a counted noun: "1 storm", "2 storms".
inline const char *plural(long long n) { return n == 1 ? "" : "s"; }

// "trakcsv-tidy stops here, after 12 rows": where trakcsv-tidy stops, and how much of its
// output (rows, or storms) it has written by then.
void tidy_stop_clause(long long written, const char *noun, char *out, std::size_t room);
