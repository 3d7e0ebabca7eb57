// The fields of a tidy row from each layout's records.
#include "tidy/tidy_fixes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// Tenths of a degree of a value read with one decimal.
std::int32_t tenths(float degrees) { return static_cast<std::int32_t>(std::lround(static_cast<double>(degrees) * 10)); }

// A name right- or left-aligned in its field, without its outer blanks.
void trimmed_name(const char *field, int width, tidy_fix &out) {
  int first = 0;
  while (first < width && field[first] == ' ') ++first;
  int last = width;
  while (last > first && field[last - 1] == ' ') --last;
  out.name_length = last - first;
  std::memcpy(out.name, field + first, static_cast<std::size_t>(out.name_length));
}

// Basin, two-digit number and season; a number or a year out of its digits is cut to them.
void storm_id(const char *basin, int number, int year, tidy_fix &out) {
  std::snprintf(out.id, sizeof out.id, "%.2s%02d%04d", basin, number >= 0 ? number % 100 : 0,
                year >= 0 ? year % 10000 : 0);
}

std::int32_t unless(std::int32_t value, std::int32_t missing) { return value == missing ? TIDY_MISSING : value; }

}  // namespace

unreadable_field tidy_from_hurdat2(const hurdat2_header &h, const hurdat2_fix &f, tidy_fix &out) {
  // The layout's fields by their place: a position's point and hemisphere, the radius.
  const auto field = [](int item) { return &hurdat2_fix_fields[item - 1]; };
  if (f.latitude_point != '.') return {field(9), "a decimal point"};
  if (f.latitude_hemisphere != 'N' && f.latitude_hemisphere != 'S') return {field(11), "N or S"};
  if (f.longitude_point != '.') return {field(13), "a decimal point"};
  if (f.longitude_hemisphere != 'W' && f.longitude_hemisphere != 'E') return {field(15), "W or E"};
  out = tidy_fix{};
  std::memcpy(out.id, h.storm_id, sizeof out.id);
  trimmed_name(h.name, sizeof h.name, out);
  out.season = h.year;
  out.year = f.year;
  out.month = f.month;
  out.day = f.day;
  out.hour = f.hour;
  out.minute = f.minute;
  out.record = f.record;
  std::memcpy(out.status, f.status, sizeof out.status);
  const std::int32_t latitude = 10 * f.latitude_degrees + f.latitude_tenths;
  const std::int32_t longitude = 10 * f.longitude_degrees + f.longitude_tenths;
  out.latitude = f.latitude_hemisphere == 'S' ? -latitude : latitude;
  out.longitude = normalized_longitude(f.longitude_hemisphere == 'W' ? -longitude : longitude);
  out.wind = unless(f.wind, -99);
  out.pressure = unless(f.pressure, -999);
  for (int i = 0; i < HURDAT2_RADII; ++i) out.radii[i] = unless(f.radii[i], -999);
  const char *text = f.max_wind_radius;
  const char *end = text + sizeof f.max_wind_radius;
  while (text < end && *text == ' ') ++text;
  out.max_wind_radius = TIDY_MISSING;
  if (text == end) return {nullptr, nullptr};
  std::int32_t radius;
  const auto [stop, error] = std::from_chars(text, end, radius);
  if (error != std::errc{} || stop != end) return {field(std::ssize(hurdat2_fix_fields)), "an integer"};
  out.max_wind_radius = unless(radius, -999);
  return {nullptr, nullptr};
}

void name_hurdat2_storm(hurdat2_header &h) {
  tidy_fix id;
  storm_id(h.basin, h.number, h.year, id);
  std::memcpy(h.storm_id, id.id, sizeof h.storm_id);
}

void begin_card_storm(card_storm &s, const char *basin, const StormHeader &h) {
  s.named = tidy_fix{};
  storm_id(basin, h.storm_number, h.year, s.named);
  trimmed_name(h.name, sizeof h.name, s.named);
  s.header = &h;
  s.last_month = 0;
  s.year = h.year;
}

void tidy_from_card(card_storm &s, const Observation &o, tidy_fix &out) {
  out = s.named;
  out.season = s.header->year;
  // The cards date each fix by month and day in the storm's year: a month before the one
  // of the fix before it is in the next year.
  if (s.last_month != 0 && o.month < s.last_month) ++s.year;
  s.last_month = o.month;
  out.year = s.year;
  out.month = o.month;
  out.day = o.day;
  out.hour = o.hour / 100;
  out.minute = 0;
  out.record = ' ';
  status_from_stage(o.stage_flag, o.wind, out.status);
  out.stage = o.stage_flag;
  out.latitude = tenths(o.latitude);
  // Degrees west; past 180 they are east of Greenwich.
  out.longitude = normalized_longitude(-tenths(o.longitude));
  out.wind = o.wind;
  out.pressure = o.pressure == 0 ? TIDY_MISSING : o.pressure;
  for (std::int32_t &radius : out.radii) radius = TIDY_MISSING;
  out.max_wind_radius = TIDY_MISSING;
}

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
