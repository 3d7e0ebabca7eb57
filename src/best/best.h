// The track converter: the command line, the open of the track file, the storm loop with
// the table written storm by storm, and the close.
#pragma once

#include "best/storms.h"
#include "best/table.h"

// Runs the converter on the command line that set_args kept.
void best();

// The length of the track file's name field: only so many bytes of the path are used.
inline constexpr int TRACK_NAME_LENGTH = 60;
// Opens the track file named by a blank-padded field of TRACK_NAME_LENGTH bytes on unit 3
// (the statement at line 11, with its error branch); false when it cannot be opened.
bool open_track_file(const char *name);
// Closes unit 3 (the statement at line 51); it reports nothing.
void close_track_file();
