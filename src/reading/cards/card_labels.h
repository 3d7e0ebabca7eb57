// A card's field as the messages of both programs name it.
#pragma once

#include <cstddef>

#include "best/card_layout.h"

// "the latitude of the 0600 fix" for a field of a daily card's slot (0 to 3), "the month"
// for a field outside the slots (slot -1).
void field_label(const card_field &f, int slot, char *out, std::size_t room);
