// The card reader of the checker: the converter's own open, storm loop and card reads on
// the track file, with every branch, so that a failure comes back with its outcome; the
// checks on each card; what trakcsv will write and how it will end.
#pragma once

#include "check/diagnostics.h"

// Checks the track file named by path as trakcsv would read it; the diagnostics go to
// standard output as they are found, the summary last.
void check_track_file(diagnostics &d, const char *path);
