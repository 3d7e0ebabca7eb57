// The walk over a HURDAT2 file, written once for trakcsv-tidy and the checker: a header
// line, as many data lines as it counts, each read by the layout's formatted read or by its
// fields and its values made; the caller's steps around each storm and each fix. At the
// first line that cannot be taken the walk stops, and tell_hurdat2_stop says why, in the
// words both programs use.
#pragma once

#include <cstddef>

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
  // What the file has shown so far.
  bool wide;                   // data lines of 125 columns: one of 120 is cut
  bool skipping;               // after a stop, lines up to the next header line
  long long blank_lines;       // empty or blank lines where a header line was due
  long long first_blank_line;  // the first of them
  // Errors the walk reads past, which end both programs with a failure: the storm's id
  // used by an earlier storm of its season (that storm's header line, 0 for none), a fix
  // whose time cannot be.
  long long id_first_line;
  bool time_can_be;                // of the fix in hand
  int numbers_year;                // the season of the storm numbers below
  long long number_lines[3][100];  // the header line of each storm number, by basin AL, EP, CP
};

// Starts a walk at the first byte of the track unit, opened on the file.
void begin_hurdat2_walk(hurdat2_walk &w);
// The storm whose header line was just read: its id, and whether an earlier storm had it.
void take_hurdat2_header(hurdat2_walk &w);

inline bool hurdat2_line_read(const hurdat2_line &l) {
  return l.reading == READ_IN_COLUMNS || l.reading == READ_BY_FIELDS;
}

// The walk: steps.storm_begins(w) after each header line, steps.fix_read(w) after each
// data line whose values a fix can hold, steps.storm_read(w) after a storm's last. At a
// line that cannot be taken (w stands at it) steps.stopped(w) says whether to go on: the
// walk then leaves out the storm and goes on at the next line shaped as a header line (the
// line in hand, where a header line came where a data line was due). Empty or blank lines
// where a header line is due are passed over. Answers true at the end of the file where a
// header line is due, with nothing left out; false otherwise.
template <typename Steps>
bool hurdat2_loop(hurdat2_walk &w, Steps &steps) {
  bool whole = true;
  bool again = false;  // the line in hand is read again as a header line
  for (;;) {
    w.data_line = 0;
    if (again)
      w.reading = read_hurdat2_header_again(w.positions, w.header);
    else
      w.reading = read_hurdat2_header_line(w.positions, ++w.line, w.header);
    again = false;
    if (w.reading.reading == READ_AT_END) return whole;
    if (w.reading.reading == READ_BLANK) {
      if (!w.skipping && w.blank_lines++ == 0) w.first_blank_line = w.line;
      if (w.reading.file_ended) return whole;
      continue;
    }
    if (!hurdat2_line_read(w.reading)) {
      if (!w.skipping) {
        whole = false;
        if (!steps.stopped(w)) return false;
        w.skipping = true;
      }
      if (w.reading.file_ended) return false;
      continue;
    }
    w.skipping = false;
    take_hurdat2_header(w);
    steps.storm_begins(w);
    for (w.data_line = 1; w.data_line <= w.header.lines; ++w.data_line) {
      // Wide: the file's storms before, or the line before in this one.
      w.reading = read_hurdat2_fix_line(w.positions, ++w.line, w.fix, w.wide || w.reading.length >= HURDAT2_WIDE_LINE);
      if (hurdat2_line_read(w.reading)) {
        w.values = hurdat2_values_of(w.fix);
        if (w.values.unreadable == nullptr) {
          if (hurdat2_time_usual(w.fix)) [[likely]] {
            steps.fix_read(w);
          } else {
            w.time_can_be = hurdat2_time_by_calendar(w.fix);
            steps.fix_read(w);
            w.time_can_be = true;
          }
          continue;
        }
      }
      whole = false;
      if (!steps.stopped(w) || w.reading.file_ended) return false;
      again = hurdat2_line_of_other_kind(w.positions, false) != nullptr;
      w.skipping = true;  // the line in hand is told already, whatever it reads as
      break;
    }
    if (w.data_line > w.header.lines) {
      w.wide = w.wide || w.reading.length >= HURDAT2_WIDE_LINE;
      steps.storm_read(w);
    }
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
// What a walk that goes on leaves out at its stop: "storm EP011949 (header line 1)", or
// "line 7 and the lines after it up to the next header line".
void tell_left_out(const hurdat2_walk &w, char *out, std::size_t room);

// The errors read past, in the words of both programs: the id used twice, at the header
// line's column 1; the time that cannot be, at the column answered.
void tell_repeated_id(const hurdat2_walk &w, char *out, std::size_t room);
long long tell_impossible_time(const hurdat2_walk &w, char *out, std::size_t room);
