// The checks on cards that trakcsv reads without a failure: each says what trakcsv made of
// the field, so that the user can tell whether the card meant it.
#include "check/plausibility.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "reading/cards/card_step.h"
#include "reading/windows_1252.h"
#include "runtime/string.h"

namespace {

// The field's bytes when the card's first line holds them whole; none otherwise.
const char *field_bytes(const card_view &card, const card_field &f, int slot) {
  // Columns count from 1: a field at column 10 with width 3 needs a line of at least 12 bytes. A
  // slot of -1 is passed for the fields that do not repeat by slot.
  const int column = first_column(f, slot);
  return column - 1 + f.width <= card.length ? card.bytes + column - 1 : nullptr;
}

// The card need not start at column 1 of its line, so its own start is added: field column 5 on a
// card starting at column 81 is column 85 of the line.
long long field_column(const card_view &card, const card_field &f, int slot) {
  return card.start.column + first_column(f, slot) - 1;
}

// How trakcsv reads a numeric field that is not right-aligned digits: a letter taken as
// an exponent, a sign, a decimal point, a blank after the first digit (ignored in a
// number, ending an integer), a blank field (0). value is what it was read as.
void check_number(plausibility &p, const card_view &card, const card_field &f, int slot, double value) {
  const char *b = field_bytes(card, f, slot);
  if (b == nullptr) return;
  const int w = f.width;
  // Leading blanks are usual, as in "  85". What is left must be digits up to the field's last
  // byte; "85  " fails that and is looked at further.
  int first = 0;
  while (first < w && b[first] == ' ') ++first;
  bool usual = true;
  for (int i = first; i < w; ++i) usual = usual && b[i] >= '0' && b[i] <= '9';
  // An all-blank field leaves usual true, since the loop had no byte to test; first < w keeps it
  // from passing here as a good number.
  if (usual && first < w) return;
  char label[64];
  field_label(f, slot, label, sizeof label);
  char bytes[32];
  quote_bytes(b, w, bytes, sizeof bytes);
  const long long line = card.start.line;
  const long long column = field_column(card, f, slot);
  if (first == w) {
    diagnose(*p.d, line, column, SEVERITY_WARNING, "%s is blank (columns %lld-%lld): trakcsv reads it as 0", label,
             column, column + w - 1);
    return;
  }
  const char *why = nullptr;
  // The leftmost telling byte gives the reason, and there is one warning per field: "-1E2" in an F
  // field is told by its sign, not its exponent. Exponent letters and points count in F fields
  // only.
  for (int i = first; i < w && why == nullptr; ++i) {
    const char c = b[i];
    if (f.kind == 'F' && (c == 'E' || c == 'e' || c == 'D' || c == 'd'))
      why = "the letter is read as an exponent";
    else if (c == '+' || c == '-')
      why = "the sign is read as part of the number";
    else if (f.kind == 'F' && c == '.')
      why = "the decimal point overrides the implied one";
    else if (c == ' ')
      why = f.kind == 'F' ? "trakcsv ignores the blank, and the implied decimal goes with the digits"
                          : "the number is not right-aligned; trakcsv ignores the blanks after it";
  }
  if (why == nullptr) return;  // another byte fails the read, which the read reports
  diagnose(*p.d, line, column, SEVERITY_WARNING, "%s holds %s, which trakcsv reads as %.*f: %s", label, bytes,
           f.kind == 'F' ? 1 : 0, value, why);
}

// False, after its warning, for a date that cannot be: a header card's (k 0) or daily card k's.
bool check_date(plausibility &p, const card_view &card, int month, int day, int year, int k) {
  // The month is tested before the day, so days_in_month is asked only about months 1 to 12. The
  // year matters for the length of February.
  if (month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(month, year)) return true;
  char what[64] = "the header card's";
  if (k > 0) std::snprintf(what, sizeof what, "daily card %d's", k);
  // Both field tables begin with the month and then the day, so date[0] and date[1] locate them on
  // either kind of card.
  const card_field *date = k > 0 ? daily_date_fields : header_fields;
  const long long line = card.start.line;
  // One finding per date: the day is blamed only when the month is good, because a day has no
  // limit in a month that does not exist.
  if (month < 1 || month > 12) {
    diagnose(*p.d, line, field_column(card, date[0], -1), SEVERITY_WARNING,
             "%s month %d cannot be: months run from 1 to 12", what, month);
    return false;
  }
  diagnose(*p.d, line, field_column(card, date[1], -1), SEVERITY_WARNING, "%s day %d cannot be in month %d of %d", what,
           day, month, year);
  return false;
}

// The day after a month and a day (of a year given for February).
void next_day(int *month, int *day, int year) {
  // A month out of range is left as it is. Otherwise 08/31 becomes 09/01, and 12/31 becomes 01/01
  // through 12 % 12 + 1; the year is not carried, as the caller compares month and day only.
  if (*month < 1 || *month > 12) return;
  if (++*day > days_in_month(*month, year)) {
    *day = 1;
    *month = *month % 12 + 1;
  }
}

// Checks one slot of a daily card. before is the preceding entry of the table, null for the
// storm's first; a fix without a row gets at most the note on a zero coordinate and none of the
// later checks.
void check_fix(plausibility &p, const card_view &card, const Observation &o, const Observation *before, int slot) {
  const long long line = card.start.line;
  // The slot's fields are indexed 0 stage flag, 1 latitude, 2 longitude, 3 wind, 4 pressure; the
  // order is relied on by each use below.
  const auto column_of = [&](int field) { return field_column(card, daily_slot_fields[field], slot); };
  const bool written = fix_has_row(o);
  if (!written) {
    if (o.latitude != 0.0f || o.longitude != 0.0f)
      note(*p.d, NOTE_ZERO_COORDINATE, line, column_of(o.latitude == 0.0f ? 1 : 2),
           "the %04d fix has %s 0.0 and %s %.1f: a position of 0 marks an empty slot, so the fix has no row",
           slot_hour(slot), o.latitude == 0.0f ? "latitude" : "longitude",
           o.latitude == 0.0f ? "longitude" : "latitude",
           static_cast<double>(o.latitude == 0.0f ? o.longitude : o.latitude));
    return;
  }
  const char flag = o.stage_flag;
  // D is told apart first, as a note, since it is not in the set searched next. There strchr would
  // also find the string's closing zero byte, so a zero flag needs its own test to be warned of.
  if (flag == 'D') {
    note(*p.d, NOTE_FLAG_D, line, column_of(0),
         "the %04d fix is flagged D, a stage flag the archive's documentation does not name", slot_hour(slot));
  } else if (std::strchr("*SEWL", flag) == nullptr || flag == '\0') {
    char bytes[16];
    quote_bytes(&flag, 1, bytes, sizeof bytes);
    diagnose(*p.d, line, column_of(0), SEVERITY_WARNING,
             "the stage flag of the %04d fix is %s, not one of * S E W L (or D)", slot_hour(slot), bytes);
  }
  // The move is measured only between two fixes that both have rows and possible latitudes; a
  // latitude past 90 gets its own warning below and would make the distance meaningless.
  if (before != nullptr && fix_has_row(*before) && std::fabs(before->latitude) <= 90.0f &&
      std::fabs(o.latitude) <= 90.0f) {
    const double km = distance_km(before->latitude, before->longitude, o.latitude, o.longitude);
    if (km > MOVE_LIMIT_KM)
      diagnose(*p.d, line, column_of(0), SEVERITY_WARNING,
               "the %04d fix is %.0f km from the fix six hours before it (%.1f, %.1f to %.1f, %.1f): more than "
               "the %.0f km a storm can move in six hours",
               slot_hour(slot), km, static_cast<double>(before->latitude), static_cast<double>(before->longitude),
               static_cast<double>(o.latitude), static_cast<double>(o.longitude), MOVE_LIMIT_KM);
  }
  check_number(p, card, daily_slot_fields[1], slot, o.latitude);
  if (std::fabs(o.latitude) > 90.0f)
    diagnose(*p.d, line, column_of(1), SEVERITY_WARNING, "the latitude of the %04d fix is %.1f, past 90 degrees",
             slot_hour(slot), static_cast<double>(o.latitude));
  check_number(p, card, daily_slot_fields[2], slot, o.longitude);
  // Longitudes are degrees west, so a value above 180 and up to 360 is an eastern position: 190.0
  // is told as 170.0 east, in a note rather than a warning.
  if (o.longitude > 360.0f || o.longitude < -360.0f)
    diagnose(*p.d, line, column_of(2), SEVERITY_WARNING, "the longitude of the %04d fix is %.1f, past 360 degrees",
             slot_hour(slot), static_cast<double>(o.longitude));
  else if (o.longitude > 180.0f)
    note(*p.d, NOTE_EAST_LONGITUDE, line, column_of(2),
         "the longitude of the %04d fix is %.1f degrees west, that is %.1f east of Greenwich", slot_hour(slot),
         static_cast<double>(o.longitude), 360.0 - static_cast<double>(o.longitude));
  check_number(p, card, daily_slot_fields[3], slot, o.wind);
  check_number(p, card, daily_slot_fields[4], slot, o.pressure);
  // A blank pressure read as 0 gets both check_number's warning about the blank and this note.
  if (o.pressure == 0)
    note(*p.d, NOTE_PRESSURE_ZERO, line, column_of(4), "the pressure of the %04d fix is 0: none was recorded",
         slot_hour(slot));
}

// Non-ASCII bytes in the name: what trakcsv writes of them into the table, a name field
// of 10 bytes taken as they are. The bytes after the field on the card's line complete a
// UTF-8 letter that the field cuts.
void check_name(plausibility &p, const StormHeader &h, const card_view &card) {
  const card_field &f = header_fields[5];
  constexpr int width = static_cast<int>(sizeof h.name);
  // A UTF-8 letter has at most 4 bytes, so 3 bytes past the field are enough to complete one that
  // starts in its last byte.
  int bytes[width + 3];
  for (int i = 0; i < width + 3; ++i) {
    const int column = f.column + i;
    // The field's bytes come from the header as read, those after it from the card's line. The
    // cast to unsigned char keeps bytes from 80 up positive, so that -1 can only mean past the end
    // of the line.
    bytes[i] = i < width               ? static_cast<unsigned char>(h.name[i])
               : column <= card.length ? static_cast<unsigned char>(card.bytes[column - 1])
                                       : -1;
  }
  const name_utf8 scan = scan_name_utf8(bytes, width);
  if (scan.first == width) return;
  char name[64];
  quote_bytes(h.name, fstrlen(h.name, width), name, sizeof name);
  const long long line = card.start.line;
  // The scan's result falls into three cases: a bad byte (at set, length 0), a letter cut by the
  // field's end (at set, with its length), and whole letters only (at still -1), which is the last
  // warning.
  if (scan.at >= 0 && scan.length == 0) {
    char what[128];
    tell_not_utf8(bytes[scan.at], what, sizeof what);
    diagnose(*p.d, line, field_column(card, f, -1) + scan.at, SEVERITY_WARNING,
             "the name %s holds %s: trakcsv writes it as it is, so the table is not valid UTF-8; %s", name, what,
             tidy_not_utf8(bytes[scan.at]));
    return;
  }
  if (scan.at >= 0) {
    char cut[16];
    int n = 0;
    // At most 4 bytes are listed, 11 characters as in "F0 9F 98 80", so cut has room to spare.
    for (int j = 0; j < scan.length; ++j)
      n += std::snprintf(cut + n, sizeof cut - static_cast<std::size_t>(n), "%s%02X", j > 0 ? " " : "",
                         bytes[scan.at + j]);
    diagnose(*p.d, line, field_column(card, f, -1) + scan.at, SEVERITY_WARNING,
             "the name field (columns %d-%d) ends inside the UTF-8 letter U+%04X (bytes %s): trakcsv writes the "
             "name as %s, a cut letter that is not valid UTF-8",
             f.column, f.column + width - 1, scan.code, cut, name);
    return;
  }
  diagnose(*p.d, line, field_column(card, f, -1) + scan.first, SEVERITY_WARNING,
           "the name %s holds letters outside ASCII, in UTF-8: trakcsv writes them as they are, so the table is "
           "UTF-8 text, and the name's %d bytes hold fewer letters",
           name, width);
}

}  // namespace

name_utf8 scan_name_utf8(const int *bytes, int width) {
  name_utf8 scan{0, -1, 0, 0};
  while (scan.first < width && bytes[scan.first] < 0x80) ++scan.first;
  // Walks letter by letter from the first non-ASCII byte and stops at the first fault, so a bad
  // byte early in the name hides a cut letter at its end.
  for (int i = scan.first; i < width;) {
    const int lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only start overlong forms, F5 and up lie past U+10FFFF, and 80 to BF are
    // continuation bytes: as a lead each gives length 0, not a letter.
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    // The lead's payload bits come first, then 6 from each following byte: C3 A9 gives 3, then 3
    // << 6 | 29 hex, which is E9.
    unsigned code = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool letter = length > 0;
    for (int j = 1; j < length && letter; ++j) {
      // The furthest read is 3 past the field's last byte, which is why the caller must supply 3
      // more. A -1 there fails the range test, so a letter the line does not complete counts as
      // not UTF-8.
      const int next = bytes[i + j];
      letter = next >= 0x80 && next <= 0xBF;
      code = code << 6 | (static_cast<unsigned>(next) & 0x3Fu);
    }
    if (!letter) return {scan.first, i, 0, 0};
    // Tested only after the whole letter has proved good. With width 10, a 2-byte letter at index
    // 9 needs 11 bytes and is returned as cut; at index 8 it just fits.
    if (i + length > width) return {scan.first, i, length, code};
    i += length;
  }
  return scan;
}

void tell_not_utf8(int byte, char *out, std::size_t room) {
  const char32_t letter = windows_1252_letter(static_cast<unsigned char>(byte));
  if (letter == 0)
    std::snprintf(out, room, "a byte that is not UTF-8 (%02X, which is no letter in Windows-1252 either)", byte);
  else
    std::snprintf(out, room, "a byte that is not UTF-8 (%02X, the letter U+%04X in Windows-1252)", byte,
                  static_cast<unsigned>(letter));
}

const char *tidy_not_utf8(int byte) {
  // Must choose as tell_not_utf8 does, by whether Windows-1252 has a letter for the byte, because
  // check_name puts both texts into one sentence.
  return windows_1252_letter(static_cast<unsigned char>(byte)) == 0
             ? "trakcsv-tidy writes U+FFFD, the replacement character, for it"
             : "trakcsv-tidy writes that letter, in UTF-8";
}

void storm_label(const plausibility &p, char *out, std::size_t room) {
  card_storm_label(p.storm, p.name, p.header_at.line, out, room);
}

double distance_km(double lat1, double lon1, double lat2, double lon2) {
  constexpr double earth_radius_km = 6371.0088;  // the mean radius
  constexpr double radians = 3.14159265358979323846 / 180.0;
  const double a = std::sin((lat2 - lat1) * radians / 2);
  const double b = std::sin((lon2 - lon1) * radians / 2);
  // The haversine formula. Longitude enters only as a difference inside a squared sine, so
  // west-positive degrees work as well as east-positive, and 359 to 1 is a short move. One degree
  // of latitude comes to about 111.2 km.
  const double h = a * a + std::cos(lat1 * radians) * std::cos(lat2 * radians) * b * b;
  // Rounding can push h just above 1 for nearly opposite points, where asin would return NaN; fmin
  // holds it at 1.
  return 2 * earth_radius_km * std::asin(std::sqrt(std::fmin(h, 1.0)));
}

void begin_checks(plausibility &p, diagnostics &d) {
  // Zeroing sets the storm number to 0, so the first header card makes it 1, and clears in_season,
  // so the first year is compared with nothing.
  p = plausibility{};
  p.d = &d;
}

void check_header_card(plausibility &p, const StormHeader &h, const card_view &card) {
  // The storm is counted and its name and day count kept before the return for a blank card, since
  // a card of zeros is still read as a storm and diagnostics must be able to name it.
  ++p.storm;
  p.header_at = card.start;
  const int name_length = fstrlen(h.name, static_cast<int>(sizeof h.name));
  std::memcpy(p.name, h.name, static_cast<std::size_t>(name_length));
  p.name[name_length] = '\0';
  p.day_count = h.day_count;
  // Without this reset the storm's first daily card would be compared with the last date of the
  // storm before.
  p.last_month = p.last_day = 0;
  // A blank card leaves the season and its storm numbers untouched, so its year 0 neither looks
  // out of order nor starts a new season.
  if (card.blank) return;
  const long long line = card.start.line;
  // The order must match the first five entries of header_fields, as the index pairs each value
  // with its field.
  const int numbers[] = {h.month, h.day, h.year, h.day_count, h.storm_number};  // the fields before the name
  for (int i = 0; i < 5; ++i) check_number(p, card, header_fields[i], -1, numbers[i]);
  check_date(p, card, h.month, h.day, h.year, 0);
  check_name(p, h, card);
  if (h.day_count <= 0)
    diagnose(*p.d, line, field_column(card, header_fields[3], -1), SEVERITY_WARNING,
             "the day count is %d: the storm has no daily card, and the next card is read as its trailer card",
             h.day_count);

  // Seasons in order, and each storm number once in its season.
  if (p.in_season && h.year < p.season)
    diagnose(*p.d, line, field_column(card, header_fields[2], -1), SEVERITY_WARNING,
             "the year %d comes after storms of %d: the seasons are out of order", h.year, p.season);
  // Any change of year starts the numbers afresh, a step back included, and becomes the year
  // compared with next: after 1995, 1994, 1995 only the 1994 card is warned of as out of order.
  if (!p.in_season || h.year != p.season) {
    std::memset(p.number_lines, 0, sizeof p.number_lines);
    p.in_season = true;
    p.season = h.year;
  }
  // Numbers -9 to 100 map to indexes 0 to 109, the whole of number_lines; a number outside is not
  // checked for repeats.
  if (h.storm_number >= -9 && h.storm_number <= 100) {
    // A reference into the table, set at the first use and not moved by repeats, so a third use is
    // also told against the first card's line.
    long long &first = p.number_lines[h.storm_number + 9];
    if (first != 0)
      diagnose(*p.d, line, field_column(card, header_fields[4], -1), SEVERITY_WARNING,
               "storm number %d is used twice in %d: first by the header card at line %lld", h.storm_number, h.year,
               first);
    else
      first = line;
  }
}

void check_daily_card(plausibility &p, const StormHeader &h, const ObservationTable &table, int k,
                      const card_view &card) {
  // Cards count from 1 and hold four entries each: card 2 has entries 4 to 7. The date is taken
  // from the first of them and stands for the card.
  const Observation &first = table.entry[4 * k - 4];
  check_number(p, card, daily_date_fields[0], -1, first.month);
  check_number(p, card, daily_date_fields[1], -1, first.day);
  // The year is the header card's, also for a storm that runs past December.
  const bool valid = check_date(p, card, first.month, first.day, h.year, k);
  // The date must follow the previous card's by one day. This is skipped for the first card and
  // after a card whose date could not be.
  if (valid && p.last_month != 0) {
    int month = p.last_month;
    int day = p.last_day;
    next_day(&month, &day, h.year);
    if (month != first.month || day != first.day)
      diagnose(*p.d, card.start.line, field_column(card, daily_date_fields[0], -1), SEVERITY_WARNING,
               "daily card %d is dated %02d/%02d, but the card before it %02d/%02d: not the next day", k, first.month,
               first.day, p.last_month, p.last_day);
  }
  // Month 0 marks an impossible date as no date, so one bad card does not also raise a "not the
  // next day" warning on the card after it.
  p.last_month = valid ? first.month : 0;
  p.last_day = first.day;
  for (int slot = 0; slot < 4; ++slot) {
    // j numbers the storm's fixes from 1, so entry[j - 1] is this fix and entry[j - 2] the one
    // before. For card 2, slot 0, j is 5 and the fix is compared with entry[3], the last of card
    // 1; only j = 1 has none before it.
    const int j = 4 * k - 3 + slot;
    check_fix(p, card, table.entry[j - 1], j > 1 ? &table.entry[j - 2] : nullptr, slot);
  }
}
