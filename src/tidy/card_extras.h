// The storm table's fields from the cards' header and trailer cards that trakcsv does not
// read: each card read again, from its bytes, by the layer with its own format.
#pragma once

#include "tidy/storm_summary.h"

// From the header card's bytes (without its line end): the serial number, the US
// landfall flag and its category; a field that holds no number is missing.
void read_header_extras(const char *card, int n, card_extras &out);
// From the trailer card's bytes: the maximum intensity and the state impacts, trimmed.
void read_trailer_extras(const char *card, int n, card_extras &out);
