// The tracks as GeoJSON, written storm by storm as the storms are read: a storm's text is
// gathered in a buffer on the stack and passed on a few kilobytes at a time.
#include "tidy/geojson.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "tidy/fix_fields.h"
#include "tidy/text/text_buffer.h"
#include "tidy/text/utf8.h"
#include "tidy/track_longitudes.h"

namespace {

constexpr std::int32_t HALF_TURN = 1800;  // 180 degrees, in tenths
constexpr std::int32_t TURN = 3600;
constexpr std::int32_t POLE = 900;

// Ten-thousandths of a degree, trailing zeros dropped: 283500 is 28.35.
void put_ten_thousandths(text_buffer &t, std::int64_t value) {
  if (value < 0) t.put('-');
  const std::int64_t magnitude = value < 0 ? -value : value;
  t.integer(magnitude / 10000);
  std::int64_t fraction = magnitude % 10000;
  if (fraction == 0) return;
  char digits[5] = {'.'};
  int length = 5;
  for (int i = 4; i >= 1; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
  while (digits[length - 1] == '0') --length;
  t.put({digits, static_cast<std::size_t>(length)});
}

// ---------------------------------------------------------------------------------
// Strings and numbers of the properties

// The bytes a JSON string holds as they are: printable ASCII but the quote and backslash.
constexpr auto plain_in_json = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// A JSON string: the quote and backslash escaped, every byte that is not printable ASCII
// written by the text rule, so that the document is UTF-8 and needs no other escape.
void put_string(text_buffer &t, std::string_view text) {
  t.put('"');
  while (!text.empty()) {
    // Printable ASCII, the whole of nearly every text, in one piece.
    std::size_t end = 0;
    while (end < text.size() && plain_in_json[static_cast<unsigned char>(text[end])]) ++end;
    t.put(text.substr(0, end));
    text.remove_prefix(end);
    if (text.empty()) break;
    if (const char c = text[0]; c == '"' || c == '\\') {
      const char escaped[2] = {'\\', c};
      t.put({escaped, 2});
      text.remove_prefix(1);
    } else {
      const text_piece piece = text_piece_at(text);
      t.put(piece.utf8);
      text.remove_prefix(piece.taken);
    }
  }
  t.put('"');
}

// A number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?, no exponent. The rows' numbers
// all are; a number that were not would be written as a string rather than break the
// document, and a negative zero without its sign.
void put_number(text_buffer &t, std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t whole = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  bool valid = i > whole && (text[whole] != '0' || i == whole + 1);
  if (valid && i < text.size()) {
    const std::size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    valid = text[fraction - 1] == '.' && i > fraction && i == text.size();
  }
  if (!valid) return put_string(t, text);
  if (whole == 1 && text.find_first_not_of("0.", 1) == std::string_view::npos) text.remove_prefix(1);
  t.put(text);
}

template <std::size_t N>
void put_properties(text_buffer &t, const row_field (&fields)[N]) {
  t.put("\"properties\":{");
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) t.put(',');
    // The columns' names are the program's own, plain words.
    t.put('"');
    t.put(fields[i].column);
    t.put("\":");
    switch (fields[i].kind) {
      case FIELD_NUMBER: put_number(t, fields[i].text); break;
      case FIELD_TEXT: put_string(t, fields[i].text); break;
      case FIELD_EMPTY: t.put("null"); break;
    }
  }
  t.put('}');
}

// ---------------------------------------------------------------------------------
// Geometry

// A position past a pole (a line the checker finds wrong) is drawn at the pole: GeoJSON
// holds none past it. The properties keep the line's value.
std::int32_t drawn_latitude(const tidy_fix &f) { return std::clamp(f.latitude, -POLE, POLE); }

void put_position(text_buffer &t, std::int32_t longitude, std::int32_t latitude) {
  t.put('[');
  t.tenths(longitude);
  t.put(',');
  t.tenths(latitude);
  t.put(']');
}

// Which way the track goes round from one longitude to the next, the shorter way: across
// 180 degrees eastward (+1) or westward (-1), or not across it (0). Half a turn apart
// exactly, it is taken not to cross.
int crossing(std::int32_t from, std::int32_t to) {
  const std::int32_t move = to - from;
  return move < -HALF_TURN ? 1 : move > HALF_TURN ? -1 : 0;
}

// a / b rounded to the nearest, halves away from zero.
std::int64_t rounded_quotient(std::int64_t a, std::int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t m = a < 0 ? -a : a, d = b < 0 ? -b : b;
  const std::int64_t q = (2 * m + d) / (2 * d);
  return negative ? -q : q;
}

// The latitude, in ten-thousandths of a degree, where the track from a to b crosses 180
// degrees going the way given, along the straight line between them in the plane of
// longitude and latitude that the track is drawn in.
std::int64_t crossing_latitude(const tidy_fix &a, const tidy_fix &b, int way) {
  const std::int64_t from = normalized_longitude(a.longitude);
  const std::int64_t to = normalized_longitude(b.longitude) + (way > 0 ? TURN : -TURN);
  const std::int64_t edge = way > 0 ? HALF_TURN : -HALF_TURN;
  const std::int64_t lat_a = drawn_latitude(a), lat_b = drawn_latitude(b);
  return lat_a * 1000 + rounded_quotient((lat_b - lat_a) * 1000 * (edge - from), to - from);
}

// What the geometry needs to know before it is written: whether the track crosses 180
// degrees, and the box that holds it, its west edge east of its east edge where the box
// spans 180 degrees.
struct track_box {
  bool crosses;
  std::int32_t west, south, east, north;
};

track_box box_of(std::span<const tidy_fix> fixes) {
  // The unwrapped longitudes leave [-180, 180) only where the track crosses 180 degrees.
  const longitude_interval span = track_longitudes(fixes);
  std::int64_t low = span.west, high = span.east;
  track_box b{low < -HALF_TURN || high >= HALF_TURN, 0, POLE, 0, -POLE};
  for (const tidy_fix &f : fixes) {
    b.south = std::min(b.south, drawn_latitude(f));
    b.north = std::max(b.north, drawn_latitude(f));
  }
  if (high - low >= TURN) {
    b.west = -HALF_TURN;
    b.east = HALF_TURN;
    return b;
  }
  // Back into one turn: the west edge in [-180, 180), the east one in [-180, 180].
  while (low >= HALF_TURN) low -= TURN;
  while (low < -HALF_TURN) low += TURN;
  while (high > HALF_TURN) high -= TURN;
  while (high < -HALF_TURN) high += TURN;
  b.west = static_cast<std::int32_t>(low);
  b.east = static_cast<std::int32_t>(high);
  return b;
}

// The track: a Point for one fix, a LineString, or a MultiLineString whose lines end and
// begin at 180 degrees where the track crosses it.
void put_track(text_buffer &t, std::span<const tidy_fix> fixes, bool crosses) {
  if (fixes.size() == 1) {
    t.put("{\"type\":\"Point\",\"coordinates\":");
    put_position(t, normalized_longitude(fixes[0].longitude), drawn_latitude(fixes[0]));
    t.put('}');
    return;
  }
  t.put(crosses ? "{\"type\":\"MultiLineString\",\"coordinates\":[[" : "{\"type\":\"LineString\",\"coordinates\":[");
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    const std::int32_t lon = normalized_longitude(fixes[i].longitude);
    if (i > 0) {
      const int way = crossing(normalized_longitude(fixes[i - 1].longitude), lon);
      if (way != 0) {
        const std::int64_t latitude = crossing_latitude(fixes[i - 1], fixes[i], way);
        t.put(way > 0 ? ",[180," : ",[-180,");
        put_ten_thousandths(t, latitude);
        t.put(way > 0 ? "]],[[-180," : "]],[[180,");
        put_ten_thousandths(t, latitude);
        t.put(']');
      }
      t.put(',');
    }
    put_position(t, lon, drawn_latitude(fixes[i]));
  }
  t.put(crosses ? "]]}" : "]}");
}

void begin_feature(text_buffer &t, geojson_writer &w) {
  t.put(w.any ? ",\n{\"type\":\"Feature\"," : "\n{\"type\":\"Feature\",");
  w.any = true;
}

void put_bbox(text_buffer &t, const track_box &e) {
  t.put("\"bbox\":[");
  t.tenths(e.west);
  t.put(',');
  t.tenths(e.south);
  t.put(',');
  t.tenths(e.east);
  t.put(',');
  t.tenths(e.north);
  t.put("],");
}

}  // namespace

void begin_geojson(geojson_writer &w, const text_out &out) {
  w.any = false;
  out("{\"type\":\"FeatureCollection\",\"features\":[");
}

void write_geojson_storm(geojson_writer &w, const storm_summary &s, std::span<const tidy_fix> fixes,
                         const text_out &out) {
  text_buffer t{out};
  begin_feature(t, w);
  if (fixes.empty()) {
    t.put("\"geometry\":null,");
  } else {
    const track_box box = box_of(fixes);
    put_bbox(t, box);
    t.put("\"geometry\":");
    put_track(t, fixes, box.crosses);
    t.put(',');
  }
  char room[STORM_FIELDS_ROOM];
  row_field storm[STORM_COLUMNS];
  storm_fields(s, room, storm);
  put_properties(t, storm);
  t.put('}');
  if (w.points) {
    char fix_room[FIX_FIELDS_ROOM];
    row_field fields[TIDY_COLUMNS];
    for (const tidy_fix &f : fixes) {
      begin_feature(t, w);
      t.put("\"geometry\":{\"type\":\"Point\",\"coordinates\":");
      put_position(t, normalized_longitude(f.longitude), drawn_latitude(f));
      t.put("},");
      fix_fields(f, fix_room, fields);
      put_properties(t, fields);
      t.put('}');
    }
  }
  t.flush();
}

void end_geojson(geojson_writer & /*w*/, const text_out &out) { out("\n]}\n"); }
