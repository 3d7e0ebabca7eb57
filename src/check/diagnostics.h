// The checker's output: one diagnostic a line in the form editors and build tools read,
// FILE:LINE:COLUMN: error|warning|note: message, then a one-line summary.
#pragma once

#include <cstddef>

#include "reading/message_text.h"
#include "reading/standard_output.h"

enum severity { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE };

// The archive's documented conventions, counted so that a user can see how often the file
// uses them; each is a note, not a warning.
enum note_kind {
  NOTE_PRESSURE_ZERO,       // a fix with pressure 0: none was recorded
  NOTE_FLAG_D,              // the stage flag D, which the archive's documentation does not name
  NOTE_EAST_LONGITUDE,      // a longitude past 180 degrees west: east of Greenwich
  NOTE_ZERO_COORDINATE,     // one coordinate exactly 0: the fix has no row
  NOTE_EMPTY_LINES_AT_END,  // empty lines after the last card, which end the file normally
  // HURDAT2's conventions.
  NOTE_WIND_UNKNOWN,       // wind -99
  NOTE_PRESSURE_UNKNOWN,   // pressure -999
  NOTE_RADII_UNKNOWN,      // a line whose wind radii are all -999
  NOTE_RADIUS_UNKNOWN,     // a radius of maximum wind of -999, or none on a line of 120 columns
  NOTE_EAST_OF_GREENWICH,  // a longitude E: past 180 degrees for the Central Pacific
  NOTE_NAME_NOT_RIGHT,     // a name not right-aligned in its field
  NOTE_BLANK_LINES,        // empty or blank lines where a header line is due, passed over
  NOTE_OLDER_STATUS,       // an older release's status: TY, ST (counted as HU), ET, PT
  NOTE_KINDS
};

struct diagnostics {
  const char *file;  // the track file as the user named it
  bool print_notes;  // notes are counted always and printed on request
  long long errors;
  long long warnings;
  long long notes[NOTE_KINDS];
  // While the reading is out of step with the cards, warnings and notes are echoes of
  // the card where it went wrong: they are held (counted here, not printed or counted
  // above), and that card's error says how many.
  bool holding;
  long long held;
};

// A diagnostic at a line and column of the file; line 0 for the file as a whole, column 0
// for the line as a whole. The message is printf-style.
[[gnu::format(printf, 5, 6)]] void diagnose(diagnostics &d, long long line, long long column, severity level,
                                            const char *format, ...);
[[gnu::format(printf, 5, 6)]] void note(diagnostics &d, note_kind kind, long long line, long long column,
                                        const char *format, ...);
// Text quoted under the last diagnostic, each of its lines indented by four blanks (as a
// compiler quotes source lines): the fatal report trakcsv would write.
void quote_text(const char *text);
// The summary line; the verdict says what trakcsv does with the file.
void summarize(const diagnostics &d, const char *verdict);
// The exit status: 2 with an error, 1 with warnings only, 0 otherwise.
int check_status(const diagnostics &d);
