// A file as trakcsv-tidy reads it, in the room of its layout: its name as given, the run
// its storms feed, and the one message that ends the run where a line cannot be read.
#pragma once

#include <cstddef>

#include "tidy/tidy_options.h"

struct tidy_source {
  tidy_run *run;
  const char *path;  // as the user gave it
  bool quiet;        // the map's second pass, which has said its failures already
};

// The message that ends the run, on the error stream: FILE:LINE:COLUMN: error: what.
[[gnu::format(printf, 4, 5)]] void say_error(const tidy_source &src, long long line, long long column,
                                             const char *format, ...);
// "trakcsv-tidy stops here, after 12 rows": rows of the fixes or storm table, or storms
// of the tracks or the map; with "; trakcsv-check FILE lists every finding in the file"
// where the checker goes on past the line.
void stop_clause(const tidy_source &src, bool checker_lists, char *out, std::size_t room);
