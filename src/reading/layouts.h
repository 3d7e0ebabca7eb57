// The layouts of track files that the programs read, one entry each: how a file's first
// bytes tell it, and how messages name it. The file-kind probe, the checker and
// trakcsv-tidy tell a file's layout by this table alone. A new layout is a room of its
// own (its layout's fields, its reads, the walk over its lines with the steps its readers
// give) and one entry here.
#pragma once

#include <span>

enum track_layout { LAYOUT_CARDS, LAYOUT_HURDAT2 };

struct layout_entry {
  track_layout layout;
  const char *name;     // "the comma-separated HURDAT2 layout"
  const char *example;  // how its first line looks: "\"AL011851, UNNAMED, 14,\""
  // Whether a file's first bytes start as the layout's files do; none for the layout that
  // has no mark of its own (the cards), which a file is read in when no other's starts it.
  bool (*starts)(const char *bytes, int n);
};

// The layouts with a mark first, in the order they are tried; the cards last.
std::span<const layout_entry> track_layouts();
// The layout of a file that starts with these bytes.
const layout_entry &layout_of(const char *bytes, int n);
