// The values of a HURDAT2 data line: a position's hemisphere makes its sign, the radius of
// maximum wind is an integer or blank.
#include "reading/hurdat2/hurdat2_values.h"

#include <cstring>
#include <iterator>

#include "io/read.h"

namespace {

// The layout's field by its place in the line, from 1.
const card_field *field(int item) { return &hurdat2_fix_fields[item - 1]; }

}  // namespace

hurdat2_values hurdat2_values_of(const hurdat2_fix &f) {
  hurdat2_values v{};
  if (f.latitude_point != '.') return {field(9), "a decimal point", 0, 0, 0};
  if (f.latitude_hemisphere != 'N' && f.latitude_hemisphere != 'S') return {field(11), "N or S", 0, 0, 0};
  if (f.longitude_point != '.') return {field(13), "a decimal point", 0, 0, 0};
  if (f.longitude_hemisphere != 'W' && f.longitude_hemisphere != 'E') return {field(15), "W or E", 0, 0, 0};
  const std::int32_t latitude = 10 * f.latitude_degrees + f.latitude_tenths;
  const std::int32_t longitude = 10 * f.longitude_degrees + f.longitude_tenths;
  v.latitude = f.latitude_hemisphere == 'S' ? -latitude : latitude;
  v.longitude = f.longitude_hemisphere == 'W' ? -longitude : longitude;
  // The radius is read as text with the blank before it: a line of 120 columns ends
  // before it and gives blanks. Its integer as an I field of its width reads it.
  const char *text = f.max_wind_radius;
  constexpr int width = sizeof f.max_wind_radius;
  v.max_wind_radius = HURDAT2_NO_RADIUS;
  std::int64_t radius;
  // The usual radius, " -999" or "   25", is the word of its last four places.
  const bool word =
      text[0] == ' ' && (usual_integer_word(text + 1, 4, &radius) || negative_integer_word(text + 1, 4, &radius));
  if (word && radius == 0 && std::memcmp(text, "     ", width) == 0) return v;
  if (!word && !usual_integer_field(text, width, &radius) && !negative_integer_field(text, width, &radius))
    return {field(std::ssize(hurdat2_fix_fields)), "an integer", 0, 0, 0};
  v.max_wind_radius = static_cast<std::int32_t>(radius);
  return v;
}

int days_in_month(int month, int year) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool hurdat2_time_by_calendar(const hurdat2_fix &f) {
  return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= days_in_month(f.month, f.year) && f.hour >= 0 &&
         f.hour <= 23 && f.minute >= 0 && f.minute <= 59;
}

void hurdat2_storm_id(const char *basin, int number, int year, char (&id)[9]) {
  // The basin up to a NUL in it, two digits of the number and four of the year, each cut to
  // its digits; made for every storm, so by hand rather than by a formatted print.
  std::memset(id, 0, sizeof id);
  int n = 0;
  while (n < 2 && basin[n] != '\0') {
    id[n] = basin[n];
    ++n;
  }
  const int two = number >= 0 ? number % 100 : 0;
  const int four = year >= 0 ? year % 10000 : 0;
  for (const int digit : {two / 10, two % 10, four / 1000, four / 100 % 10, four / 10 % 10, four % 10})
    id[n++] = static_cast<char>('0' + digit);
}
