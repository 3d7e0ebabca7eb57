// The checker's road through a HURDAT2 file: trakcsv-tidy's reading of its lines, the same
// functions on the same record layer, each line's findings, and where trakcsv-tidy stops.
#pragma once

#include "check/diagnostics.h"

// Checks the file named by path when it is a HURDAT2 file, as trakcsv-tidy reads it, and
// answers true; answers false, having said nothing, for a file that does not start as one.
bool check_hurdat2_file(diagnostics &d, const char *path);
