// The fields of a tidy row from each layout's records.
#include "tidy/tidy_fixes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tidy/card_storm_ids.h"

namespace {

// Tenths of a degree of a value read with one decimal.
std::int32_t card_tenths(float degrees) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(degrees) * 10));
}

std::int32_t unless(std::int32_t value, std::int32_t missing) { return value == missing ? TIDY_MISSING : value; }

// The cards date each fix by month and day in the storm's year: a card whose month comes
// before that of the card before it, with a position or not, is in the next year.
void follow_card_month(card_storm &s, int month) {
  if (s.last_month != 0 && month < s.last_month) ++s.year;
  s.last_month = month;
}

}  // namespace

void begin_hurdat2_storm(tidy_fix &named, const hurdat2_header &h) {
  named = tidy_fix{};
  hurdat2_storm_id(h.basin, h.number, h.year, named.id);
  static_assert(sizeof h.name <= TIDY_NAME_ROOM);
  set_name(named, h.name, sizeof h.name);
  named.season = h.year;
  named.stage = '\0';
}

void tidy_from_hurdat2(const tidy_fix &named, const hurdat2_fix &f, const hurdat2_values &v, tidy_fix &out) {
  out = named;
  tidy_fix_of_line(f, v, out);
}

void tidy_fix_of_line(const hurdat2_fix &f, const hurdat2_values &v, tidy_fix &out) {
  out.year = f.year;
  out.month = f.month;
  out.day = f.day;
  out.hour = f.hour;
  out.minute = f.minute;
  out.record = f.record;
  std::memcpy(out.status, f.status, sizeof out.status);
  out.latitude = v.latitude;
  out.longitude = normalized_longitude(v.longitude);
  out.wind = unless(f.wind, -99);
  // A pressure of 0 is none in either layout (the cards' unknown, in a line of HURDAT2 too).
  out.pressure = f.pressure == 0 ? TIDY_MISSING : unless(f.pressure, -999);
  for (int i = 0; i < HURDAT2_RADII; ++i) out.radii[i] = unless(f.radii[i], -999);
  out.max_wind_radius = v.max_wind_radius == HURDAT2_NO_RADIUS ? TIDY_MISSING : unless(v.max_wind_radius, -999);
}

void begin_card_storm(card_storm &s, const char *basin, const StormHeader &h) {
  s.named = tidy_fix{};
  static_assert(sizeof s.named.id == STORM_ID_ROOM);
  card_storm_id(basin, h, s.named.id);
  static_assert(sizeof h.name <= TIDY_NAME_ROOM);
  set_name(s.named, h.name, sizeof h.name);
  s.named.season = h.year;
  s.header = &h;
  s.last_month = 0;
  s.year = h.year;
}

void tidy_from_card(card_storm &s, const Observation &o, tidy_fix &out) {
  out = s.named;
  out.season = s.header->year;
  follow_card_month(s, o.month);
  out.year = s.year;
  out.month = o.month;
  out.day = o.day;
  out.hour = o.hour / 100;
  out.minute = 0;
  out.record = ' ';
  status_from_stage(o.stage_flag, o.wind, out.status);
  out.stage = o.stage_flag;
  out.latitude = card_tenths(o.latitude);
  // Degrees west; past 180 they are east of Greenwich.
  out.longitude = normalized_longitude(-card_tenths(o.longitude));
  out.wind = o.wind;
  out.pressure = o.pressure == 0 ? TIDY_MISSING : o.pressure;
  for (std::int32_t &radius : out.radii) radius = TIDY_MISSING;
  out.max_wind_radius = TIDY_MISSING;
}

void pass_card_fix(card_storm &s, const Observation &o) { follow_card_month(s, o.month); }

void status_from_stage(char stage, int wind, char status[2]) {
  std::string_view code = "  ";
  switch (stage) {
    case '*': code = wind < 34 ? "TD" : wind < 64 ? "TS" : "HU"; break;
    case 'S': code = wind < 34 ? "SD" : "SS"; break;
    case 'E': code = "EX"; break;
    case 'W': code = "WV"; break;
    case 'L': code = "LO"; break;
    default: break;
  }
  code.copy(status, 2);
}
