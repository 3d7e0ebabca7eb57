// Where the converter's storm loop falls out of step with the cards, as both programs
// decide it: a card read as a kind its shape is not, blank lines read as a header card, a
// last trailer card cut short; and the words each program puts to it.
#pragma once

#include <cstddef>

#include "best/card_layout.h"
#include "reading/cards/card_shape.h"

// Whether the card read as kind may be the card due: a card of another shape is not, nor a
// trailer card with a header card joined to it.
bool card_in_step(card_kind kind, const char *bytes, int length, card_shape shape);

// "storm 2 (ANA, header card at line 6)": name trimmed, empty for none.
void card_storm_label(int storm, const char *name, long long header_line, char *out, std::size_t room);

// The card named as both programs name it: "the header card of storm 3", "daily card 2 of
// storm 2 (ANA, header card at line 6)", "the trailer card of storm 2 (…)"; storm is the
// number of the storm read last, label its card_storm_label.
void card_label(card_kind kind, int k, int storm, const char *label, char *out, std::size_t room);

// Why the card at line, read as kind (daily card k), is not the card due; storm is the
// number of the storm read last, label its card_storm_label, day_count its header's.
void out_of_step_cause(card_kind kind, int k, const char *bytes, int length, long long line, card_shape shape,
                       int storm, const char *label, int day_count, char *out, std::size_t room);

bool only_blanks(const char *bytes, int n);

// Blank lines read as a header card: the card's first line of length bytes (blanks only),
// over lines lines. Worded into out; false where the card is no such thing.
bool blank_header_card(const char *bytes, int length, long long line, long long lines, char *out, std::size_t room);

// The last trailer card, with no line end after it, shorter than its field or than every
// trailer card before it (storms written, the shortest before it). Worded into out.
bool trailer_cut_short(long long storms, int length, int shortest, char *out, std::size_t room);

// The field that a line of that length ends before or inside, named: "the name", or "its
// end" past the card's last field.
void field_cut_by(card_kind kind, int length, char *label, std::size_t room);

// The line after a card's first line of length bytes, in held (n bytes from the card's
// start), where it is a card of its own that the read takes for the rest of its fields:
// its line's length, and its shape worded into what ("a daily card (08/31)"); false where
// it is not, or not held.
bool next_line_card(const char *held, int n, int length, int *next_length, char *what, std::size_t room);

// "the file is cut short, as by a download that did not finish".
extern const char cut_short[];
