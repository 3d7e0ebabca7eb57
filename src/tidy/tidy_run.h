// One run of trakcsv-tidy: each file read in its own layout on the track unit, the chosen
// storms written as the run's output (their fixes, their storm table, their tracks as
// GeoJSON, or a map); the first line that cannot be read ends the run with one message in
// the checker's form.
#pragma once

#include "tidy/storm_choice.h"

enum tidy_output { OUTPUT_FIXES, OUTPUT_STORMS, OUTPUT_GEOJSON, OUTPUT_SVG };

struct tidy_run {
  const char *card_basin;  // the basin of card files: "AL", "EP" or "CP"
  tidy_output output;
  bool points;  // GeoJSON: a Point Feature per fix too
  storm_choice choice;
  long long written;  // rows (fixes or storms) or storms written so far
};

// Reads the files ("-" for standard input) and writes the output: false after the message
// of a file that could not be read.
bool tidy_files(tidy_run &run, char **paths, int count);
