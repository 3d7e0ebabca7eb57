// A fix's fields, each written alone with the standard library's number conversion.
#include "tidy/fix_fields.h"

#include <cassert>
#include <charconv>
#include <string_view>

#include "tidy/text/csv_row.h"

namespace {

// The position in this list is the column's index in fix_fields, so a name moved here without its
// assignment there would label another column's value.
constexpr std::string_view columns[TIDY_COLUMNS] = {"id",     "name",   "season", "time",    "record",      "status",
                                                    "stage",  "lat",    "lon",    "wind_kt", "pressure_mb", "r34_ne",
                                                    "r34_se", "r34_sw", "r34_nw", "r50_ne",  "r50_se",      "r50_sw",
                                                    "r50_nw", "r64_ne", "r64_se", "r64_sw",  "r64_nw",      "rmw_nmi"};

// Texts written one after another into the room, each field taking the span it wrote.
struct field_room {
  // The next free byte; it only moves forward, so texts already handed out as fields are not
  // overwritten by later ones.
  char *at;
  const char *end;

  explicit field_room(char *start) : at(start), end(start + FIX_FIELDS_ROOM) {}

  // Whether n more bytes fit the room.
  bool fits(std::size_t n) const { return n <= static_cast<std::size_t>(end - at); }
  std::string_view since(const char *start) const { return {start, static_cast<std::size_t>(at - start)}; }
  void put(char c) {
    assert(fits(1));
    *at++ = c;
  }
  // Asks for a number's widest text to be free even when the value is short, since the conversion
  // is given that whole span; no NUL is written after the digits.
  void integer(std::int32_t value) {
    assert(fits(INT32_TEXT_ROOM));
    at = std::to_chars(at, at + INT32_TEXT_ROOM, value).ptr;
  }
  // Two digits for 0 to 99, as a time's parts are written.
  void two_digits(std::int32_t value) {
    // A value outside two digits is written as it is, so 7 gives 07 but 123 gives 123 and -1 gives
    // -1, rather than characters that are no digits.
    if (value < 0 || value >= 100) return integer(value);
    put(static_cast<char>('0' + value / 10));
    put(static_cast<char>('0' + value % 10));
  }
};

row_field text_field(std::string_view column, std::string_view text) {
  return {column, text.empty() ? FIELD_EMPTY : FIELD_TEXT, text};
}

// A one- or two-character code without the blanks and control bytes around it.
std::string_view code_text(const char *code, std::size_t n) {
  // A view into the fix's own bytes, with its length given because the code has no NUL to end it;
  // a code of blanks alone shrinks to nothing and becomes FIELD_EMPTY in text_field.
  std::string_view text(code, n);
  while (!text.empty() && blank_or_control(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && blank_or_control(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return text;
}

row_field number_field(std::string_view column, std::int32_t value, field_room &room) {
  // A missing value takes no bytes of the room.
  if (value == TIDY_MISSING) return {column, FIELD_EMPTY, {}};
  const char *start = room.at;
  room.integer(value);
  return {column, FIELD_NUMBER, room.since(start)};
}

// Unlike number_field, this has no missing case: the field is a number whatever the tenths are.
row_field degrees_field(std::string_view column, std::int32_t tenths, field_room &room) {
  assert(room.fits(TENTHS_TEXT_ROOM));
  const char *start = room.at;
  room.at = put_tenths(room.at, tenths);
  return {column, FIELD_NUMBER, room.since(start)};
}

}  // namespace

// The fields are views into room and the fix, so both must outlive them, and a second call with
// the same room overwrites the first one's numbers and time.
void fix_fields(const tidy_fix &fix, char *room, row_field (&fields)[TIDY_COLUMNS]) {
  field_room r{room};
  fields[0] = text_field(columns[0], id_of(fix));
  fields[1] = text_field(columns[1], name_of(fix));
  fields[2] = number_field(columns[2], fix.season, r);
  // The time is put together from several writes with no other field's between them, so one view
  // from here covers it all.
  const char *time = r.at;
  r.integer(fix.year);
  r.put('-');
  r.two_digits(fix.month);
  r.put('-');
  r.two_digits(fix.day);
  r.put(' ');
  r.two_digits(fix.hour);
  r.put(':');
  r.two_digits(fix.minute);
  r.put(':');
  r.two_digits(0);
  fields[3] = text_field(columns[3], r.since(time));
  fields[4] = text_field(columns[4], code_text(&fix.record, 1));
  fields[5] = text_field(columns[5], code_text(fix.status, sizeof fix.status));
  // A blank flag is none, as the row has it (HURDAT2's NUL too).
  fields[6] = text_field(columns[6], code_text(&fix.stage, 1));
  fields[7] = degrees_field(columns[7], fix.latitude, r);
  fields[8] = degrees_field(columns[8], fix.longitude, r);
  fields[9] = number_field(columns[9], fix.wind, r);
  fields[10] = number_field(columns[10], fix.pressure, r);
  // The radii fill columns 11 to 22, from r34_ne to r64_nw, in the order the fix holds them.
  for (int i = 0; i < HURDAT2_RADII; ++i) fields[11 + i] = number_field(columns[11 + i], fix.radii[i], r);
  fields[23] = number_field(columns[23], fix.max_wind_radius, r);
}

std::size_t format_tidy_row_by_fields(const tidy_fix &fix, char *out) {
  char room[FIX_FIELDS_ROOM];
  row_field fields[TIDY_COLUMNS];
  // The room lives on this stack frame, which is enough because the row is joined into out before
  // returning.
  fix_fields(fix, room, fields);
  return put_csv_row(fields, out, TIDY_ROW_ROOM);
}
