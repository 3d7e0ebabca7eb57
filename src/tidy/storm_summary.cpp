// A storm's summary, fix by fix, and its row of the storm table.
#include "tidy/storm_summary.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "tidy/text/csv_row.h"

namespace {

// One of the four synoptic times, 00, 06, 12 and 18 UTC: not a landfall's or an extra fix's.
constexpr bool synoptic(const tidy_fix &f) { return f.minute == 0 && f.hour % 6 == 0 && f.hour >= 0 && f.hour < 24; }

// A time as the fixes table writes it: "2005-08-29 11:10:00".
std::size_t put_time(const utc_time &t, char *out) {
  char *at = out;
  // Pads with zeros on the left up to width, so 5 in width 2 gives "05"; a longer number is
  // written whole.
  auto number = [&at](std::int32_t value, int width) {
    char digits[INT32_TEXT_ROOM];
    char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto n = end - digits; n < width; ++n) *at++ = '0';
    at = std::copy(digits, end, at);
  };
  number(t.year, 4);
  *at++ = '-';
  number(t.month, 2);
  *at++ = '-';
  number(t.day, 2);
  *at++ = ' ';
  number(t.hour, 2);
  *at++ = ':';
  number(t.minute, 2);
  // utc_time has no seconds, so they are written as zero. No terminator follows: the caller goes
  // by the length.
  at = std::copy_n(":00", 3, at);
  return static_cast<std::size_t>(at - out);
}

// The fields: the storm's own texts as they are, the numbers' and times' texts put in the
// scratch room in turn.
struct field_maker {
  // The next free byte of the scratch room. It only moves forward, since the fields already made
  // refer to the texts behind it.
  char *room;
  const char *end;
  row_field *fields;
  int n = 0;

  field_maker(char *scratch, row_field *out) : room(scratch), end(scratch + STORM_FIELDS_ROOM), fields(out) {}

  // Whether k more bytes fit the scratch room.
  bool fits(std::size_t k) const { return k <= static_cast<std::size_t>(end - room); }
  // The order of the calls is the order of the columns, and n is not checked against the array's
  // size: storm_fields must add exactly STORM_COLUMNS fields, whichever branches it takes.
  void add(std::string_view column, field_kind kind, const char *text, std::size_t length) {
    fields[n++] = {column, kind, {text, length}};
  }
  void empty(std::string_view column) { add(column, FIELD_EMPTY, room, 0); }
  void number(std::string_view column, std::int64_t value) {
    // Asks for the widest number's room, though only the bytes written are used up.
    assert(fits(INT64_TEXT_ROOM));
    char *end_of_text = std::to_chars(room, room + INT64_TEXT_ROOM, value).ptr;
    add(column, FIELD_NUMBER, room, static_cast<std::size_t>(end_of_text - room));
    room = end_of_text;
  }
  void maybe(std::string_view column, std::int32_t value) {
    // A missing value becomes an empty field, so the marker's own number never shows in the table.
    if (value == TIDY_MISSING) return empty(column);
    number(column, value);
  }
  void text(std::string_view column, std::string_view value) {
    if (value.empty()) return empty(column);
    add(column, FIELD_TEXT, value.data(), value.size());
  }
  void time(std::string_view column, const utc_time &t) {
    assert(fits(TIME_TEXT_ROOM));
    const std::size_t length = put_time(t, room);
    add(column, FIELD_TEXT, room, length);
    room += length;
  }
  // Energy in 10^4 kt^2, with four decimals: the sum divided exactly.
  void energy(std::string_view column, std::int64_t knots2) {
    // The five bytes more are the point and the four decimals.
    assert(fits(INT64_TEXT_ROOM + 5));
    char *start = room;
    room = std::to_chars(room, room + INT64_TEXT_ROOM, knots2 / 10000).ptr;
    *room++ = '.';
    const auto rest = static_cast<int>(knots2 % 10000);
    // Takes the remainder's digits from the thousands down, which keeps its leading zeros: a sum
    // of 20625 leaves 625 and gives "2.0625".
    for (int unit = 1000; unit > 0; unit /= 10) *room++ = static_cast<char>('0' + rest / unit % 10);
    add(column, FIELD_NUMBER, start, static_cast<std::size_t>(room - start));
  }
};

}  // namespace

// The category is the number of thresholds the wind reaches: 100 kt reaches 64, 83 and 96, so it
// is 3. A missing wind is answered before it can be compared.
int saffir_simpson_category(std::int32_t wind_kt) {
  constexpr std::int32_t thresholds[] = {64, 83, 96, 113, 137};
  if (wind_kt == TIDY_MISSING) return 0;
  return static_cast<int>(
      std::count_if(std::begin(thresholds), std::end(thresholds), [wind_kt](std::int32_t t) { return wind_kt >= t; }));
}

// The status decides first and the wind only grades a hurricane. One whose wind is missing or
// below 64 kt is classed as a storm. The cast relies on the hurricane classes having their
// category as value.
storm_class class_of(const tidy_fix &f) {
  switch (strength_of_status(f.status)) {
    case STATUS_HURRICANE: {
      const int category = saffir_simpson_category(f.wind);
      return category == 0 ? CLASS_STORM : static_cast<storm_class>(category);
    }
    case STATUS_STORM: return CLASS_STORM;
    case STATUS_DEPRESSION: return CLASS_DEPRESSION;
    case STATUS_OTHER: break;
  }
  return CLASS_OTHER;
}

// Must come before the storm's first add_to_summary. The zeroed summary suits the counts and sums,
// but a zero would pass for a measured wind or pressure, so those start as missing.
void begin_storm_summary(storm_summary &s, const tidy_fix &named, bool from_cards) {
  s = storm_summary{};
  s.named = named;
  s.from_cards = from_cards;
  s.cards = {TIDY_MISSING, TIDY_MISSING, TIDY_MISSING, {}, {}};
  s.peak_wind = TIDY_MISSING;
  s.min_pressure = TIDY_MISSING;
  // Stays -1 unless a fix of storm strength or more comes, and the row then leaves the category
  // empty.
  s.category = -1;
}

// Start and end are taken from the first and the latest call without comparing times, which is why
// the order of the fixes matters.
void add_to_summary(storm_summary &s, const tidy_fix &f) {
  const utc_time t = time_of(f);
  if (s.fixes++ == 0) s.start = t;
  s.end = t;
  // A later fix must be stronger, not equal, to take the peak: with 100 kt at 06 and again at 12,
  // the time stays 06.
  if (f.wind != TIDY_MISSING && (s.peak_wind == TIDY_MISSING || f.wind > s.peak_wind)) {
    s.peak_wind = f.wind;
    s.peak_wind_time = t;
  }
  if (f.pressure != TIDY_MISSING && (s.min_pressure == TIDY_MISSING || f.pressure < s.min_pressure))
    s.min_pressure = f.pressure;
  // A tropical storm, a subtropical storm or a hurricane: the fixes whose energy counts.
  if (const status_strength strength = strength_of_status(f.status); strength >= STATUS_STORM) {
    // A status of storm strength counts as 0 whatever its wind; only a hurricane's wind is graded.
    s.category = std::max(s.category, strength == STATUS_HURRICANE ? saffir_simpson_category(f.wind) : 0);
    // Fixes between the synoptic times would add energy for hours already counted, so a landfall
    // at 11:10 adds nothing. The wind is widened before it is squared, so that the product is made
    // in 64 bits.
    if (synoptic(f) && f.wind != TIDY_MISSING) s.ace_knots2 += static_cast<std::int64_t>(f.wind) * f.wind;
  }
  if (f.record == 'L') ++s.landfalls;
}

void storm_fields(const storm_summary &s, char *room, row_field (&fields)[STORM_COLUMNS]) {
  field_maker m{room, fields};
  const tidy_fix &n = s.named;
  const std::string_view id = id_of(n);
  m.text("id", id);
  m.text("basin", id.substr(0, 2));
  m.number("season", n.season);
  // The two digits after the basin, or after the C of a card storm's own id.
  int number = 0;
  // In "AL1933C07" the digits start at 7 and give 7; in "AL122005" they start at 2 and give 12.
  const std::size_t digits = id.size() == 9 && id[6] == 'C' ? 7 : 2;
  // The length test keeps the read inside the id. An id too short, or without digits there, leaves
  // the number 0.
  if (id.size() >= digits + 2) std::from_chars(id.data() + digits, id.data() + digits + 2, number);
  m.number("number", number);
  m.text("name", name_of(n));
  // Without a fix the times are still all zeros and would be written as a date, so both columns
  // are left empty.
  if (s.fixes > 0) {
    m.time("start", s.start);
    m.time("end", s.end);
  } else {
    m.empty("start");
    m.empty("end");
  }
  m.number("fixes", s.fixes);
  m.maybe("peak_wind_kt", s.peak_wind);
  if (s.peak_wind != TIDY_MISSING)
    m.time("peak_wind_time", s.peak_wind_time);
  else
    m.empty("peak_wind_time");
  m.maybe("min_pressure_mb", s.min_pressure);
  // Category 0, a storm that was never graded as a hurricane, is written as a number; only -1
  // becomes an empty field.
  m.maybe("category", s.category < 0 ? TIDY_MISSING : s.category);
  m.energy("ace", s.ace_knots2);
  // A storm from the cards gets an empty field, not a 0 that would read as no landfall.
  m.maybe("landfalls", s.from_cards ? TIDY_MISSING : s.landfalls);
  m.maybe("snbr", s.cards.serial_number);
  m.maybe("us_hit", s.cards.us_hit);
  m.maybe("us_category", s.cards.us_category);
  m.text("max_intensity", s.cards.max_intensity);
  m.text("us_impacts", s.cards.us_impacts);
}

std::size_t format_storm_row(const storm_summary &s, char *out) {
  // The fields refer to texts in this room, so it has to last until put_csv_row has written the
  // row.
  char room[STORM_FIELDS_ROOM];
  row_field fields[STORM_COLUMNS];
  storm_fields(s, room, fields);
  return put_csv_row(fields, out, STORM_ROW_ROOM);
}
