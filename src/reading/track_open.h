// The track unit opened on a file named by its whole path, or on standard input for "-",
// as trakcsv-tidy and the checker of HURDAT2 files open it; and closed.
#pragma once

// Opens the track unit; false, with the layer's failure taken, where the file cannot be opened.
bool open_track_path(const char *path);
void close_track_path();
