// The fields' names in messages, with the hour of a daily card's slot.
#include "reading/cards/card_labels.h"

#include <cstdio>

#include "best/storms.h"

void field_label(const card_field &f, int slot, char *out, std::size_t room) {
  if (slot < 0)
    std::snprintf(out, room, "the %s", f.name);
  else
    std::snprintf(out, room, "the %s of the %04d fix", f.name, slot_hour(slot));
}
