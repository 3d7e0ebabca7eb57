// The fields of a HURDAT2 line by its commas: integers as the record layer's I fields take
// them, positions as degrees, point, tenths and hemisphere, texts into their places.
#include "reading/hurdat2/hurdat2_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "io/read.h"

namespace {

// Where the last line read by its fields stopped.
hurdat2_fields_failure stopped;

// The line's fields in order, each without the blanks around it and, where a spreadsheet
// quoted it, without its quotes (and the blanks inside them). The fields are separated by
// commas, or by semicolons where the line's first separator is one (a spreadsheet saved in
// a language whose decimal mark is the comma). The field in hand and its number are kept
// for a failure.
struct field_cursor {
  const char *line;
  std::string_view rest;
  const char *const *names;  // the layout's fields, by number
  char separator = ',';
  int count = 0;  // fields taken so far
  bool done = false;
  bool done_past = false;  // a field after the last
  std::string_view field;

  field_cursor(const char *bytes, int n, const char *const *field_names)
      : line(bytes), rest(bytes, static_cast<std::size_t>(n)), names(field_names) {
    const std::size_t first = rest.find_first_of(",;");
    if (first != std::string_view::npos) separator = rest[first];
  }

  static void trim(std::string_view &f) {
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  }

  // The next field; false past the last.
  bool next(std::string_view &out) {
    if (done) return false;
    std::size_t end = rest.find(separator);
    // A quoted field runs to its closing quote: a separator inside it is its own.
    const std::size_t start = rest.find_first_not_of(' ');
    if (start != std::string_view::npos && rest[start] == '"') {
      const std::size_t close = rest.find('"', start + 1);
      if (close != std::string_view::npos) end = rest.find(separator, close + 1);
    }
    field = rest.substr(0, end);
    if (end == std::string_view::npos) {
      done = true;
    } else {
      rest.remove_prefix(end + 1);
    }
    trim(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
      field = field.substr(1, field.size() - 2);
      trim(field);
    }
    ++count;
    out = field;
    return true;
  }
  // Keeps the field in hand (or the line's end, past its fields) as where the reading
  // stopped; answers false.
  [[nodiscard]] bool fails(int expected) const {
    stopped.name = count >= 1 && count <= expected && !done_past ? names[count - 1] : "field after the last";
    stopped.column = static_cast<int>(field.data() - line) + 1;
    stopped.bytes = field;
    return false;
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

// The end of the line: nothing more, or empty fields after the last (a comma that ends
// the line, or the empty cells a spreadsheet pads a shorter row with).
bool ends(field_cursor &fields, int expected) {
  std::string_view field;
  while (fields.next(field))
    if (!field.empty()) {
      fields.done_past = true;
      return fields.fails(expected);
    }
  return true;
}

// A time of day, HHMM: four digits, or fewer where a spreadsheet saved it as a number
// ("0" for 0000, "600" for 0600).
bool time_of_day(std::string_view field, std::int32_t &hour, std::int32_t &minute) {
  std::int32_t hhmm;
  if (field.empty() || !digits(field, std::min<std::size_t>(field.size(), 4), hhmm)) return false;
  hour = hhmm / 100;
  minute = hhmm % 100;
  return true;
}

constexpr const char *header_names[] = {"id", "name", "number of data lines"};
constexpr const char *fix_names[] = {"date",
                                     "time",
                                     "record identifier",
                                     "status",
                                     "latitude",
                                     "longitude",
                                     "wind",
                                     "pressure",
                                     "34-knot radius NE",
                                     "34-knot radius SE",
                                     "34-knot radius SW",
                                     "34-knot radius NW",
                                     "50-knot radius NE",
                                     "50-knot radius SE",
                                     "50-knot radius SW",
                                     "50-knot radius NW",
                                     "64-knot radius NE",
                                     "64-knot radius SE",
                                     "64-knot radius SW",
                                     "64-knot radius NW",
                                     "radius of maximum wind"};
constexpr int header_count = std::size(header_names);
constexpr int fix_count = std::size(fix_names);

}  // namespace

const card_field *hurdat2_field_cut_by(std::span<const card_field> fields, int length) {
  for (const card_field &f : fields)
    if (f.column + f.width - 1 > length) return &f;
  return nullptr;
}

const hurdat2_fields_failure &last_hurdat2_fields_failure() { return stopped; }

bool read_hurdat2_header_fields(const char *line, int n, hurdat2_header &h) {
  field_cursor fields(line, n, header_names);
  std::string_view id, name, count;
  if (!fields.next(id)) return fields.fails(header_count);
  if (id.size() != 8 || !digits(id.substr(2, 2), 2, h.number) || !digits(id.substr(4), 4, h.year))
    return fields.fails(header_count);
  std::memcpy(h.basin, id.data(), 2);
  if (!fields.next(name) || !right_aligned(name, h.name, sizeof h.name)) return fields.fails(header_count);
  if (!fields.next(count) || !integer(count, h.lines)) return fields.fails(header_count);
  return ends(fields, header_count);
}

bool read_hurdat2_fix_fields(const char *line, int n, hurdat2_fix &f) {
  field_cursor fields(line, n, fix_names);
  std::string_view value;
  if (!fields.next(value) || value.size() != 8 || !digits(value.substr(0, 4), 4, f.year) ||
      !digits(value.substr(4, 2), 2, f.month) || !digits(value.substr(6), 2, f.day))
    return fields.fails(fix_count);
  if (!fields.next(value) || !time_of_day(value, f.hour, f.minute)) return fields.fails(fix_count);
  if (!fields.next(value) || !right_aligned(value, &f.record, 1)) return fields.fails(fix_count);
  if (!fields.next(value) || !right_aligned(value, f.status, sizeof f.status)) return fields.fails(fix_count);
  if (!fields.next(value) ||
      !position(value, f.latitude_degrees, f.latitude_point, f.latitude_tenths, f.latitude_hemisphere))
    return fields.fails(fix_count);
  if (!fields.next(value) ||
      !position(value, f.longitude_degrees, f.longitude_point, f.longitude_tenths, f.longitude_hemisphere))
    return fields.fails(fix_count);
  for (std::int32_t *measure : {&f.wind, &f.pressure})
    if (!fields.next(value) || !integer(value, *measure)) return fields.fails(fix_count);
  for (std::int32_t &radius : f.radii)
    if (!fields.next(value) || !integer(value, radius)) return fields.fails(fix_count);
  // The radius of maximum wind, in releases from 2021 on; blanks where the line has none.
  std::memset(f.max_wind_radius, ' ', sizeof f.max_wind_radius);
  if (!fields.next(value)) return true;
  if (value.empty()) return ends(fields, fix_count);
  std::int32_t radius;
  if (!integer(value, radius) || !right_aligned(value, f.max_wind_radius, sizeof f.max_wind_radius))
    return fields.fails(fix_count);
  return ends(fields, fix_count);
}

const char *hurdat2_saved_as(const char *line, int n) {
  const std::string_view text(line, static_cast<std::size_t>(n));
  if (hurdat2_commas_in_columns<hurdat2_header_commas>(line, n)) {
    // In its columns: saved as it was, but for the empty cells a spreadsheet pads it with.
    constexpr std::size_t last = hurdat2_header_commas[std::size(hurdat2_header_commas) - 1];
    const std::string_view after = text.substr(last);
    return after.find(',') != std::string_view::npos && after.find_first_not_of(", ") == std::string_view::npos
               ? "empty cells after the last field"
               : nullptr;
  }
  // A tab or another control byte is no spreadsheet's (a CR ends a line): the line is damaged,
  // not saved again.
  if (std::any_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < ' ' && c != '\r') || c == 0x7f; }))
    return nullptr;
  const std::size_t first = text.find_first_of(",;");
  const bool semicolons = first != std::string_view::npos && text[first] == ';';
  const bool quoted = n > 0 && line[0] == '"';
  if (semicolons) return quoted ? "semicolons between the fields, each quoted" : "semicolons between the fields";
  return quoted ? "each field quoted" : "commas in other columns than the layout's";
}
