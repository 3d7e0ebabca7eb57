// The checks on cards that trakcsv reads without a failure: each says what trakcsv made of
// the field, so that the user can tell whether the card meant it.
#include "check/plausibility.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/string.h"

namespace {

// The shapes of the archive's cards, told by their date columns: a header card holds
// MM/DD/YYYY in columns 7-16, a daily card MM/DD in columns 7-11 and then its first slot,
// a trailer card neither. The slashes stand in the columns after the month and the day.
enum card_shape { SHAPE_EMPTY, SHAPE_HEADER, SHAPE_DAILY, SHAPE_OTHER };

card_shape shape_of(const card_view &card) {
  constexpr int month_slash = header_fields[0].column + header_fields[0].width;
  constexpr int day_slash = header_fields[1].column + header_fields[1].width;
  if (card.length == 0) return SHAPE_EMPTY;
  if (card.length >= day_slash && card.bytes[month_slash - 1] == '/')
    return card.bytes[day_slash - 1] == '/' ? SHAPE_HEADER : SHAPE_DAILY;
  return SHAPE_OTHER;
}

const char *shape_name(card_shape shape) {
  switch (shape) {
    case SHAPE_EMPTY: return "an empty line";
    case SHAPE_HEADER: return "a header card";
    case SHAPE_DAILY: return "a daily card";
    case SHAPE_OTHER: return "a card without a date in columns 7-11, such as a trailer card";
  }
  return "";
}

int days_in_month(int month, int year) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The field's bytes when the card's first line holds them whole; none otherwise.
const char *field_bytes(const card_view &card, const card_field &f, int slot) {
  const int column = first_column(f, slot);
  return column - 1 + f.width <= card.length ? card.bytes + column - 1 : nullptr;
}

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
  int first = 0;
  while (first < w && b[first] == ' ') ++first;
  bool usual = true;
  for (int i = first; i < w; ++i) usual = usual && b[i] >= '0' && b[i] <= '9';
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
  if (month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(month, year)) return true;
  char what[64] = "the header card's";
  if (k > 0) std::snprintf(what, sizeof what, "daily card %d's", k);
  const card_field *date = k > 0 ? daily_date_fields : header_fields;
  const long long line = card.start.line;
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
  if (*month < 1 || *month > 12) return;
  if (++*day > days_in_month(*month, year)) {
    *day = 1;
    *month = *month % 12 + 1;
  }
}

void check_fix(plausibility &p, const card_view &card, const Observation &o, const Observation *before, int slot) {
  const long long line = card.start.line;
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
  if (flag == 'D') {
    note(*p.d, NOTE_FLAG_D, line, column_of(0),
         "the %04d fix is flagged D, a stage flag the archive's documentation does not name", slot_hour(slot));
  } else if (std::strchr("*SEWL", flag) == nullptr || flag == '\0') {
    char bytes[16];
    quote_bytes(&flag, 1, bytes, sizeof bytes);
    diagnose(*p.d, line, column_of(0), SEVERITY_WARNING,
             "the stage flag of the %04d fix is %s, not one of * S E W L (or D)", slot_hour(slot), bytes);
  }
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
  if (o.longitude > 360.0f || o.longitude < -360.0f)
    diagnose(*p.d, line, column_of(2), SEVERITY_WARNING, "the longitude of the %04d fix is %.1f, past 360 degrees",
             slot_hour(slot), static_cast<double>(o.longitude));
  else if (o.longitude > 180.0f)
    note(*p.d, NOTE_EAST_LONGITUDE, line, column_of(2),
         "the longitude of the %04d fix is %.1f degrees west, that is %.1f east of Greenwich", slot_hour(slot),
         static_cast<double>(o.longitude), 360.0 - static_cast<double>(o.longitude));
  check_number(p, card, daily_slot_fields[3], slot, o.wind);
  check_number(p, card, daily_slot_fields[4], slot, o.pressure);
  if (o.pressure == 0)
    note(*p.d, NOTE_PRESSURE_ZERO, line, column_of(4), "the pressure of the %04d fix is 0: none was recorded",
         slot_hour(slot));
}

}  // namespace

void field_label(const card_field &f, int slot, char *out, std::size_t room) {
  if (slot < 0)
    std::snprintf(out, room, "the %s", f.name);
  else
    std::snprintf(out, room, "the %s of the %04d fix", f.name, slot_hour(slot));
}

void storm_label(const plausibility &p, char *out, std::size_t room) {
  if (p.name[0] == '\0')
    std::snprintf(out, room, "storm %d (header card at line %lld)", p.storm, p.header_at.line);
  else
    std::snprintf(out, room, "storm %d (%s, header card at line %lld)", p.storm, p.name, p.header_at.line);
}

double distance_km(double lat1, double lon1, double lat2, double lon2) {
  constexpr double earth_radius_km = 6371.0088;  // the mean radius
  constexpr double radians = 3.14159265358979323846 / 180.0;
  const double a = std::sin((lat2 - lat1) * radians / 2);
  const double b = std::sin((lon2 - lon1) * radians / 2);
  const double h = a * a + std::cos(lat1 * radians) * std::cos(lat2 * radians) * b * b;
  return 2 * earth_radius_km * std::asin(std::sqrt(std::fmin(h, 1.0)));
}

void begin_checks(plausibility &p, diagnostics &d) {
  p = plausibility{};
  p.d = &d;
}

void check_header_card(plausibility &p, const StormHeader &h, const card_view &card) {
  check_card_kind(p, HEADER_CARD, 0, card);
  ++p.storm;
  p.header_at = card.start;
  const int name_length = fstrlen(h.name, static_cast<int>(sizeof h.name));
  std::memcpy(p.name, h.name, static_cast<std::size_t>(name_length));
  p.name[name_length] = '\0';
  p.day_count = h.day_count;
  p.last_month = p.last_day = 0;
  if (card.blank) return;
  const long long line = card.start.line;
  const int numbers[] = {h.month, h.day, h.year, h.day_count, h.storm_number};  // the fields before the name
  for (int i = 0; i < 5; ++i) check_number(p, card, header_fields[i], -1, numbers[i]);
  check_date(p, card, h.month, h.day, h.year, 0);
  if (h.day_count <= 0)
    diagnose(*p.d, line, field_column(card, header_fields[3], -1), SEVERITY_WARNING,
             "the day count is %d: the storm has no daily card, and the next card is read as its trailer card",
             h.day_count);

  // Seasons in order, and each storm number once in its season.
  if (p.in_season && h.year < p.season)
    diagnose(*p.d, line, field_column(card, header_fields[2], -1), SEVERITY_WARNING,
             "the year %d comes after storms of %d: the seasons are out of order", h.year, p.season);
  if (!p.in_season || h.year != p.season) {
    std::memset(p.number_lines, 0, sizeof p.number_lines);
    p.in_season = true;
    p.season = h.year;
  }
  if (h.storm_number >= -9 && h.storm_number <= 100) {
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
  check_card_kind(p, DAILY_CARD, k, card);
  const Observation &first = table.entry[4 * k - 4];
  check_number(p, card, daily_date_fields[0], -1, first.month);
  check_number(p, card, daily_date_fields[1], -1, first.day);
  const bool valid = check_date(p, card, first.month, first.day, h.year, k);
  if (valid && p.last_month != 0) {
    int month = p.last_month;
    int day = p.last_day;
    next_day(&month, &day, h.year);
    if (month != first.month || day != first.day)
      diagnose(*p.d, card.start.line, field_column(card, daily_date_fields[0], -1), SEVERITY_WARNING,
               "daily card %d is dated %02d/%02d, but the card before it %02d/%02d: not the next day", k, first.month,
               first.day, p.last_month, p.last_day);
  }
  p.last_month = valid ? first.month : 0;
  p.last_day = first.day;
  for (int slot = 0; slot < 4; ++slot) {
    const int j = 4 * k - 3 + slot;
    check_fix(p, card, table.entry[j - 1], j > 1 ? &table.entry[j - 2] : nullptr, slot);
  }
}

void check_trailer_card(plausibility &p, const card_view &card) { check_card_kind(p, TRAILER_CARD, 0, card); }

void check_card_kind(plausibility &p, card_kind kind, int k, const card_view &card) {
  const card_shape shape = shape_of(card);
  char storm[128];
  const long long count_column = p.header_at.column + header_fields[3].column - 1;
  if (kind == DAILY_CARD && shape != SHAPE_DAILY && shape != SHAPE_EMPTY) {
    storm_label(p, storm, sizeof storm);
    diagnose(*p.d, p.header_at.line, count_column, SEVERITY_WARNING,
             "the day count %d of %s is larger than its daily cards: line %lld, read as daily card %d, is %s",
             p.day_count, storm, card.start.line, k, shape_name(shape));
  } else if (kind == TRAILER_CARD && shape == SHAPE_DAILY) {
    storm_label(p, storm, sizeof storm);
    diagnose(*p.d, p.header_at.line, count_column, SEVERITY_WARNING,
             "the day count %d of %s is smaller than its daily cards: line %lld, read as its trailer card, is a daily "
             "card, whose fixes have no rows, and the storm's real trailer card is read as the next header card",
             p.day_count, storm, card.start.line);
  } else if (kind == HEADER_CARD && p.storm > 0 && shape != SHAPE_HEADER && shape != SHAPE_EMPTY) {
    diagnose(*p.d, card.start.line, card.start.column, SEVERITY_WARNING,
             "line %lld, read as the header card of storm %d, is %s; a day count before it may be wrong",
             card.start.line, p.storm + 1, shape_name(shape));
  }
}
