// The track unit opened on a file named by its whole path, or on standard input for "-",
// as trakcsv-tidy and the checker of HURDAT2 files open it; and closed. A reader that reads
// a file twice reads what gives its bytes once (standard input, a pipe, a FIFO) from a copy.
#pragma once

#include "reading/layouts.h"

// Opens the track unit; false, with the layer's failure taken, where the file cannot be opened.
bool open_track_path(const char *path);
void close_track_path();

// How an open for a second reading went.
enum track_copy_outcome {
  TRACK_OPENED,      // open, on the file itself or on its copy
  TRACK_NOT_OPENED,  // the layer's failure is taken
  TRACK_NOT_COPIED,  // errno says why
};
// Opens the track unit on the file as open_track_path does, for the first of two readings;
// where a second open would not read the same bytes, copies them into a scratch file
// first and opens the unit on the copy, whose descriptor *copy receives (-1 otherwise).
track_copy_outcome open_track_for_two_readings(const char *path, int *copy);
// The second reading: the unit on the copy, from its start.
bool open_track_copy(int copy);
// The copy let go, after its last reading.
void release_track_copy(int copy);

// The form the file open on the track unit arrives in, as its first block told it, taken
// before anything is read: a byte-order mark passed over, lines that end in CR alone ended
// there. Decided once per file; a file whose lines end in LF is read as ever.
void take_track_form(const layout_probe &p);
