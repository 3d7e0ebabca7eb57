// The map's two passes: the plan of the picture from the tracks' extent, then the picture
// written as the storms come again, with what must lie above the tracks (their labels,
// the frame, the legend) kept for its end.
#include "tidy/svg_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "tidy/map/coast_svg.h"
#include "tidy/map/coastlines.h"
#include "tidy/map/svg_out.h"

namespace {

// Each class's look, by class_of + 2: its CSS class, its colour (a common Saffir-Simpson
// ramp, darkened where the light land and sea would hide it) and its legend.
struct class_look {
  std::string_view css;
  std::string_view colour;
  std::string_view legend;
};
constexpr class_look looks[] = {
    {"o", "#8c8c8c", "Extratropical, low, other"},
    {"d", "#3a7fd5", "Tropical depression"},
    {"s", "#12a594", "Tropical storm"},
    {"c1", "#e3b505", "Category 1"},
    {"c2", "#f08a00", "Category 2"},
    {"c3", "#e4471b", "Category 3"},
    {"c4", "#c0132b", "Category 4"},
    {"c5", "#8e1a9c", "Category 5"},
};
constexpr int LOOKS = std::size(looks);
// The legend's order: weakest to strongest, then the rest.
constexpr int legend_order[] = {1, 2, 3, 4, 5, 6, 7, 0};

int look_of(const tidy_fix &f) { return std::clamp(static_cast<int>(class_of(f)) + 2, 0, LOOKS - 1); }

// The line and dot widths, which thin as the storms grow many.
struct track_widths {
  std::string_view line, dot, opacity;
};
track_widths widths_for(long long storms) {
  if (storms <= MAP_LABELS_MOST) return {"2.5", "6", "1"};
  if (storms <= MAP_DOTS_MOST) return {"1.5", "3.5", "1"};
  return {".6", "0", ".75"};
}

std::string_view basin_name(const char (&code)[2]) {
  const std::string_view c(code, 2);
  if (c == "AL") return "Atlantic";
  if (c == "EP") return "Eastern Pacific";
  if (c == "CP") return "Central Pacific";
  return c;
}

// The storm's name, or its id where it has none.
std::string_view label_name(const tidy_fix &named) {
  const std::string_view name = name_of(named);
  return !name.empty() && name != "UNNAMED" ? name : id_of(named);
}

// "KATRINA 2005 (AL122005)" for one storm; "28 storms, 2005, Atlantic" for more.
std::size_t title_of(const map_plan &plan, char *out, std::size_t room) {
  if (plan.storms == 0) return static_cast<std::size_t>(std::snprintf(out, room, "No storms"));
  if (plan.storms == 1) {
    const std::string_view name = name_of(plan.single);
    const std::string_view id = id_of(plan.single);
    return static_cast<std::size_t>(std::snprintf(out, room, "%.*s %d (%.*s)", static_cast<int>(name.size()),
                                                  name.data(), static_cast<int>(plan.single.season),
                                                  static_cast<int>(id.size()), id.data()));
  }
  int n = std::snprintf(out, room, "%lld storms, %d", plan.storms, static_cast<int>(plan.first_season));
  if (plan.last_season != plan.first_season)
    n += std::snprintf(out + n, room - static_cast<std::size_t>(n), "\xE2\x80\x93%d",
                       static_cast<int>(plan.last_season));
  for (int i = 0; i < plan.basin_count; ++i) {
    const std::string_view basin = basin_name(plan.basins[i]);
    const char *joint = i == 0 ? ", " : (i + 1 == plan.basin_count && !plan.more_basins ? " and " : ", ");
    n += std::snprintf(out + n, room - static_cast<std::size_t>(n), "%s%.*s", joint, static_cast<int>(basin.size()),
                       basin.data());
  }
  if (plan.more_basins) n += std::snprintf(out + n, room - static_cast<std::size_t>(n), " and more");
  return static_cast<std::size_t>(std::min<int>(n, static_cast<int>(room) - 1));
}

// A number in pixels with one decimal at most.
void pixels(text_buffer &b, double value) { b.tenths(static_cast<std::int32_t>(std::lround(value * 10))); }

// The map frame's x, y, width and height as a rect's attributes: the first value after its
// x=", the last before the closing quote.
void frame_box(text_buffer &b, const map_frame &f) {
  pixels(b, f.left);
  b.put("\" y=\"");
  pixels(b, f.top);
  b.put("\" width=\"");
  pixels(b, f.right - f.left);
  b.put("\" height=\"");
  pixels(b, f.bottom - f.top);
}

void attribute(text_buffer &b, std::string_view name, double value, const char *format) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, format, value);
  b.put(' ');
  b.put(name);
  b.put("=\"");
  b.put(std::string_view(text, static_cast<std::size_t>(std::clamp(n, 0, 31))));
  b.put('"');
}

void write_style(text_buffer &b, long long storms) {
  const track_widths w = widths_for(storms);
  b.put(
      "<style>\n"
      "text{font-family:'DejaVu Sans',Verdana,Arial,sans-serif;font-size:12px;fill:#333}\n"
      ".title{font-size:20px;font-weight:bold;fill:#222}\n"
      ".note{font-size:11px;fill:#777}\n"
      ".sea{fill:#d9eaf7}\n"
      ".land{fill:#f3efe3;fill-rule:evenodd}\n"
      ".coast{fill:none;stroke:#8e9aa5;stroke-width:.6;stroke-linejoin:round}\n"
      ".grid{fill:none;stroke:#51667a;stroke-opacity:.22;stroke-width:.6}\n"
      ".frame{fill:none;stroke:#555;stroke-width:1}\n"
      ".tracks path,.key path{fill:none;stroke-linecap:round;stroke-linejoin:round}\n"
      ".tracks path{stroke-width:");
  b.put(w.line);
  b.put(";stroke-opacity:");
  b.put(w.opacity);
  b.put("}\n.tracks .p{stroke-width:");
  b.put(w.dot);
  b.put(
      ";stroke-opacity:1}\n"
      ".key path{stroke-width:4}\n"
      ".label{font-weight:bold;fill:#111;stroke:#fff;stroke-width:3px;stroke-opacity:.85;paint-order:stroke;"
      "stroke-linejoin:round}\n");
  for (const class_look &look : looks) {
    b.put('.');
    b.put(look.css);
    b.put("{stroke:");
    b.put(look.colour);
    b.put("}\n");
  }
  b.put("</style>\n");
}

// The graticule's lines.
void write_graticule(text_buffer &b, const map_frame &f) {
  const int step = graticule_step(f.east - f.west);
  const auto first_lon = static_cast<int>(std::ceil(f.west / step)) * step;
  const auto first_lat = static_cast<int>(std::ceil(f.south / step)) * step;
  b.put("<path class=\"grid\" d=\"");
  path_pen pen(b);
  for (int lon = first_lon; lon <= f.east; lon += step) {
    pen.move_to(x_tenths(f, lon), y_tenths(f, f.north));
    pen.line_to(x_tenths(f, lon), y_tenths(f, f.south));
  }
  for (int lat = first_lat; lat <= f.north; lat += step) {
    pen.move_to(x_tenths(f, f.west), y_tenths(f, lat));
    pen.line_to(x_tenths(f, f.east), y_tenths(f, lat));
  }
  b.put("\"/>\n");
}

// The graticule's degrees beside the frame: longitudes under it, latitudes to its left.
void write_degrees(text_buffer &b, const map_frame &f) {
  const int step = graticule_step(f.east - f.west);
  const auto first_lon = static_cast<int>(std::ceil(f.west / step)) * step;
  const auto first_lat = static_cast<int>(std::ceil(f.south / step)) * step;
  char label[12];
  for (int lon = first_lon; lon <= f.east; lon += step) {
    b.put("<text x=\"");
    b.tenths(x_tenths(f, lon));
    b.put("\" y=\"");
    pixels(b, f.bottom + 16);
    b.put("\" text-anchor=\"middle\">");
    b.put(std::string_view(label, degree_label(lon, false, label)));
    b.put("</text>\n");
  }
  for (int lat = first_lat; lat <= f.north; lat += step) {
    b.put("<text x=\"");
    pixels(b, f.left - 5);
    b.put("\" y=\"");
    b.tenths(y_tenths(f, lat) + 40);
    b.put("\" text-anchor=\"end\">");
    b.put(std::string_view(label, degree_label(lat, true, label)));
    b.put("</text>\n");
  }
}

void write_legend(text_buffer &b, const map_frame &f) {
  // A line of the class's colour, then its name, left to right under the frame.
  const double y = f.bottom + 46;
  double x = f.left;
  b.put("<g class=\"key\">\n");
  for (const int i : legend_order) {
    b.put("<path class=\"");
    b.put(looks[i].css);
    b.put("\" d=\"M");
    pixels(b, x + 2);
    b.put(' ');
    pixels(b, y - 4);
    b.put("h16\"/><text x=\"");
    pixels(b, x + 24);
    b.put("\" y=\"");
    pixels(b, y);
    b.put("\">");
    b.put(looks[i].legend);
    b.put("</text>\n");
    x += 24 + 7.0 * static_cast<double>(looks[i].legend.size()) + 18;
  }
  b.put("</g>\n");
}

// A point of the track in tenths of a pixel.
struct place {
  std::int32_t x, y;
};

// The box a label would take, in pixels.
struct box {
  double left, top, right, bottom;
};
box box_of(const map_label &l) {
  const double width = 8.0 * l.length;
  const double left = l.anchor == 's' ? l.x : l.anchor == 'e' ? l.x - width : l.x - width / 2;
  return {left, l.y - 11, left + width, l.y + 3};
}
bool overlaps(const box &a, const box &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool inside(const box &a, const map_frame &f) {
  return a.left >= f.left + 2 && a.right <= f.right - 2 && a.top >= f.top + 2 && a.bottom <= f.bottom - 2;
}

// The label's places beside the point at, its track leaving toward (a step in tenths of a
// pixel): across from the track first, then under and above it, then on the track's side.
int label_places(place at, place toward, map_label *out, int n) {
  const double x = at.x / 10.0, y = at.y / 10.0;
  const bool track_east = toward.x > 0;
  const char across = track_east ? 'e' : 's';
  const char along = track_east ? 's' : 'e';
  const double gap = 8;
  out[n++] = {track_east ? x - gap : x + gap, y + 4, 0, across, {}};
  out[n++] = {x, y + 18, 0, 'm', {}};
  out[n++] = {x, y - 9, 0, 'm', {}};
  out[n++] = {track_east ? x + gap : x - gap, y + 4, 0, along, {}};
  return n;
}

// The points of a storm's track in tenths of a pixel, fix after fix: its longitudes
// unwrapped and turned, all by the same whole turns, into the frame.
class track_walk {
 public:
  track_walk(const map_frame &f, std::span<const tidy_fix> fixes) : f_(f), fixes_(fixes) {
    const longitude_interval span = track_longitudes(fixes);
    turns_ = turn_into(f, static_cast<double>(span.west) / 10.0, static_cast<double>(span.east) / 10.0);
  }
  // The point of fix i, asked for in order from 0.
  place at(std::size_t i) {
    lon_ = i == 0 ? fixes_[0].longitude : unwrapped(lon_, fixes_[i].longitude);
    return {x_tenths(f_, static_cast<double>(lon_) / 10.0 + turns_), y_tenths(f_, fixes_[i].latitude / 10.0)};
  }

 private:
  const map_frame &f_;
  std::span<const tidy_fix> fixes_;
  double turns_;
  std::int64_t lon_ = 0;
};

bool near(place a, place b) {
  const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 25;  // half a pixel
}

// Places the storm's label where it meets no label before it, inside the frame.
void place_label(map_plan &plan, const tidy_fix &named, std::span<const tidy_fix> fixes) {
  if (plan.label_count >= MAP_LABELS_MOST) return;
  map_label text{};
  const std::string_view name = label_name(named);
  const bool unnamed = name == id_of(named);
  text.length = std::snprintf(text.text, sizeof text.text, "%.*s", static_cast<int>(name.size()), name.data());
  if (!unnamed)
    text.length += std::snprintf(text.text + text.length, sizeof text.text - static_cast<std::size_t>(text.length),
                                 " %d", static_cast<int>(named.season));
  text.length = std::min<int>(text.length, sizeof text.text - 1);
  // The track's ends, and the way it goes from each: its first step that moves, and the
  // last one back from its end.
  track_walk walk(plan.frame, fixes);
  const place first = walk.at(0);
  place last = first, before_last = first, leaving{0, 0};
  for (std::size_t i = 1; i < fixes.size(); ++i) {
    const place p = walk.at(i);
    if (p.x == last.x && p.y == last.y) continue;
    if (leaving.x == 0 && leaving.y == 0) leaving = {p.x - first.x, p.y - first.y};
    before_last = last;
    last = p;
  }
  map_label places[8];
  int count = label_places(first, leaving, places, 0);
  count = label_places(last, {before_last.x - last.x, before_last.y - last.y}, places, count);
  const map_label *chosen = nullptr;
  for (int i = 0; i < count && chosen == nullptr; ++i) {
    places[i].length = text.length;
    const box b = box_of(places[i]);
    if (!inside(b, plan.frame)) continue;
    bool free = true;
    for (int k = 0; k < plan.label_count && free; ++k) free = !overlaps(b, box_of(plan.labels[k]));
    if (free) chosen = &places[i];
  }
  if (chosen == nullptr) chosen = &places[0];
  map_label &kept = plan.labels[plan.label_count++];
  kept = *chosen;
  std::memcpy(kept.text, text.text, sizeof kept.text);
  kept.length = text.length;
}

void open_path(text_buffer &b, std::string_view classes, int look) {
  b.put("<path class=\"");
  b.put(classes);
  b.put(looks[look].css);
  b.put("\" d=\"");
}

// Lines, one path for each run of segments of one class (a segment takes its first fix's).
void write_lines(text_buffer &b, const map_frame &f, std::span<const tidy_fix> fixes) {
  const std::size_t n = fixes.size();
  track_walk walk(f, fixes);
  place p = walk.at(0);
  if (n == 1) {
    open_path(b, "", look_of(fixes[0]));
    path_pen pen(b);
    pen.dot_at(p.x, p.y);
    b.put("\"/>");
    return;
  }
  for (std::size_t i = 0; i + 1 < n;) {
    const int look = look_of(fixes[i]);
    open_path(b, "", look);
    path_pen pen(b);
    pen.move_to(p.x, p.y);
    place kept = p;
    for (;;) {
      p = walk.at(++i);
      const bool run_ends = i + 1 == n || look_of(fixes[i]) != look;
      // A point closer than half a pixel to the last drawn adds nothing but bytes.
      if (run_ends || !near(p, kept)) {
        pen.line_to(p.x, p.y);
        kept = p;
      }
      if (run_ends) break;
    }
    b.put("\"/>");
  }
}

// A dot at each fix, one path for each run of fixes of one class.
void write_dots(text_buffer &b, const map_frame &f, std::span<const tidy_fix> fixes) {
  track_walk walk(f, fixes);
  for (std::size_t i = 0; i < fixes.size();) {
    const int look = look_of(fixes[i]);
    open_path(b, "p ", look);
    path_pen pen(b);
    for (; i < fixes.size() && look_of(fixes[i]) == look; ++i) {
      const place p = walk.at(i);
      pen.dot_at(p.x, p.y);
    }
    b.put("\"/>");
  }
}

}  // namespace

void begin_map_plan(map_plan &plan) {
  plan = map_plan{};
  begin_extent(plan.extent);
}

void plan_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes) {
  const tidy_fix &named = s.named;
  if (plan.storms == 0) {
    plan.single = named;
    plan.first_season = plan.last_season = named.season;
  }
  ++plan.storms;
  plan.first_season = std::min(plan.first_season, named.season);
  plan.last_season = std::max(plan.last_season, named.season);
  bool known = false;
  for (int i = 0; i < plan.basin_count && !known; ++i) known = std::memcmp(plan.basins[i], named.id, 2) == 0;
  if (!known && plan.basin_count < 4)
    std::memcpy(plan.basins[plan.basin_count++], named.id, 2);
  else if (!known)
    plan.more_basins = true;
  add_track(plan.extent, fixes);
}

void begin_map(map_plan &plan, const text_out &out) {
  plan.frame = fit_frame(plan.extent);
  plan.label_count = 0;
  const map_frame &f = plan.frame;
  text_buffer b(out);
  b.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"");
  attribute(b, "width", f.width, "%.0f");
  attribute(b, "height", f.height, "%.0f");
  b.put(" viewBox=\"0 0 ");
  pixels(b, f.width);
  b.put(' ');
  pixels(b, f.height);
  b.put('"');
  attribute(b, "data-west", f.west, "%.4f");
  attribute(b, "data-east", f.east, "%.4f");
  attribute(b, "data-south", f.south, "%.4f");
  attribute(b, "data-north", f.north, "%.4f");
  attribute(b, "data-left", f.left, "%.1f");
  attribute(b, "data-top", f.top, "%.1f");
  attribute(b, "data-right", f.right, "%.1f");
  attribute(b, "data-bottom", f.bottom, "%.1f");
  b.put(">\n<title>");
  char title[160];
  const std::string_view title_text(title, title_of(plan, title, sizeof title));
  put_xml_text(b, title_text);
  b.put(
      "</title>\n<desc>Storm tracks over the coastlines (Natural Earth), drawn by trakcsv-tidy. Equirectangular: "
      "a longitude between data-west and data-east degrees lies at x = data-left + (lon - data-west) * "
      "(data-right - data-left) / (data-east - data-west), a latitude at y = data-top + (data-north - lat) * "
      "(data-bottom - data-top) / (data-north - data-south).</desc>\n");
  write_style(b, plan.storms);
  b.put("<defs><clipPath id=\"frame\"><rect x=\"");
  frame_box(b, f);
  b.put("\"/></clipPath></defs>\n<rect class=\"sea\" x=\"");
  frame_box(b, f);
  b.put("\"/>\n<g clip-path=\"url(#frame)\">\n<path class=\"land\" d=\"");
  {
    path_pen pen(b);
    draw_land(coast_rings(), f, land_part::fill, pen);
  }
  b.put("\"/>\n<path class=\"coast\" d=\"");
  {
    path_pen pen(b);
    draw_land(coast_rings(), f, land_part::coast, pen);
  }
  b.put("\"/>\n");
  write_graticule(b, f);
  b.put("</g>\n");
  write_degrees(b, f);
  b.put("<text class=\"title\" x=\"");
  pixels(b, f.left);
  b.put("\" y=\"32\">");
  put_xml_text(b, title_text);
  b.put("</text>\n<text class=\"note\" x=\"");
  pixels(b, f.right);
  b.put(
      "\" y=\"32\" text-anchor=\"end\">Coastlines: Natural Earth</text>\n<g class=\"tracks\" "
      "clip-path=\"url(#frame)\">\n");
}

void draw_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes, const text_out &out) {
  if (fixes.empty()) return;
  text_buffer b(out);
  b.put("<g><title>");
  char title[64];
  const std::string_view name = name_of(s.named);
  const std::string_view id = id_of(s.named);
  const int k = std::snprintf(title, sizeof title, "%.*s %d (%.*s)", static_cast<int>(name.size()), name.data(),
                              static_cast<int>(s.named.season), static_cast<int>(id.size()), id.data());
  put_xml_text(b, std::string_view(title, static_cast<std::size_t>(std::clamp(k, 0, 63))));
  b.put("</title>");
  write_lines(b, plan.frame, fixes);
  if (plan.storms <= MAP_DOTS_MOST) write_dots(b, plan.frame, fixes);
  b.put("</g>\n");
  if (plan.storms <= MAP_LABELS_MOST) place_label(plan, s.named, fixes);
}

void end_map(map_plan &plan, const text_out &out) {
  const map_frame &f = plan.frame;
  text_buffer b(out);
  b.put("</g>\n");
  for (int i = 0; i < plan.label_count; ++i) {
    const map_label &l = plan.labels[i];
    b.put("<text class=\"label\" x=\"");
    pixels(b, l.x);
    b.put("\" y=\"");
    pixels(b, l.y);
    b.put('"');
    if (l.anchor != 's') b.put(l.anchor == 'm' ? " text-anchor=\"middle\"" : " text-anchor=\"end\"");
    b.put('>');
    put_xml_text(b, std::string_view(l.text, static_cast<std::size_t>(l.length)));
    b.put("</text>\n");
  }
  b.put("<rect class=\"frame\" x=\"");
  frame_box(b, f);
  b.put("\"/>\n");
  write_legend(b, f);
  b.put("</svg>\n");
}
