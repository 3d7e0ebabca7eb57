// What the command line asks of a run of trakcsv-tidy: the output, the storms chosen, the
// basin of card files; and what the run has written so far.
#pragma once

#include "tidy/storm_choice.h"

enum tidy_output { OUTPUT_FIXES, OUTPUT_STORMS, OUTPUT_GEOJSON, OUTPUT_SVG };

struct tidy_run {
  const char *card_basin;  // the basin of card files: "AL", "EP" or "CP"
  tidy_output output;
  bool points;  // GeoJSON: a Point Feature per fix too
  storm_choice choice;
  long long written;  // rows (fixes or storms) or storms written so far
  bool keep_going;    // HURDAT2: a storm that cannot be read whole left out, the rest written
  bool failed;        // an error read past or a storm left out: the run's status is 2
};
