// One run of trakcsv-tidy: each file opened once and read in its own layout on the track
// unit, the chosen storms written as the run's output (their fixes, their storm table,
// their tracks as GeoJSON, or a map); the first line that cannot be read ends the run with
// one message in the checker's form.
#pragma once

#include "tidy/tidy_options.h"

// Reads the files ("-" for standard input) and writes the output: false after the message
// of a file that could not be read.
bool tidy_files(tidy_run &run, char **paths, int count);
