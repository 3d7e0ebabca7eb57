// The fields of a HURDAT2 line by its commas: integers as the record layer's I fields take
// them, positions as degrees, point, tenths and hemisphere, texts into their places.
#include "hurdat2/hurdat2_fields.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/read.h"

namespace {

// The line's fields in order, each without the blanks around it.
struct field_cursor {
  std::string_view rest;
  bool done = false;

  // The next field; false past the last.
  bool next(std::string_view &field) {
    if (done) return false;
    const std::size_t comma = rest.find(',');
    field = rest.substr(0, comma);
    if (comma == std::string_view::npos) {
      done = true;
    } else {
      rest.remove_prefix(comma + 1);
    }
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return true;
  }
};

bool integer(std::string_view field, std::int32_t &out) {
  if (field.empty() || field.size() > 9) return false;
  std::int64_t v;
  const int w = static_cast<int>(field.size());
  if (!usual_integer_field(field.data(), w, &v) && !negative_integer_field(field.data(), w, &v)) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

// Digits only, as many as the field must have.
bool digits(std::string_view field, std::size_t count, std::int32_t &out) {
  if (field.size() != count) return false;
  for (const char c : field)
    if (c < '0' || c > '9') return false;
  return integer(field, out);
}

// A text right-aligned in its place, blanks before it.
bool right_aligned(std::string_view field, char *out, std::size_t width) {
  if (field.size() > width) return false;
  std::memset(out, ' ', width);
  std::memcpy(out + width - field.size(), field.data(), field.size());
  return true;
}

// A position, "20.2N": the degrees, the point and one tenth, the hemisphere.
bool position(std::string_view field, std::int32_t &degrees, char &point, std::int32_t &tenths, char &hemisphere) {
  if (field.size() < 4 || field[field.size() - 3] != '.') return false;
  point = '.';
  hemisphere = field.back();
  const std::string_view whole = field.substr(0, field.size() - 3);
  return !whole.empty() && digits(whole, whole.size(), degrees) && digits(field.substr(field.size() - 2, 1), 1, tenths);
}

// The end of the line: nothing more, or the empty field after a last comma.
bool ends(field_cursor &fields) {
  std::string_view field;
  if (!fields.next(field)) return true;
  return field.empty() && !fields.next(field);
}

}  // namespace

const card_field *hurdat2_field_cut_by(std::span<const card_field> fields, int length) {
  for (const card_field &f : fields)
    if (f.column + f.width - 1 > length) return &f;
  return nullptr;
}

bool read_hurdat2_header_fields(const char *line, int n, hurdat2_header &h) {
  field_cursor fields{{line, static_cast<std::size_t>(n)}};
  std::string_view id, name, count;
  if (!fields.next(id) || !fields.next(name) || !fields.next(count) || id.size() != 8) return false;
  std::memcpy(h.basin, id.data(), 2);
  return digits(id.substr(2, 2), 2, h.number) && digits(id.substr(4), 4, h.year) &&
         right_aligned(name, h.name, sizeof h.name) && integer(count, h.lines) && ends(fields);
}

bool read_hurdat2_fix_fields(const char *line, int n, hurdat2_fix &f) {
  field_cursor fields{{line, static_cast<std::size_t>(n)}};
  std::string_view date, time, record, status, latitude, longitude, value;
  if (!fields.next(date) || !fields.next(time) || !fields.next(record) || !fields.next(status) ||
      !fields.next(latitude) || !fields.next(longitude))
    return false;
  if (!digits(date.substr(0, 4), 4, f.year) || date.size() != 8 || !digits(date.substr(4, 2), 2, f.month) ||
      !digits(date.substr(6), 2, f.day) || time.size() != 4 || !digits(time.substr(0, 2), 2, f.hour) ||
      !digits(time.substr(2), 2, f.minute) || !right_aligned(record, &f.record, 1) ||
      !right_aligned(status, f.status, sizeof f.status) ||
      !position(latitude, f.latitude_degrees, f.latitude_point, f.latitude_tenths, f.latitude_hemisphere) ||
      !position(longitude, f.longitude_degrees, f.longitude_point, f.longitude_tenths, f.longitude_hemisphere))
    return false;
  for (std::int32_t *measure : {&f.wind, &f.pressure})
    if (!fields.next(value) || !integer(value, *measure)) return false;
  for (std::int32_t &radius : f.radii)
    if (!fields.next(value) || !integer(value, radius)) return false;
  // The radius of maximum wind, in releases from 2021 on; blanks where the line has none.
  std::memset(f.max_wind_radius, ' ', sizeof f.max_wind_radius);
  if (!fields.next(value)) return true;
  if (value.empty()) return ends(fields);
  std::int32_t radius;
  return integer(value, radius) && right_aligned(value, f.max_wind_radius, sizeof f.max_wind_radius) && ends(fields);
}
