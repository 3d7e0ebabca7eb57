// The card reader of the checker: the converter's own storm loop and card reads on the
// track file, with every branch, so that a failure comes back with its outcome; the
// checks on each card; what trakcsv will write and how it will end.
#pragma once

#include "check/diagnostics.h"

// Checks the card file on the track unit, opened by trakcsv's own open and not yet read, as
// trakcsv reads it; the diagnostics go to standard output as they are found, the summary
// last.
void check_card_file(diagnostics &d);
