// What kind of file the track file is, told from its first bytes before any card: a
// compressed archive, text with a byte-order mark or in UTF-16, binary bytes, a layout the
// program does not read, lines that end in CR alone, a table of another kind, or a line of
// another kind before a layout's first; with the way to make a track file of it on the
// host the program runs on.
#pragma once

#include "reading/layouts.h"

// The program a file is read by, as the findings name it.
struct track_reader {
  const char *name;            // "trakcsv"
  const char *standard_input;  // the file name that reads standard input: "/dev/stdin", "-"
  unsigned layouts;            // the layouts it reads, a bit for each track_layout
  const char *reads;           // "the fixed-column card layout of HURDAT"
  const char *reads_only;      // said of a layout it does not read
  constexpr bool reads_layout(track_layout l) const { return ((layouts >> l) & 1u) != 0; }
};

inline constexpr track_reader trakcsv_reader{"trakcsv", "/dev/stdin", 1u << LAYOUT_CARDS,
                                             "the fixed-column card layout of HURDAT",
                                             "only the older fixed-column card layout of HURDAT"};
inline constexpr track_reader trakcsv_tidy_reader{"trakcsv-tidy", "-", 1u << LAYOUT_CARDS | 1u << LAYOUT_HURDAT2,
                                                  "the fixed-column card layout of HURDAT and HURDAT2",
                                                  "the card layout of HURDAT and HURDAT2"};

struct file_kind_finding {
  bool found;       // the file is of another kind, or starts with a byte-order mark
  bool track_text;  // its cards can still be read and checked (after a UTF-8 mark)
  // A file in a layout the reader reads, whose reading stops before its first line (a
  // title before it): the stop is told as a line's is.
  bool stops_reading;
  long long line;  // where the finding stands: 0 for the file as a whole
  long long column;
  char message[768];
};

// Looks at the file's first n bytes (as the layer receives them) for the reader that would
// read it; file is its name as the user gave it, for the commands the advice shows.
file_kind_finding check_file_kind(const track_reader &reader, const char *file, const char *bytes, int n);
