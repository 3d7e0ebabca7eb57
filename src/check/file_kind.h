// What kind of file the track file is, told from its first bytes before any card: a
// compressed archive, text with a byte-order mark or in UTF-16, binary bytes, the
// comma-separated HURDAT2 layout, or lines that end in CR alone; with the way to make a
// track file of it on the platform the checker runs on.
#pragma once

struct file_kind_finding {
  bool found;       // the file is of another kind, or starts with a byte-order mark
  bool track_text;  // its cards can still be read and checked (after a UTF-8 mark)
  long long line;   // where the finding stands: 0 for the file as a whole
  long long column;
  char message[768];
};

// Whether the bytes start as a HURDAT2 file does: a basin and storm code such as AL011851,
// then a comma (the name and the number of data lines follow, comma-separated).
bool hurdat2_first_line(const char *bytes, int n);

// Looks at the file's first n bytes (as the layer receives them); program is the one that
// would read it ("trakcsv", "trakcsv-tidy"), file its name as the user gave it, for the
// commands the advice shows.
file_kind_finding check_file_kind(const char *program, const char *file, const char *bytes, int n);
