// The check of one track file: opened once, its layout told from its first bytes, and
// walked as the program that reads that layout walks it.
#pragma once

#include "check/diagnostics.h"

// Checks the file named by path ("-" for standard input): a card file as trakcsv reads it,
// a HURDAT2 file as trakcsv-tidy reads it.
void check_track_file(diagnostics &d, const char *path);
