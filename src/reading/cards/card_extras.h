// The storm table's fields from the cards' header and trailer cards that trakcsv does not
// read: each card read again, from its bytes, by the layer with its own format.
#pragma once

#include <cstdint>

// A number field that the card does not hold.
inline constexpr std::int32_t CARD_EXTRA_MISSING = INT32_MIN;

// The text fields that the cards' header and trailer cards add, beyond trakcsv's fields.
inline constexpr int US_IMPACTS_ROOM = 80;
struct card_extras {
  std::int32_t serial_number;        // SNBR; CARD_EXTRA_MISSING where the card has none
  std::int32_t us_hit;               // XING: 1 for a storm that made landfall in the US
  std::int32_t us_category;          // SSS: its highest Saffir-Simpson category there
  char max_intensity[3];             // the trailer's HR, TS or SS, as written
  char us_impacts[US_IMPACTS_ROOM];  // the trailer's state impacts, trimmed: "CFL4 BFL3 LA3"
};

// From the header card's bytes (without its line end): the serial number, the US
// landfall flag and its category; a field that holds no number is missing.
void read_header_extras(const char *card, int n, card_extras &out);
// From the trailer card's bytes: the maximum intensity and the state impacts, trimmed.
void read_trailer_extras(const char *card, int n, card_extras &out);
