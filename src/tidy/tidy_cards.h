// trakcsv-tidy's room for card files, on the converter's own storm loop.
#pragma once

#include "tidy/tidy_source.h"

// The file on the track unit, opened and not yet read, read to its end (true) or to the
// card that cannot be read, which is said (false).
bool tidy_cards(tidy_source &src);
