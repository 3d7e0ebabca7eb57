// Where trakcsv's reading falls out of step with the cards: the first card read as a kind
// it is not (a header card read as a trailer card, a daily card as a header card, blank
// lines as a storm of zeros), and what follows from it until the reading is back in step
// at a header card, the file ends or trakcsv stops. The findings on the cards in between
// are echoes of the first: they are counted and left out, and one error says what is lost
// and what trakcsv writes instead.
#pragma once

#include "best/card_layout.h"
#include "check/diagnostics.h"
#include "check/plausibility.h"

struct misreading {
  bool active;
  text_position at;         // the first wrong card
  long long first_phantom;  // storms numbered from here on were made by the misreading
  char cause[768];          // what that card is, what it is read as, and why
  long long cards;          // the cards read after it
  long long last_line;      // the line of the last of them
  long long phantom_storms;
  long long phantom_rows;
  long long lost_storms;
  long long lost_fixes;
  char lost_name[16];  // the first lost storm's name
  bool makes_storm;    // the first wrong card was read as a header card
};

// Starts a misreading at a card, with its cause, where none goes on; makes_storm where the
// card is read as a header card. Findings are held from here on.
void begin_misreading(misreading &m, plausibility &p, text_position at, const char *cause, bool makes_storm);
// Each card as read: the start of a misreading where it is not the card due, its share
// of what is lost while one goes on, and the end of one at a header card read as such.
void follow_card(misreading &m, plausibility &p, card_kind kind, int k, const card_view &card);
// A line that a card read took for the rest of the card before it: a card lost.
void lose_line(misreading &m, const char *bytes, int length);
// A storm written, with its rows.
void follow_storm(misreading &m, const plausibility &p, long long rows);
// Ends a misreading with the error that says it all; ending continues the sentence ("; then
// the file ends"), or is empty where the reading is back in step. The line and column
// locate the error where they are not 0.
void end_misreading(misreading &m, plausibility &p, const char *ending, long long line = 0, long long column = 0);
