// The checks on HURDAT2 lines that trakcsv-tidy reads: each says what trakcsv-tidy made of
// the field, so that the user can tell whether the file meant it.
#include "check/hurdat2_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "check/plausibility.h"

namespace {

// The leading blank belongs to the set, so a line without a record identifier passes. The text
// given to tell_codes in end_hurdat2_checks spells the same set out by hand, and the two must
// change together.
constexpr std::string_view documented_records = " CGILPRSTW";

// The column of a field on a line read in its columns; the line as a whole (0) for a line
// read by its fields, whose columns are its own.
long long column_of(const hurdat2_line &reading, int item, const card_field *fields) {
  // Items count from 1 and the table from 0, so item must be at least 1.
  return reading.reading == READ_BY_FIELDS ? 0 : fields[item - 1].column;
}
long long fix_column(const hurdat2_line &reading, int item) { return column_of(reading, item, hurdat2_fix_fields); }

// Days from 0000-03-01, for the minutes between two fixes.
std::int64_t days_from_civil(int year, int month, int day) {
  // The year is taken to begin in March, which puts the leap day at its end: January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Division in C++ rounds toward zero, so a negative year is shifted by 399 first to round down:
  // year -1 gives -400 / 400, era -1, and yoe stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int yoe = year - static_cast<int>(era * 400);
  // Counted from March as month 0, (153 * m + 2) / 5 is the number of days before month m. For 1
  // June, m is 3 and (459 + 2) / 5 is 92, the days of March, April and May.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// The fix's time in minutes from the calendar's start.
std::int64_t minutes_of(const hurdat2_fix &f) {
  // The date must be one that can be: both callers ask time_can_be first. Only differences of this
  // count are used, so where it starts does not matter.
  return days_from_civil(f.year, f.month, f.day) * 1440 + std::int64_t{f.hour} * 60 + f.minute;
}

// Both bytes are compared, so a code of one letter must come with a zero second byte, as
// check_hurdat2_fix gives it for record identifiers.
void count_code(odd_code (&codes)[32], int &kinds, const char code[2], long long line) {
  for (int i = 0; i < kinds; ++i) {
    if (codes[i].code[0] == code[0] && codes[i].code[1] == code[1]) {
      ++codes[i].count;
      return;
    }
  }
  // Once all 32 places are taken, a further new code is not counted, while those already held go
  // on counting.
  if (kinds < static_cast<int>(std::size(codes))) codes[kinds++] = {{code[0], code[1]}, line, 1};
}

void tally_reading(hurdat2_checks &c, const hurdat2_line &reading, long long line) {
  // The && keeps the count from rising on other lines, and the value before the increment is 0
  // just once, which fixes the first line.
  if (reading.reading == READ_BY_FIELDS && c.by_fields++ == 0) c.by_fields_first = line;
  if (reading.commas_moved && c.commas_moved++ == 0) c.commas_moved_first = line;
}

// The two bytes carry no terminating zero, hence the explicit length. The caller uses only whether
// the result is negative.
int basin_index(const char basin[2]) {
  constexpr std::string_view basins[] = {"AL", "EP", "CP"};
  for (int i = 0; i < 3; ++i)
    if (basins[i] == std::string_view(basin, 2)) return i;
  return -1;
}

// The fix's time as trakcsv-tidy writes it, for a diagnostic.
struct time_text {
  char text[64];
  // Built as a temporary within a diagnose call, it lives until that call ends, so its text can be
  // passed as a pointer.
  explicit time_text(const hurdat2_fix &f) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", f.year, f.month, f.day, f.hour, f.minute);
  }
};

void check_time(hurdat2_checks &c, const hurdat2_walk &w) {
  const hurdat2_fix &f = w.fix;
  const long long line = w.line;
  const hurdat2_line &reading = w.reading;
  // A date that cannot be has no usable minutes, so the season, order and gap checks are left out
  // for it. The number tell_impossible_time returns is used as the item whose column is told.
  if (!w.time_can_be) {
    static char what[512];
    const long long item = tell_impossible_time(w, what, sizeof what);
    diagnose(*c.d, line, fix_column(reading, static_cast<int>(item)), SEVERITY_ERROR, "%s", what);
    return;
  }
  // A storm may run into the next January: with season 2005, a first fix in 2006 is told, but a
  // later one in 2006 passes and one in 2007 is told.
  if (!c.has_fix && f.year != c.season)
    diagnose(*c.d, line, fix_column(reading, 1), SEVERITY_WARNING,
             "the first fix of %s is in %d, not in the season %d of its id and header line", c.id, f.year, c.season);
  else if (f.year != c.season && f.year != c.season + 1)
    diagnose(*c.d, line, fix_column(reading, 1), SEVERITY_WARNING,
             "the fix of %s is in %d, more than a year after its season %d", c.id, f.year, c.season);
  const std::int64_t minutes = minutes_of(f);
  // Without an earlier fix c.minutes means nothing, so both branches ask has_fix. A gap of exactly
  // 24 hours (1440 minutes) passes; one of 1470 minutes is told as 24 hours and some minutes.
  if (c.has_fix && minutes <= c.minutes)
    diagnose(*c.d, line, fix_column(reading, 1), SEVERITY_WARNING,
             "the fix of %s at %s is %s the fix on the line before it: a storm's times increase", c.id,
             time_text(f).text, minutes == c.minutes ? "at the same time as" : "before");
  else if (const std::int64_t gap = minutes - c.minutes; c.has_fix && gap > std::int64_t{HURDAT2_GAP_LIMIT_HOURS} * 60)
    diagnose(*c.d, line, fix_column(reading, 1), SEVERITY_WARNING,
             "the fix of %s at %s is %lld hours%s after the fix on the line before it, where the published files "
             "have 6 hours at most: a date is probably mistyped, and trakcsv-tidy writes it as it is",
             c.id, time_text(f).text, static_cast<long long>(gap / 60), gap % 60 != 0 ? " and some minutes" : "");
}

// Must run before check_hurdat2_fix stores this fix, because c still has to hold the position and
// time of the one before.
void check_position(hurdat2_checks &c, const hurdat2_fix &f, const hurdat2_values &v, long long line,
                    const hurdat2_line &reading, std::int64_t minutes) {
  // Values are in tenths of a degree: 900 is the pole itself and passes, 901 is told.
  if (v.latitude > 900 || v.latitude < -900)
    diagnose(*c.d, line, fix_column(reading, 8), SEVERITY_WARNING,
             "the latitude of the fix of %s is %d.%d degrees, beyond a pole: trakcsv-tidy writes it as it is", c.id,
             f.latitude_degrees, f.latitude_tenths);
  if (v.longitude > 1800 || v.longitude < -1800)
    diagnose(*c.d, line, fix_column(reading, 12), SEVERITY_WARNING,
             "the longitude of the fix of %s is %d.%d degrees %c, past 180: trakcsv-tidy writes it as the longitude "
             "it stands for, between -180 and 180",
             c.id, f.longitude_degrees, f.longitude_tenths, f.longitude_hemisphere);
  if (f.longitude_hemisphere == 'E')
    note(*c.d, NOTE_EAST_OF_GREENWICH, line, fix_column(reading, 15), "a longitude east");
  // Asking for a later time keeps hours above zero for the division. It also leaves out a fix
  // whose time cannot be, for which the caller passes c.minutes itself.
  if (c.has_fix && minutes > c.minutes) {
    const double km = distance_km(c.latitude / 10.0, c.longitude / 10.0, v.latitude / 10.0, v.longitude / 10.0);
    const double hours = static_cast<double>(minutes - c.minutes) / 60;
    // Over 6 hours the limit comes to 960 km: a move of 960 km passes, one of 1000 km makes about
    // 167 km/h and is told.
    if (km / hours > HURDAT2_SPEED_LIMIT_KMH)
      diagnose(*c.d, line, fix_column(reading, 8), SEVERITY_WARNING,
               "the fix of %s is %.0f km from the fix on the line before it, %.1f hours earlier: %.0f km/h, faster "
               "than any storm of the published files moves (%.0f km/h at most); a position is probably mistyped",
               c.id, km, hours, km / hours, HURDAT2_SPEED_LIMIT_KMH);
  }
}

void check_measures(hurdat2_checks &c, const hurdat2_fix &f, const hurdat2_values &v, long long line,
                    const hurdat2_line &reading) {
  // The unknown value is negative, so it has to be tested before the range. The branches exclude
  // each other: a wind of 252 kt is told as out of range, not also as no multiple of 5.
  if (f.wind == -99)
    note(*c.d, NOTE_WIND_UNKNOWN, line, fix_column(reading, 16), "wind -99: unknown, an empty field");
  else if (f.wind < 0 || f.wind > 250)
    diagnose(*c.d, line, fix_column(reading, 16), SEVERITY_WARNING,
             "the wind of the fix of %s is %d kt, which cannot be (-99 is unknown): trakcsv-tidy writes it as it is",
             c.id, f.wind);
  else if (f.wind % 5 != 0)
    diagnose(*c.d, line, fix_column(reading, 16), SEVERITY_WARNING,
             "the wind of the fix of %s is %d kt, not a multiple of 5 as the layout's winds are", c.id, f.wind);
  // Both -999 and 0 lie below 850 and would be told as out of range if the range were tested
  // first.
  if (f.pressure == -999)
    note(*c.d, NOTE_PRESSURE_UNKNOWN, line, fix_column(reading, 17), "pressure -999: unknown, an empty field");
  else if (f.pressure == 0)
    diagnose(*c.d, line, fix_column(reading, 17), SEVERITY_WARNING,
             "the pressure of the fix of %s is 0, the card layout's unknown; HURDAT2's is -999, and trakcsv-tidy "
             "writes an empty field for either",
             c.id);
  else if (f.pressure < 850 || f.pressure > 1050)
    diagnose(*c.d, line, fix_column(reading, 17), SEVERITY_WARNING,
             "the pressure of the fix of %s is %d mb, out of any storm's range: trakcsv-tidy writes it as it is", c.id,
             f.pressure);
  // One known radius is enough to clear this, so the note stands only for a fix with no radius at
  // all.
  bool all_unknown = true;
  for (int i = 0; i < HURDAT2_RADII; ++i) {
    all_unknown = all_unknown && f.radii[i] == -999;
    // The item 18 + i counts from 1 and the table index 17 + i from 0; both mean the same field.
    if (f.radii[i] < 0 && f.radii[i] != -999)
      diagnose(*c.d, line, fix_column(reading, 18 + i), SEVERITY_WARNING,
               "the %s of the fix of %s is %d, which cannot be (-999 is unknown): trakcsv-tidy writes it as it is",
               hurdat2_fix_fields[17 + i].name, c.id, f.radii[i]);
  }
  if (all_unknown) note(*c.d, NOTE_RADII_UNKNOWN, line, fix_column(reading, 18), "wind radii -999: unknown");
  constexpr const char *quadrants[] = {"NE", "SE", "SW", "NW"};
  for (int q = 0; q < 4; ++q) {
    // The radii lie in three groups of four, for 34, 50 and 64 kt, each in the order of quadrants:
    // for SW, q is 2 and the indices are 2, 6 and 10.
    const std::int32_t r34 = f.radii[q], r50 = f.radii[4 + q], r64 = f.radii[8 + q];
    // Unknown radii are negative and take no part. The third comparison is needed when the middle
    // one is unknown: 60, -999 and 90 are told through it alone. Equal radii pass.
    if ((r50 >= 0 && r34 >= 0 && r50 > r34) || (r64 >= 0 && r50 >= 0 && r64 > r50) ||
        (r64 >= 0 && r34 >= 0 && r64 > r34))
      diagnose(*c.d, line, fix_column(reading, 18 + q), SEVERITY_WARNING,
               "the wind radii of the fix of %s in the %s quadrant are %d, %d and %d nmi for 34, 50 and 64 kt: a "
               "stronger wind reaches no farther than a weaker one",
               c.id, quadrants[q], r34, r50, r64);
  }
  // Unknown comes in two values, and -999 must be caught here before the test for negative ones.
  if (v.max_wind_radius == HURDAT2_NO_RADIUS || v.max_wind_radius == -999)
    note(*c.d, NOTE_RADIUS_UNKNOWN, line, fix_column(reading, 30), "radius of maximum wind unknown");
  else if (v.max_wind_radius < 0)
    diagnose(*c.d, line, fix_column(reading, 30), SEVERITY_WARNING,
             "the radius of maximum wind of the fix of %s is %d, which cannot be (-999 is unknown): trakcsv-tidy "
             "writes it as it is",
             c.id, v.max_wind_radius);
}

// Gives one warning for each kind of code, at the line where it was first seen. The reading of
// that line is no longer at hand, so the caller passes a fixed column; counted is a clause put at
// the end of the message.
void tell_codes(hurdat2_checks &c, const odd_code *codes, int kinds, const char *what, const char *documented,
                int column, const char *counted) {
  for (int i = 0; i < kinds; ++i) {
    char quoted[16];
    // A zero second byte marks a code of one letter, which is quoted without it.
    quote_bytes(codes[i].code, codes[i].code[1] == '\0' ? 1 : 2, quoted, sizeof quoted);
    diagnose(*c.d, codes[i].first_line, column, SEVERITY_WARNING,
             "the %s %s is outside the documented set (%s), on %lld line%s from here: trakcsv-tidy writes it as it "
             "is%s",
             what, quoted, documented, codes[i].count, plural(codes[i].count), counted);
  }
}

// The name's bytes that are no text, each told where it stands with what trakcsv-tidy
// makes of it: a control byte (a tab) it takes for a blank, a byte that is not UTF-8 it
// writes as its Windows-1252 letter. Made once per storm; nearly every name is plain.
void check_name_bytes(hurdat2_checks &c, const hurdat2_header &h, const char *id, long long line,
                      const hurdat2_line &reading) {
  constexpr int width = sizeof h.name;
  // Plain char may be signed; without the cast a byte from 0x80 up could be negative and count as
  // a control byte below 0x20.
  const auto byte = [&h](int i) { return static_cast<unsigned char>(h.name[i]); };
  int control = -1;
  bool upper = false;
  for (int i = 0; i < width; ++i) {
    // Only the first control byte is kept: the name gets one warning for them, however many it
    // holds.
    if (control < 0 && (byte(i) < 0x20 || byte(i) == 0x7F)) control = i;
    upper = upper || byte(i) >= 0x80;
  }
  if (control < 0 && !upper) return;
  int lead = 0;  // the blanks before the name, right-aligned in its field
  while (lead < width && h.name[lead] == ' ') ++lead;
  // The column of the name's byte i: in the layout's, or, on a line read by its fields,
  // where the name's field stands after its blanks (the name is right-aligned in h.name).
  const auto column = [&](int i) -> long long {
    // In the layout's columns the offset in h.name is also the offset on the line, blanks
    // included.
    if (reading.reading != READ_BY_FIELDS) return hurdat2_header_fields[3].column + i;
    char bytes[256];
    // With no positions n is 0, the search for a comma finds nothing, and the column falls back to
    // 0, the line as a whole.
    const int n = c.positions != nullptr ? bytes_at(*c.positions, c.positions->card_start, sizeof bytes, bytes) : 0;
    const char *comma = static_cast<const char *>(std::memchr(bytes, ',', static_cast<std::size_t>(n)));
    if (comma == nullptr) return 0;
    int at = static_cast<int>(comma - bytes) + 1;
    while (at < n && bytes[at] == ' ') ++at;
    // The name is the second field. In "AL011851,   UNNAMED" the comma is at offset 8 and the U at
    // 12; for the name's first byte i equals lead, which gives column 13.
    return at + (i - lead) + 1;
  };
  char name[96];
  quote_bytes(h.name + lead, width - lead, name, sizeof name);
  if (control >= 0) {
    // The name as trakcsv-tidy writes it: without the blanks and control bytes around it,
    // each control byte within it a blank.
    char written[width];
    // The name is the half-open range from first to last. If it holds nothing but blanks and
    // control bytes, the two meet and the text is empty.
    int first = 0, last = width;
    while (first < last && (byte(first) <= 0x20 || byte(first) == 0x7F)) ++first;
    while (last > first && (byte(last - 1) <= 0x20 || byte(last - 1) == 0x7F)) --last;
    for (int i = first; i < last; ++i) written[i - first] = byte(i) < 0x20 || byte(i) == 0x7F ? ' ' : h.name[i];
    char quoted[96];
    quote_bytes(written, last - first, quoted, sizeof quoted);
    char what[32];
    if (byte(control) == '\t')
      std::snprintf(what, sizeof what, "a tab (09)");
    else
      std::snprintf(what, sizeof what, "the control byte %02X", byte(control));
    diagnose(*c.d, line, column(control), SEVERITY_WARNING,
             "the name %s of %s holds %s here: trakcsv-tidy takes a control byte for a blank, and writes the name "
             "as %s",
             name, id, what, quoted);
  }
  // The bytes are held as int so that -1, which no byte equals, can mark the end. A UTF-8 sequence
  // has four bytes at most, so three such places leave room to look past the last byte of the
  // name.
  int bytes[width + 3];
  for (int i = 0; i < width + 3; ++i) bytes[i] = i < width ? byte(i) : -1;
  const name_utf8 scan = scan_name_utf8(bytes, width);
  // A name can get this warning besides the one on control bytes. Only the one place the scan
  // reports is told.
  if (scan.at >= 0) {
    char what[128];
    tell_not_utf8(bytes[scan.at], what, sizeof what);
    diagnose(*c.d, line, column(scan.at), SEVERITY_WARNING, "the name %s of %s holds %s: %s", name, id, what,
             tidy_not_utf8(bytes[scan.at]));
  }
}

}  // namespace

void begin_hurdat2_checks(hurdat2_checks &c, diagnostics &d) {
  // This clears positions too, so the caller must set them after this call, as check_hurdat2_file
  // does.
  c = hurdat2_checks{};
  c.d = &d;
}

void check_hurdat2_header(hurdat2_checks &c, const hurdat2_walk &w) {
  const hurdat2_header &h = w.header;
  const char *id = w.id;
  const long long line = w.line;
  const hurdat2_line &reading = w.reading;
  tally_reading(c, reading, line);
  // Copies all 9 bytes, so w.id must be at least that long, its terminating zero included: c.id is
  // printed as a string.
  std::memcpy(c.id, id, sizeof c.id);
  c.header_line = line;
  c.season = h.year;
  // The time and position of the storm before stay in c, and this flag alone keeps them from being
  // compared with the new storm's first fix.
  c.has_fix = false;
  const auto column = [&](int item) { return column_of(reading, item, hurdat2_header_fields); };
  const int basin = basin_index(h.basin);
  if (basin < 0) {
    char quoted[16];
    quote_bytes(h.basin, 2, quoted, sizeof quoted);
    diagnose(*c.d, line, column(1), SEVERITY_WARNING,
             "the basin of %s is %s, none of AL, EP and CP: trakcsv-tidy writes it in the id as it is", id, quoted);
  }
  check_name_bytes(c, h, id, line, reading);
  std::string_view name(h.name, sizeof h.name);
  // A blank name also ends in a blank, so it is tested first and gets the warning alone. Alignment
  // is judged only in the layout's columns.
  if (name.find_first_not_of(' ') == std::string_view::npos)
    diagnose(*c.d, line, column(4), SEVERITY_WARNING, "the name of %s is blank: trakcsv-tidy writes an empty name", id);
  else if (reading.reading != READ_BY_FIELDS && name.back() == ' ')
    note(*c.d, NOTE_NAME_NOT_RIGHT, line, column(4), "the name of %s is not right-aligned", id);
  if (h.lines <= 0)
    diagnose(*c.d, line, column(5), SEVERITY_WARNING,
             "the header line of %s counts %d data lines: the storm has no rows, and the next line is read as a "
             "header line",
             id, h.lines);
  // An id_first_line of 0 means the id has not been used before.
  if (w.id_first_line != 0) {
    static char what[512];
    tell_repeated_id(w, what, sizeof what);
    diagnose(*c.d, line, column(1), SEVERITY_ERROR, "%s", what);
  }
}

void check_hurdat2_fix(hurdat2_checks &c, const hurdat2_walk &w) {
  const hurdat2_fix &f = w.fix;
  const hurdat2_values &v = w.values;
  const long long line = w.line;
  const hurdat2_line &reading = w.reading;
  tally_reading(c, reading, line);
  check_time(c, w);
  const bool timed = w.time_can_be;
  // A fix whose time cannot be takes the time of the one before, which turns off the speed check
  // in check_position while its ranges are still checked.
  const std::int64_t minutes = timed ? minutes_of(f) : c.minutes;
  check_position(c, f, v, line, reading, minutes);
  // A status not in the table is counted here and told at the end of the file; one from an older
  // release gets a note.
  if (const status_code *status = find_status(f.status); status == nullptr)
    count_code(c.statuses, c.status_kinds, f.status, line);
  else if (status->older)
    note(*c.d, NOTE_OLDER_STATUS, line, fix_column(reading, 6), "status %.2s: an older release's %.*s, counted as %s",
         f.status, static_cast<int>(status->meaning.size()), status->meaning.data(),
         status->strength == STATUS_HURRICANE ? "HU" : "EX and LO are");
  if (documented_records.find(f.record) == std::string_view::npos) {
    const char code[2] = {f.record, '\0'};
    count_code(c.records, c.record_kinds, code, line);
  }
  check_measures(c, f, v, line, reading);
  // Only a fix with a possible time becomes the one to compare with. One that goes back in time
  // does too: after 18:00 and then 12:00, the next fix is measured from 12:00.
  if (timed) {
    c.has_fix = true;
    c.minutes = minutes;
    c.latitude = v.latitude;
    c.longitude = v.longitude;
  }
}

void end_hurdat2_checks(hurdat2_checks &c) {
  char statuses[64];
  int n = 0;
  for (const status_code &s : hurdat2_statuses)
    n += std::snprintf(statuses + n, sizeof statuses - static_cast<std::size_t>(n), "%s%.2s", n > 0 ? ", " : "",
                       s.code.data());
  tell_codes(c, c.statuses, c.status_kinds, "status", statuses, 20,
             ", and counts it as no storm: no category, no energy, the map's colour of lows and other systems");
  tell_codes(c, c.records, c.record_kinds, "record identifier", "blank, C, G, I, L, P, R, S, T, W", 17, "");
  // say_saved_form must run before this: where it has told these lines as a spreadsheet's form it
  // sets the count to 0, and they are not told twice.
  if (c.by_fields > 0)
    diagnose(*c.d, c.by_fields_first, 0, SEVERITY_WARNING,
             "%lld line%s from here %s commas in other columns than the layout's, as in a file re-saved by a "
             "spreadsheet: trakcsv-tidy reads %s by %s comma-separated fields",
             c.by_fields, plural(c.by_fields), c.by_fields == 1 ? "has its" : "have their",
             c.by_fields == 1 ? "it" : "them", c.by_fields == 1 ? "its" : "their");
  if (c.commas_moved > 0)
    diagnose(*c.d, c.commas_moved_first, 0, SEVERITY_WARNING,
             "%lld line%s from here lack%s a comma in its column, with the fields in theirs: trakcsv-tidy reads %s "
             "in the layout's columns",
             c.commas_moved, plural(c.commas_moved), c.commas_moved == 1 ? "s" : "",
             c.commas_moved == 1 ? "it" : "them");
}
