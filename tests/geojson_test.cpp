// The tracks as GeoJSON: the whole document of a small storm, tracks split where they
// cross 180 degrees, a storm of one fix or none, the properties' strings, the fixes'
// points, and a long storm passed on in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/strict_json.h"
#include "tidy/geojson.h"

namespace {

// The ground every test builds on: a fix with a wind of 80, pressure and radii missing, and the
// hour, latitude and longitude still zero from the braces until track() sets them.
tidy_fix named_fix(const char *name = "UNNAMED") {
  tidy_fix f{};
  // Copies nine bytes, the eight characters and the NUL, so id must have room for both. The
  // writer's "basin" and "number" follow from this text: AL and 1.
  std::strcpy(f.id, "AL011851");
  set_name(f, name, static_cast<int>(std::strlen(name)));
  f.season = 1851;
  f.year = 1851, f.month = 6, f.day = 25;
  // A blank record here and the NUL stage below both stand for "none": PointsFollowTheirStorm
  // expects null for each.
  f.record = ' ';
  std::memcpy(f.status, "HU", 2);
  f.stage = '\0';
  f.wind = 80;
  f.pressure = TIDY_MISSING;
  for (std::int32_t &r : f.radii) r = TIDY_MISSING;
  f.max_wind_radius = TIDY_MISSING;
  return f;
}

// Fixes six hours apart at the positions given, in tenths of a degree.
std::vector<tidy_fix> track(const std::vector<std::pair<std::int32_t, std::int32_t>> &lat_lon,
                            const tidy_fix &named = named_fix()) {
  std::vector<tidy_fix> fixes;
  for (std::size_t i = 0; i < lat_lon.size(); ++i) {
    tidy_fix f = named;
    // Four fixes to a day: fix 5 is one day on (5 / 4) at hour 6 (5 % 4 * 6). The month is left as
    // it is.
    f.day += static_cast<std::int32_t>(i / 4);
    f.hour = static_cast<std::int32_t>(i % 4) * 6;
    f.latitude = lat_lon[i].first;
    f.longitude = lat_lon[i].second;
    fixes.push_back(f);
  }
  return fixes;
}

struct capture {
  std::string text;
  std::size_t pieces = 0, largest = 0;
};

// The lambda captures nothing and finds its capture through the pointer handed over beside it, so
// c must outlive every use of the text_out. Each call appends, and the tally of calls and the
// longest one let LongStormInPieces check the size of the pieces.
text_out to(capture &c) {
  return {[](void *to, const char *bytes, std::size_t n) {
            auto &c = *static_cast<capture *>(to);
            c.text.append(bytes, n);
            ++c.pieces;
            c.largest = std::max(c.largest, n);
          },
          &c};
}

// The document of one storm of these fixes.
std::string document(const std::vector<tidy_fix> &fixes, bool points = false, capture *into = nullptr,
                     const tidy_fix &named = named_fix()) {
  // A caller that wants the tally of pieces passes its own capture. The text is appended to what
  // that capture already holds, and the whole of it is returned, so it should start empty.
  capture local;
  capture &c = into != nullptr ? *into : local;
  storm_summary s;
  // The summary has to take in every fix before the storm is written, because the storm's own
  // feature, with its count, peak wind and end time, comes ahead of the points. With false here
  // the members from "snbr" to "us_impacts" come out null, as SmallStormWhole shows.
  begin_storm_summary(s, named, false);
  for (const tidy_fix &f : fixes) add_to_summary(s, f);
  geojson_writer w{points, false};
  begin_geojson(w, to(c));
  write_geojson_storm(w, s, fixes, to(c));
  end_geojson(w, to(c));
  return c.text;
}

// The text between the first "key": and the member after it.
std::string member(const std::string &doc, std::string_view key, std::string_view next) {
  // The key is given bare and gets its quotes here, while next must bring its own: "bbox" with
  // "\"geometry\"" looks for "bbox": and then for ,"geometry". Commas inside the value therefore
  // do not end it.
  std::string open(1, '"');
  open.append(key).append("\":");
  std::string close(1, ',');
  close.append(next);
  const std::size_t start = doc.find(open);
  // A missing key gives a text of its own instead of failing, and the NoFixes case relies on it by
  // expecting "(no bbox)".
  if (start == std::string::npos) return std::string("(no ").append(key).append(")");
  // The search starts at the key, so an earlier member called next does no harm. If none follows,
  // the result runs on to the end of the document.
  const std::size_t end = doc.find(close, start);
  return doc.substr(start + open.size(), end - start - open.size());
}

// Pins the order of the members and the form of each number. The box is west, south, east, north.
// Both fixes have a wind of 80, so the peak time is that of the earlier one, and ace is 2 * 80 *
// 80 / 10000 = 1.2800.
TEST(GeoJson, SmallStormWhole) {
  EXPECT_EQ(document(track({{280, -948}, {280, -954}})),
            "{\"type\":\"FeatureCollection\",\"features\":[\n"
            "{\"type\":\"Feature\",\"bbox\":[-95.4,28,-94.8,28],"
            "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[-94.8,28],[-95.4,28]]},"
            "\"properties\":{\"id\":\"AL011851\",\"basin\":\"AL\",\"season\":1851,\"number\":1,\"name\":\"UNNAMED\","
            "\"start\":\"1851-06-25 00:00:00\",\"end\":\"1851-06-25 06:00:00\",\"fixes\":2,\"peak_wind_kt\":80,"
            "\"peak_wind_time\":\"1851-06-25 00:00:00\",\"min_pressure_mb\":null,\"category\":1,\"ace\":1.2800,"
            "\"landfalls\":0,\"snbr\":null,\"us_hit\":null,\"us_category\":null,\"max_intensity\":null,"
            "\"us_impacts\":null}}\n"
            "]}\n");
}

// The line break after the opening bracket comes even without a storm, so the closing bracket
// stands on its own line. Asking for points changes nothing here.
TEST(GeoJson, NoStormsIsAnEmptyCollection) {
  capture c;
  geojson_writer w{true, false};
  begin_geojson(w, to(c));
  end_geojson(w, to(c));
  EXPECT_EQ(c.text, "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n");
}

// Geometries and boxes, the tracks in (latitude, longitude) tenths of a degree.
TEST(GeoJson, TrackGeometry) {
  // The fixes are latitude first, but the JSON expected is longitude first. Both texts are
  // compared as member() cuts them out, so "null" is the JSON word and "(no bbox)" is the answer
  // of member() for a key that is not there.
  struct Case {
    const char *name;
    std::vector<std::pair<std::int32_t, std::int32_t>> fixes;
    std::string_view geometry, bbox;
  };
  // A crossing ends one line at 180 and starts the next at -180, both at the latitude interpolated
  // there. From 179 to -178 is 3 degrees eastward, the first of them before the line, so 10 + 1/3
  // gives 10.3333. The box of such a track has its west edge greater than its east edge, as in 179
  // and -178. Fixes exactly 180 degrees apart stay one line, a landing on -180 still splits the
  // track, and a latitude of 95 is drawn at 90.
  const Case cases[] = {
      {"EastwardAcross180",
       {{200, 1795}, {210, -1795}},
       R"({"type":"MultiLineString","coordinates":[[[179.5,20],[180,20.5]],[[-180,20.5],[-179.5,21]]]})",
       "[179.5,20,-179.5,21]"},
      {"WestwardAcross180",
       {{-300, -1795}, {-310, 1795}},
       R"({"type":"MultiLineString","coordinates":[[[-179.5,-30],[-180,-30.5]],[[180,-30.5],[179.5,-31]]]})",
       "[179.5,-31,-179.5,-30]"},
      {"CrossingAThirdOfTheWay",
       {{100, 1790}, {110, -1780}},
       R"({"type":"MultiLineString","coordinates":[[[179,10],[180,10.3333]],[[-180,10.3333],[-178,11]]]})",
       "[179,10,-178,11]"},
      {"AcrossAndBack",
       {{150, 1780}, {160, -1790}, {170, -1795}, {180, 1790}, {190, 1780}},
       R"({"type":"MultiLineString","coordinates":[[[178,15],[180,15.6667]],[[-180,15.6667],[-179,16],[-179.5,17],)"
       R"([-180,17.3333]],[[180,17.3333],[179,18],[178,19]]]})",
       "[178,15,-179,19]"},
      {"OntoMinus180",
       {{100, 1790}, {110, -1800}},
       R"({"type":"MultiLineString","coordinates":[[[179,10],[180,11]],[[-180,11],[-180,11]]]})",
       "[179,10,180,11]"},
      {"FromMinus180Westward",
       {{124, -1800}, {123, 1787}},
       R"({"type":"MultiLineString","coordinates":[[[-180,12.4],[-180,12.4]],[[180,12.4],[178.7,12.3]]]})",
       "[178.7,12.3,-180,12.4]"},
      {"HalfATurnApartIsNotACrossing",
       {{0, 900}, {5, -900}},
       R"({"type":"LineString","coordinates":[[90,0],[-90,0.5]]})",
       "[-90,0,90,0.5]"},
      {"NearButNotAcross",
       {{-5, 1799}, {-15, 1700}},
       R"({"type":"LineString","coordinates":[[179.9,-0.5],[170,-1.5]]})",
       "[170,-1.5,179.9,-0.5]"},
      {"OneFixIsAPoint", {{-5, -5}}, R"({"type":"Point","coordinates":[-0.5,-0.5]})", "[-0.5,-0.5,-0.5,-0.5]"},
      {"OnePlaceTwice",
       {{280, -948}, {280, -948}},
       R"({"type":"LineString","coordinates":[[-94.8,28],[-94.8,28]]})",
       "[-94.8,28,-94.8,28]"},
      {"PastAPoleDrawnAtIt",
       {{895, 0}, {950, 100}},
       R"({"type":"LineString","coordinates":[[0,89.5],[10,90]]})",
       "[0,89.5,10,90]"},
      {"NoFixes", {}, "null", "(no bbox)"},
  };
  for (const Case &c : cases) {
    // Points are left off, so the only "geometry" in the document is that of the track.
    const std::string doc = document(track(c.fixes));
    EXPECT_EQ(member(doc, "geometry", "\"properties\""), c.geometry) << c.name;
    EXPECT_EQ(member(doc, "bbox", "\"geometry\""), c.bbox) << c.name;
  }
}

// Round the world eastward more than once: the box is the whole band of longitudes.
TEST(GeoJson, BoxOfATrackRoundTheWorld) {
  std::vector<std::pair<std::int32_t, std::int32_t>> fixes;
  // Five fixes, at 0, 90, 180, 270 and 360 degrees before normalizing. Each step is under half a
  // turn, so each is taken as going east, and together they cover all 360 degrees.
  for (std::int32_t lon = 0; lon <= 4000; lon += 900) fixes.emplace_back(100, normalized_longitude(lon));
  EXPECT_EQ(member(document(track(fixes)), "bbox", "\"geometry\""), "[-180,10,180,10]");
}

TEST(GeoJson, PropertyStrings) {
  struct Case {
    const char *name;
    const char *storm_name;
    std::string_view json;
  };
  // The control case is split in two literals because \x1F followed by C would read as one longer
  // hex escape. In the last case F4 90 80 80 would be code point 110000 hex, past the last one,
  // 10FFFF, so each byte is taken alone: F4 is a letter, 90 has none in Windows-1252 and becomes
  // U+FFFD, and each 80 is the euro sign.
  const Case cases[] = {
      {"QuoteAndComma", "A \"B\",C", R"("A \"B\",C")"},
      {"Backslash", "A\\B", R"("A\\B")"},
      // The text rule: control bytes are blanks (a name is trimmed of them), a byte that is
      // not UTF-8 is its Windows-1252 letter (U+FFFD where that code has none), in UTF-8.
      {"ControlCharacters",
       "\tA\tB\x1F"
       "C\x7F",
       "\"A B C\""},
      {"Utf8Kept", "SE\xC3\x91OR \xE2\x82\xAC\xF0\x9F\x8C\x80", "\"SE\xC3\x91OR \xE2\x82\xAC\xF0\x9F\x8C\x80\""},
      {"Windows1252ByteAsItsLetter", "SE\xD1OR", "\"SE\xC3\x91OR\""},
      {"Windows1252QuotesAsTheirLetters", "\x93HI\x94", "\"\xE2\x80\x9CHI\xE2\x80\x9D\""},
      {"Utf8CutShort", "A\xC3", "\"A\xC3\x83\""},
      {"OverlongAndSurrogateNotUtf8", "\xC0\xAF\xED\xA0\x80", "\"\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC\""},
      {"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\"\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC\""},
  };
  for (const Case &c : cases) {
    const tidy_fix named = named_fix(c.storm_name);
    // The name goes both into the fixes and into the summary, as for a real storm. The value is
    // cut at ,"start", so the comma in the first case stays inside it.
    const std::string doc = document(track({{280, -948}}, named), false, nullptr, named);
    EXPECT_EQ(member(doc, "name", "\"start\""), c.json) << c.name;
  }
}

// Each text a storm or a fix carries, holding each byte that CSV quotes, read back by a
// strict JSON reader: each string is the text as it is, but for its control bytes, which
// are blanks by the text rule (a code of them none).
TEST(GeoJson, TextsReadBackAsTheyAre) {
  for (const char c : {',', '"', '\r', '\n'}) {
    const std::string one(1, c);
    const bool control = c == '\r' || c == '\n';
    // What the JSON should hold in place of c: a blank for CR and LF, the character itself for the
    // comma and the quote.
    const char as = control ? ' ' : c;
    const std::string name{'A', c, 'B'};
    tidy_fix named = named_fix(name.c_str());
    // The basin is the first two characters of the id, so this one byte tests "id" and "basin"
    // together.
    named.id[0] = c;
    std::vector<tidy_fix> fixes = track({{280, -948}}, named);
    fixes[0].record = c;
    fixes[0].status[1] = c;
    fixes[0].stage = c;
    storm_summary s;
    // The steps of document() are written out here because the card fields must be filled in after
    // the summary is begun and before the storm is written.
    begin_storm_summary(s, named, true);
    s.cards = {1, 1, 3, {'H', c}, {}};
    const std::string impacts = std::string("CFL4").append(one).append("BFL3");
    // copy() adds no terminating NUL; the empty braces above have already zeroed the rest of
    // us_impacts.
    impacts.copy(s.cards.us_impacts, impacts.size());
    add_to_summary(s, fixes[0]);
    capture out;
    geojson_writer w{true, false};
    begin_geojson(w, to(out));
    write_geojson_storm(w, s, fixes, to(out));
    end_geojson(w, to(out));
    const strict_json::reading doc = strict_json::read(out.text);
    // The character is shown as its number, since a bare CR or LF would garble the message. The
    // test must stop here on an error, as the lines below follow pointers into the parsed
    // document.
    ASSERT_EQ(doc.error, "") << int{c};
    const strict_json::value &features = *doc.root.find("features");
    ASSERT_EQ(features.items.size(), 2U);
    // Feature 0 is the track and feature 1 its single point. A blank is not treated alike
    // everywhere: max_intensity keeps it, giving "H" and a blank, while status drops it and gives
    // "H". A record or stage that is only a control byte becomes null.
    const struct {
      std::size_t feature;
      std::string_view key;
      std::string text;  // none: null
    } texts[] = {
        {0, "id", std::string{as, 'L'} + "011851"},
        {0, "basin", std::string{as, 'L'}},
        {0, "name", std::string{'A', as, 'B'}},
        {0, "max_intensity", std::string{'H', as}},
        {0, "us_impacts", std::string("CFL4").append(1, as).append("BFL3")},
        {1, "id", std::string{as, 'L'} + "011851"},
        {1, "name", std::string{'A', as, 'B'}},
        {1, "record", control ? "" : one},
        {1, "status", control ? "H" : "H" + one},
        {1, "stage", control ? "" : one},
    };
    for (const auto &t : texts) {
      const strict_json::value *property = features.items[t.feature].find("properties")->find(t.key);
      ASSERT_NE(property, nullptr) << t.key;
      EXPECT_EQ(property->kind, t.text.empty() ? strict_json::value::null : strict_json::value::string)
          << t.key << " " << int{c};
      // This holds for null too: the reader must leave the text of a null empty.
      EXPECT_EQ(property->text, t.text) << t.key << " " << int{c};
    }
  }
}

TEST(GeoJson, PointsFollowTheirStorm) {
  tidy_fix named = named_fix("A,\"B\"");
  std::vector<tidy_fix> fixes = track({{280, -948}, {-5, -1800}}, named);
  // Changed after track() so that the two points differ: each optional member is seen once as null
  // and once with a value, and radii[0] must appear as r34_ne.
  fixes[0].stage = '*';
  fixes[1].record = 'L';
  fixes[1].pressure = 990;
  fixes[1].radii[0] = 50;
  const std::string doc = document(fixes, true, nullptr, named);
  // In the storm's own feature "bbox" stands between "type" and "geometry", so this text matches
  // only a point.
  const std::size_t first_point = doc.find("\n{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\"");
  ASSERT_NE(first_point, std::string::npos);
  EXPECT_LT(doc.find("\"fixes\":2"), first_point);
  // Compared through to the end of the document, which also checks the comma between the points
  // and that none follows the last.
  EXPECT_EQ(doc.substr(first_point),
            "\n{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[-94.8,28]},"
            "\"properties\":{\"id\":\"AL011851\",\"name\":\"A,\\\"B\\\"\",\"season\":1851,"
            "\"time\":\"1851-06-25 00:00:00\",\"record\":null,\"status\":\"HU\",\"stage\":\"*\",\"lat\":28,"
            "\"lon\":-94.8,\"wind_kt\":80,\"pressure_mb\":null,\"r34_ne\":null,\"r34_se\":null,\"r34_sw\":null,"
            "\"r34_nw\":null,\"r50_ne\":null,\"r50_se\":null,\"r50_sw\":null,\"r50_nw\":null,\"r64_ne\":null,"
            "\"r64_se\":null,\"r64_sw\":null,\"r64_nw\":null,\"rmw_nmi\":null}},\n"
            "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[-180,-0.5]},"
            "\"properties\":{\"id\":\"AL011851\",\"name\":\"A,\\\"B\\\"\",\"season\":1851,"
            "\"time\":\"1851-06-25 06:00:00\",\"record\":\"L\",\"status\":\"HU\",\"stage\":null,\"lat\":-0.5,"
            "\"lon\":-180,\"wind_kt\":80,\"pressure_mb\":990,\"r34_ne\":50,\"r34_se\":null,\"r34_sw\":null,"
            "\"r34_nw\":null,\"r50_ne\":null,\"r50_se\":null,\"r50_sw\":null,\"r50_nw\":null,\"r64_ne\":null,"
            "\"r64_se\":null,\"r64_sw\":null,\"r64_nw\":null,\"rmw_nmi\":null}}\n"
            "]}\n");
}

// Storms after the first are set apart by commas; the writer's state runs on across them.
TEST(GeoJson, StormsAreSeparated) {
  capture c;
  geojson_writer w{true, false};
  // One begin and one end enclose both storms, while each storm gets a new summary.
  begin_geojson(w, to(c));
  for (int storm = 0; storm < 2; ++storm) {
    const std::vector<tidy_fix> fixes = track({{100, 100}});
    storm_summary s;
    begin_storm_summary(s, named_fix(), false);
    add_to_summary(s, fixes[0]);
    write_geojson_storm(w, s, fixes, to(c));
  }
  end_geojson(w, to(c));
  std::size_t features = 0, separators = 0;
  // Two storms of one fix each give a track feature and a point feature apiece: 4 features and so
  // 3 separators. Stepping by one past the start of a match is enough to find the next.
  for (std::size_t at = 0; (at = c.text.find("{\"type\":\"Feature\"", at)) != std::string::npos; ++at) ++features;
  for (std::size_t at = 0; (at = c.text.find("},\n{", at)) != std::string::npos; ++at) ++separators;
  EXPECT_EQ(features, 4U);
  EXPECT_EQ(separators, 3U);
  EXPECT_EQ(c.text.find(",\n]"), std::string::npos);
}

// A storm far longer than the writer's buffer is passed on whole, in pieces no larger.
TEST(GeoJson, LongStormInPieces) {
  std::vector<std::pair<std::int32_t, std::int32_t>> lat_lon;
  std::string coordinates;
  for (std::int32_t i = 0; i < 3000; ++i) {
    // Whole degrees print without a decimal point, so to_string gives the same text: fix 81 is
    // latitude 1 and longitude -169, written ,[-169,1]. No longitude comes near 180, which keeps
    // the track one LineString.
    lat_lon.emplace_back(10 * (i % 80), -1700 + 10 * (i % 2));
    coordinates += (i == 0 ? "[[" : ",[") + std::to_string(-170 + i % 2) + "," + std::to_string(i % 80) + "]";
  }
  capture c;
  const std::string doc = document(track(lat_lon), true, &c);
  // The first "coordinates" is the track's, ahead of all points. The added ]} closes the list and
  // the geometry object, both of which lie before ,"properties".
  EXPECT_EQ(member(doc, "coordinates", "\"properties\""), coordinates + "]}");
  std::size_t points = 0;
  for (std::size_t at = 0; (at = doc.find("\"rmw_nmi\":null}}", at)) != std::string::npos; ++at) ++points;
  EXPECT_EQ(points, 3000U);
  // A piece count above 10 shows that the text was passed on along the way, and the next check
  // limits each piece to 8192 bytes.
  EXPECT_GT(c.pieces, 10U);
  EXPECT_LE(c.largest, 8192U);
  // The last piece is shorter than a full buffer as a rule, so this shows that end_geojson passes
  // on what is left.
  EXPECT_TRUE(doc.ends_with("\"rmw_nmi\":null}}\n]}\n"));
}

}  // namespace
