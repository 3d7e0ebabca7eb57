// The layouts of track files that the programs read, one entry each: how a file's lines
// tell it, and how messages name it. The file-kind probe, the checker and trakcsv-tidy
// tell a file's layout by this table alone. A new layout is a room of its own (its
// layout's fields, its reads, the walk over its lines with the steps its readers give)
// and one entry here.
#pragma once

#include <span>

enum track_layout { LAYOUT_CARDS, LAYOUT_HURDAT2 };

struct layout_entry {
  track_layout layout;
  const char *name;     // "the comma-separated HURDAT2 layout"
  const char *example;  // how its first line looks: "\"AL011851, UNNAMED, 14,\""
  // Whether a line starts as the layout's first lines do; none for the layout that has no
  // mark of its own (the cards), which a file is read in when no other's starts it.
  bool (*starts)(const char *bytes, int n);
  // How a spreadsheet saved such a first line ("semicolons between the fields"); none
  // where it stands in the layout's own columns.
  const char *(*saved_as)(const char *line, int n);
};

// The layouts with a mark first, in the order they are tried; the cards last.
std::span<const layout_entry> track_layouts();

// What a file's first block tells of it: the layout its body bears, found at the first
// line that bears a layout's mark within the first few lines, and the form its bytes
// arrive in. Byte offsets are from the block's first byte.
struct layout_probe {
  const layout_entry *layout;
  int mark;       // the bytes of a UTF-8 byte-order mark before the text: 0 or 3
  bool cr_alone;  // the lines end in CR alone: the block holds a CR and no LF
  // The line (from 1) whose mark tells the layout, 1 for the cards; and the lines before
  // it: how many are blank, and the first that is not (its line, 0 for none; its offset
  // and length).
  int first_line;
  int blank_before;
  int other_line;
  int other_at;
  int other_length;
  const char *saved_as;  // the layout's saved_as of that line
};
layout_probe probe_layout(const char *bytes, int n);
// The layout of a file whose first block holds these bytes.
const layout_entry &layout_of(const char *bytes, int n);
