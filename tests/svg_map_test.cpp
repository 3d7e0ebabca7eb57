// The map as a whole, through both passes: well-formed XML whatever the names hold, the
// title, tracks where the projection on the root element puts them, one path for each run
// of a class, dots and labels only while the storms are few, a frame across 180 degrees.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tidy/svg_map.h"

namespace {

struct storm {
  storm_summary summary;
  std::vector<tidy_fix> fixes;
};

struct fix_at {
  double lat, lon;
  const char *status;
  int wind;
};

storm make_storm(const char *id, std::string_view name, int season, std::initializer_list<fix_at> track) {
  tidy_fix named{};
  std::snprintf(named.id, sizeof named.id, "%s", id);
  set_name(named, name.data(), static_cast<int>(name.size()));
  named.season = season;
  storm s;
  begin_storm_summary(s.summary, named, false);
  for (const fix_at &at : track) {
    tidy_fix f = named;
    f.year = season, f.month = 8, f.day = 1;
    std::memcpy(f.status, at.status, 2);
    f.latitude = static_cast<std::int32_t>(std::lround(at.lat * 10));
    f.longitude = normalized_longitude(static_cast<std::int32_t>(std::lround(at.lon * 10)));
    f.wind = at.wind;
    f.pressure = TIDY_MISSING;
    add_to_summary(s.summary, f);
    s.fixes.push_back(f);
  }
  return s;
}

storm katrina() {
  return make_storm("AL122005", "KATRINA", 2005,
                    {{23.1, -75.1, "TD", 30},
                     {26.0, -80.1, "HU", 70},
                     {24.4, -84.7, "HU", 100},
                     {26.3, -88.6, "HU", 150},
                     {29.3, -89.6, "HU", 110},
                     {32.6, -89.1, "TS", 50},
                     {35.6, -88.0, "TD", 30},
                     {40.1, -82.9, "EX", 25}});
}

void append(void *to, const char *bytes, std::size_t n) { static_cast<std::string *>(to)->append(bytes, n); }

// The map of the storms, both passes run as the program runs them.
std::string map_of(const std::vector<storm> &storms) {
  static map_plan plan;
  std::string svg;
  const text_out out{append, &svg};
  begin_map_plan(plan);
  for (const storm &s : storms) plan_storm(plan, s.summary, s.fixes);
  begin_map(plan, out);
  for (const storm &s : storms) draw_storm(plan, s.summary, s.fixes, out);
  end_map(plan, out);
  return svg;
}

// Whether the text is well-formed XML of the kinds the map writes: one root element,
// tags that nest, attributes quoted, & only as a reference, no < in text or values.
bool well_formed(std::string_view xml, std::string &why) {
  std::vector<std::string_view> open;
  int roots = 0;
  std::size_t i = 0;
  auto references_ok = [&](std::string_view text) {
    for (std::size_t k = text.find('&'); k != std::string_view::npos; k = text.find('&', k + 1)) {
      const std::string_view rest = text.substr(k);
      if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;") &&
          !rest.starts_with("&quot;") && !rest.starts_with("&apos;"))
        return false;
    }
    return text.find('<') == std::string_view::npos;
  };
  if (xml.starts_with("<?xml")) i = xml.find("?>") + 2;
  while (i < xml.size()) {
    const std::size_t lt = xml.find('<', i);
    const std::string_view text = xml.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i);
    if (!references_ok(text)) return why = "bad text: " + std::string(text.substr(0, 80)), false;
    if (open.empty() && text.find_first_not_of(" \n") != std::string_view::npos)
      return why = "text outside the root", false;
    if (lt == std::string_view::npos) break;
    const std::size_t gt = xml.find('>', lt);
    if (gt == std::string_view::npos) return why = "unclosed tag", false;
    std::string_view tag = xml.substr(lt + 1, gt - lt - 1);
    i = gt + 1;
    if (tag.starts_with('/')) {
      if (open.empty() || open.back() != tag.substr(1)) return why = "mismatched </" + std::string(tag), false;
      open.pop_back();
      continue;
    }
    const bool empty = tag.ends_with('/');
    if (empty) tag.remove_suffix(1);
    const std::string_view name = tag.substr(0, tag.find_first_of(" \n"));
    // Attributes: name="value", each value free of < and of a bare &.
    for (std::size_t k = name.size(); k < tag.size();) {
      k = tag.find_first_not_of(" \n", k);
      if (k == std::string_view::npos) break;
      const std::size_t eq = tag.find("=\"", k);
      const std::size_t close = eq == std::string_view::npos ? eq : tag.find('"', eq + 2);
      if (close == std::string_view::npos) return why = "bad attribute in <" + std::string(tag.substr(0, 60)), false;
      if (!references_ok(tag.substr(eq + 2, close - eq - 2))) return why = "bad value in <" + std::string(name), false;
      k = close + 1;
    }
    if (open.empty() && ++roots > 1) return why = "two roots", false;
    if (!empty) open.push_back(name);
  }
  if (!open.empty()) return why = "unclosed <" + std::string(open.back()), false;
  return roots == 1 || (why = "no root", false);
}

#define EXPECT_WELL_FORMED(svg)                \
  do {                                         \
    std::string why;                           \
    EXPECT_TRUE(well_formed(svg, why)) << why; \
  } while (false)

double attribute(const std::string &svg, const std::string &name) {
  const std::size_t at = svg.find(" " + name + "=\"");
  if (at == std::string::npos) return NAN;
  return std::strtod(svg.c_str() + at + name.size() + 3, nullptr);
}

// Where the root element's projection puts a point.
std::pair<double, double> projected(const std::string &svg, double lat, double lon) {
  const double west = attribute(svg, "data-west"), east = attribute(svg, "data-east");
  const double south = attribute(svg, "data-south"), north = attribute(svg, "data-north");
  const double left = attribute(svg, "data-left"), right = attribute(svg, "data-right");
  const double top = attribute(svg, "data-top"), bottom = attribute(svg, "data-bottom");
  while (lon < west) lon += 360;
  while (lon > east) lon -= 360;
  return {left + (lon - west) * (right - left) / (east - west), top + (north - lat) * (bottom - top) / (north - south)};
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t k = text.find(what); k != std::string_view::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

// The tracks' paths in order: each one's class and its first and last points in pixels.
struct track_path {
  std::string css;
  double x0, y0, x1, y1;
};
std::vector<track_path> track_paths(const std::string &svg) {
  std::vector<track_path> paths;
  std::size_t k = svg.find("<g class=\"tracks\"");
  const std::size_t end_of_tracks = svg.find("<rect class=\"frame\"");
  while ((k = svg.find("<path class=\"", k)) < end_of_tracks) {
    k += 13;
    const std::string css = svg.substr(k, svg.find('"', k) - k);
    if (css.starts_with("p ")) continue;
    const char *p = svg.c_str() + svg.find("d=\"", k) + 3;
    char *end;
    double x = std::strtod(p + 1, &end), y = std::strtod(end, &end);
    track_path t{css, x, y, x, y};
    if (*end == 'l') {
      ++end;
      while (*end != '"') {
        x += std::strtod(end, &end);
        y += std::strtod(end, &end);
      }
    }
    t.x1 = x, t.y1 = y;
    paths.push_back(t);
  }
  return paths;
}

TEST(SvgMap, OneStorm) {
  const std::string svg = map_of({katrina()});
  EXPECT_WELL_FORMED(svg);
  EXPECT_NE(svg.find("<title>KATRINA 2005 (AL122005)</title>"), std::string::npos);
  EXPECT_NE(svg.find(">KATRINA 2005 (AL122005)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">KATRINA 2005</text>"), std::string::npos);  // its label
  EXPECT_EQ(count(svg, "<path class=\"p "), 8u);                   // dots, one path for each run of a class
  EXPECT_EQ(attribute(svg, "width"), PICTURE_WIDTH);
  EXPECT_NE(svg.find("<path class=\"land\" d=\"M"), std::string::npos);  // Florida, Cuba...
  // Runs of one class, each from where the one before ends, the first at the first fix and
  // the last at the last; a segment takes the class of its first fix.
  const std::vector<track_path> paths = track_paths(svg);
  const char *classes[] = {"d", "c1", "c3", "c5", "c3", "s", "d"};
  ASSERT_EQ(paths.size(), std::size(classes));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(paths[i].css, classes[i]) << i;
    if (i > 0) {
      EXPECT_NEAR(paths[i].x0, paths[i - 1].x1, 0.15) << i;
      EXPECT_NEAR(paths[i].y0, paths[i - 1].y1, 0.15) << i;
    }
  }
  const auto [x0, y0] = projected(svg, 23.1, -75.1);
  EXPECT_NEAR(paths.front().x0, x0, 0.1);
  EXPECT_NEAR(paths.front().y0, y0, 0.1);
  const auto [x1, y1] = projected(svg, 40.1, -82.9);
  EXPECT_NEAR(paths.back().x1, x1, 0.1);
  EXPECT_NEAR(paths.back().y1, y1, 0.1);
}

TEST(SvgMap, DotsAndLabelsWhileTheStormsAreFew) {
  const struct {
    int storms;
    bool dots, labels;
  } cases[] = {{2, true, true}, {12, true, true}, {13, true, false}, {300, true, false}, {301, false, false}};
  for (const auto &c : cases) {
    std::vector<storm> storms;
    for (int i = 0; i < c.storms; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "AL%02d%04d", i % 100, 1900 + i / 100);
      storms.push_back(
          make_storm(id, "ABLE", 1900 + i / 100,
                     {{10.0 + i % 30, -40.0 - i % 40, "TS", 40}, {11.0 + i % 30, -41.0 - i % 40, "HU", 70}}));
    }
    const std::string svg = map_of(storms);
    EXPECT_WELL_FORMED(svg);
    EXPECT_EQ(count(svg, "<path class=\"p "), c.dots ? 2u * c.storms : 0u) << c.storms;
    EXPECT_EQ(count(svg, "<text class=\"label\""), c.labels ? 1u * c.storms : 0u) << c.storms;
    EXPECT_EQ(count(svg, "<g><title>"), 1u * c.storms) << c.storms;
  }
}

TEST(SvgMap, TitleOfSeveralStorms) {
  const std::string svg = map_of({make_storm("AL012004", "ALEX", 2004, {{30, -75, "HU", 90}}),
                                  make_storm("EP022005", "BEATRIZ", 2005, {{15, -100, "TS", 40}}),
                                  make_storm("AL022005", "BRET", 2005, {{20, -95, "TS", 35}})});
  EXPECT_WELL_FORMED(svg);
  EXPECT_NE(svg.find("<title>3 storms, 2004\xE2\x80\x93"
                     "2005, Atlantic and Eastern Pacific</title>"),
            std::string::npos);
  EXPECT_NE(svg.find(">BEATRIZ 2005</text>"), std::string::npos);
  // A storm of a single fix is drawn as a dot by its line's round cap.
  EXPECT_EQ(track_paths(svg).size(), 3u);
}

TEST(SvgMap, NamesEscaped) {
  const std::string svg =
      map_of({make_storm("AL012005", "R&D <X>, \"Y\"", 2005, {{25, -80, "TS", 40}, {26, -81, "TS", 45}}),
              make_storm("AL022005", "\xC9LODIE", 2005, {{20, -60, "TS", 40}})});
  EXPECT_WELL_FORMED(svg);
  EXPECT_NE(svg.find(">R&amp;D &lt;X&gt;, &quot;Y&quot; 2005</text>"), std::string::npos);
  EXPECT_NE(svg.find(">\xC3\x89LODIE 2005</text>"), std::string::npos);
}

TEST(SvgMap, NoStorms) {
  const std::string svg = map_of({});
  EXPECT_WELL_FORMED(svg);
  EXPECT_NE(svg.find("<title>No storms</title>"), std::string::npos);
}

TEST(SvgMap, FrameAcross180) {
  // A Central Pacific storm from 175E to 170W: a frame round 180, not round the world.
  const std::string svg =
      map_of({make_storm("CP012006", "IOKE", 2006,
                         {{15, 175, "HU", 120}, {17, 179.5, "HU", 130}, {18, -175, "HU", 140}, {20, -170, "TS", 50}})});
  EXPECT_WELL_FORMED(svg);
  const double west = attribute(svg, "data-west"), east = attribute(svg, "data-east");
  EXPECT_LT(east - west, 40);
  EXPECT_LT(west, 175 - 360.0 * (west < 0));
  // The track is one line through 180, and its points lie where the projection says.
  const std::vector<track_path> paths = track_paths(svg);
  ASSERT_EQ(paths.size(), 2u);
  const auto [x0, y0] = projected(svg, 15, 175);
  const auto [x1, y1] = projected(svg, 20, -170);
  EXPECT_NEAR(paths[0].x0, x0, 0.1);
  EXPECT_NEAR(paths[1].x1, x1, 0.1);
  EXPECT_NEAR(paths[1].y1, y1, 0.1);
  EXPECT_LT(paths[0].x0, paths[1].x1);  // eastward on the picture, not back across the world
}

}  // namespace
