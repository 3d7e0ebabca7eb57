// Lines and columns in the track file, followed in the bytes the record layer hands out
// (after its text-mode rules: a CR before an LF dropped, the data ended at a byte 26), so
// that every position the checker gives is one trakcsv's reading passes through.
#pragma once

#include "io/io.h"

struct text_position {
  long long line;    // from 1
  long long column;  // from 1
};

// The follower of unit 3's descriptor stream. The stream tells it of every buffer before
// refilling it (refill_watch); between card reads it counts the line feeds of what was
// handed out since, one forward pass over the bytes, while the cards take the layer's
// fast roads. It keeps a copy of the current card's first bytes across a refill.
struct track_positions {
  refill_watch watch;  // first: the stream's call comes back through it
  stream *s;
  file_offset scanned;     // the bytes before this offset have been counted
  long long line;          // the line of the byte at scanned
  file_offset line_start;  // the offset of that line's first byte
  // The card being read: where it began, and that position.
  file_offset card_start;
  text_position card_position;
  file_offset card_line_start;
  // The card's bytes from a buffer since refilled.
  char carry[256];
  file_offset carry_at;
  int carry_n;
};

// Starts following the stream from its first byte.
void follow_stream(track_positions &t, stream *s);
// The number of bytes handed out so far.
file_offset handed_out(track_positions &t);
// Marks the start of a card read at the current offset and answers its position.
text_position begin_card(track_positions &t);
// Marks the start of a read at the current offset that the caller knows to be the start
// of the given line (a layout of one line per statement): nothing is counted.
text_position begin_line(track_positions &t, long long line);
// The position of an offset at or after the current card's start.
text_position position_of(track_positions &t, file_offset offset);
// Copies the bytes from an offset at or after the current card's start into out, up to n
// and as far as they are still held; answers how many.
int bytes_at(const track_positions &t, file_offset from, int n, char *out);

// The bytes from the current card's start to the end of the stream's buffer, in place, and
// how many (*n); none when the card began in a buffer since refilled.
const char *card_bytes_in_place(const track_positions &t, int *n);

// The field of the card in progress that a read failed in, of width bytes at most: the
// last one taken, which ends where the layer stands, or before the line feed that cut it
// short. Copies its bytes into out (up to n, as far as held), answers how many, and
// sets *at to its position.
int failed_field(track_positions &t, int width, char *out, int n, text_position *at);
