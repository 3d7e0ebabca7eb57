// What trakcsv accepts but a card probably did not mean: numbers written in a way the
// field reading takes differently, values that cannot be, moves too large for six hours,
// storms out of order, names that are not ASCII; the archive's conventions as notes.
#pragma once

#include "best/card_layout.h"
#include "best/storms.h"
#include "check/diagnostics.h"
#include "reading/cards/card_labels.h"
#include "reading/hurdat2/hurdat2_values.h"
#include "reading/positions.h"

// A card as read: its first line's bytes (without the line feed) and where it starts.
struct card_view {
  const char *bytes;
  int length;  // the first line's length, or as much of it as is held
  text_position start;
  bool blank;  // read from blank or empty lines only: a card of zeros, not worth checking field by field
};

// What the checks remember across cards and storms; no memory grows with the file.
struct plausibility {
  diagnostics *d;
  // The storm being read.
  text_position header_at;
  int storm;  // its number in the file, from 1
  char name[11];
  int day_count;
  int last_month, last_day;  // the date of the last daily card, 0 before the first
  // The season: its year and the header line of each storm number used in it.
  bool in_season;
  int season;
  long long number_lines[110];  // storm numbers -9 to 100; 0 where unused
};

void begin_checks(plausibility &p, diagnostics &d);
// The current storm in a diagnostic: "storm 3 (GUSTAV, header card at line 4)".
void storm_label(const plausibility &p, char *out, std::size_t room);

void check_header_card(plausibility &p, const StormHeader &header, const card_view &card);
void check_daily_card(plausibility &p, const StormHeader &header, const ObservationTable &table, int k,
                      const card_view &card);

// The largest move between two fixes six hours apart that is taken as real, in kilometres.
inline constexpr double MOVE_LIMIT_KM = 1000.0;
// The great-circle distance between two positions in degrees (north, west), in kilometres.
double distance_km(double lat1, double lon1, double lat2, double lon2);

// The UTF-8 of a name's bytes, for the checks of both layouts: its first byte outside
// ASCII (width where there is none), and the first byte that is not UTF-8 (length 0) or
// the lead of a letter the field's end cuts (its length and code point); at -1 for none.
struct name_utf8 {
  int first;
  int at;
  int length;
  unsigned code;
};
// bytes holds the field's width bytes, then 3 more: those after it on the line, -1 past it.
name_utf8 scan_name_utf8(const int *bytes, int width);
// "a byte that is not UTF-8 (C9, the letter U+00C9 in Windows-1252)": how both layouts'
// checks name it, by the letter trakcsv-tidy writes for it.
void tell_not_utf8(int byte, char *out, std::size_t room);
// What trakcsv-tidy writes for that byte: "trakcsv-tidy writes that letter, in UTF-8".
const char *tidy_not_utf8(int byte);
