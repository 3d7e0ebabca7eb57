// trakcsv-tidy's room for HURDAT2 files, on the reading floor's HURDAT2 walk.
#pragma once

#include "tidy/tidy_source.h"

// The file on the track unit, opened and not yet read, read to its end (true) or to the
// line that cannot be read, which is said (false).
bool tidy_hurdat2(tidy_source &src);
