// The walk over a HURDAT2 file, written once for trakcsv-tidy and the checker: a header
// line, as many data lines as it counts, each read by the layout's formatted read or by its
// fields and its values made; the caller's steps around each storm and each fix. At the
// first line that cannot be taken the walk stops, and tell_hurdat2_stop says why, in the
// words both programs use.
#pragma once

#include "reading/hurdat2/hurdat2_lines.h"
#include "reading/hurdat2/hurdat2_values.h"
#include "reading/positions.h"

// Where the walk is: the line in hand, as read, and the storm it belongs to.
struct hurdat2_walk {
  track_positions positions;  // followed from the file's first byte
  long long line;             // the line in hand, counted by the statements: one line each
  hurdat2_line reading;       // how it read
  hurdat2_header header;      // the storm's header line
  hurdat2_fix fix;            // the data line in hand
  hurdat2_values values;      // its values, where it read
  char id[9];                 // the storm's id, "AL122005"
  long long header_line;      // the line of the storm's header line
  int data_line;              // the data line in hand, from 1; 0 at a header line
};

// Starts a walk at the first byte of the track unit, opened on the file.
void begin_hurdat2_walk(hurdat2_walk &w);

inline bool hurdat2_line_read(const hurdat2_line &l) {
  return l.reading == READ_IN_COLUMNS || l.reading == READ_BY_FIELDS;
}

// The walk: steps.storm_begins(w) after each header line, steps.fix_read(w) after each
// data line whose values a fix can hold, steps.storm_read(w) after a storm's last. Answers
// true at the end of the file where a header line is due, false at a line that cannot be
// taken (w stands at it).
template <typename Steps>
bool hurdat2_loop(hurdat2_walk &w, Steps &steps) {
  for (;;) {
    w.data_line = 0;
    w.reading = read_hurdat2_header_line(w.positions, ++w.line, w.header);
    if (w.reading.reading == READ_AT_END) return true;
    if (!hurdat2_line_read(w.reading)) return false;
    w.header_line = w.line;
    hurdat2_storm_id(w.header.basin, w.header.number, w.header.year, w.id);
    steps.storm_begins(w);
    for (w.data_line = 1; w.data_line <= w.header.lines; ++w.data_line) {
      w.reading = read_hurdat2_fix_line(w.positions, ++w.line, w.fix);
      if (!hurdat2_line_read(w.reading)) return false;
      w.values = hurdat2_values_of(w.fix);
      if (w.values.unreadable != nullptr) return false;
      steps.fix_read(w);
    }
    steps.storm_read(w);
  }
}

// Why the walk stopped: where the message stands (column 0 for the line as a whole) and
// what could not be taken, the sentence that the stop's clause follows.
struct hurdat2_stop {
  long long line;
  long long column;
  char what[1024];
};
void tell_hurdat2_stop(hurdat2_walk &w, hurdat2_stop &out);
