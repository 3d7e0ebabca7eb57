// The checker's steps on the HURDAT2 walk, the walk trakcsv-tidy takes: each line's
// findings, and where trakcsv-tidy stops, told as it tells it.
#pragma once

#include "check/diagnostics.h"
#include "reading/layouts.h"

// Checks the HURDAT2 file on the track unit, opened and not yet read, as trakcsv-tidy
// reads it, in the form its first block told (probe); the diagnostics go to standard
// output as they are found, the summary last.
void check_hurdat2_file(diagnostics &d, const layout_probe &probe);
