// The map: one SVG picture of the chosen storms' tracks over the coastlines, drawn in two
// passes over the files, the first to fit the picture to the tracks, the second to draw
// them, so that memory holds one storm's fixes at most.
//
// The picture: a title; the sea, the land and a graticule with labelled degrees, in an
// equirectangular projection of the tracks' extent (across 180 degrees where the tracks
// are); each track as lines coloured by the Saffir-Simpson class of each segment's first
// fix, with a dot at each fix while the storms are few, and its name and season beside it
// while they are fewer still; a legend of the classes. The root element carries the
// projection, for a reader that wants to find a place on the picture:
//   x = data-left + (lon - data-west) * (data-right - data-left) / (data-east - data-west)
//   y = data-top + (data-north - lat) * (data-bottom - data-top) / (data-north - data-south)
// in pixels of the viewBox, lon in degrees east taken in the turn that lies between
// data-west and data-east (which may pass 180).
#pragma once

#include <cstdint>
#include <span>

#include "tidy/map/map_frame.h"
#include "tidy/storm_summary.h"
#include "tidy/text/text_out.h"

// Storms up to which each fix gets a dot, and each storm a label.
inline constexpr long long MAP_DOTS_MOST = 300;
inline constexpr long long MAP_LABELS_MOST = 12;

// A storm's label: its text as it reads (escaped when written), where it stands.
struct map_label {
  double x, y;  // the anchor, pixels: the baseline's start, middle or end
  int length;
  char anchor;  // 's' start, 'm' middle, 'e' end
  char text[48];
};

// What the first pass learns, and what the second keeps while it draws.
struct map_plan {
  map_extent extent;
  long long storms;  // storms planned, with or without fixes
  std::int32_t first_season, last_season;
  char basins[4][2];  // the basins met, in the order met
  int basin_count;
  bool more_basins;  // more than the four kept
  tidy_fix single;   // the first storm's id, name and season: the title of a map of one
  map_frame frame;
  map_label labels[MAP_LABELS_MOST];
  int label_count;
};

// The first pass: each storm as it is read.
void begin_map_plan(map_plan &plan);
void plan_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes);
// The second pass: the picture's start (title, coastlines, graticule), each storm's track
// as it is read, then its end (labels, the graticule's degrees, legend).
void begin_map(map_plan &plan, const text_out &out);
void draw_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes, const text_out &out);
void end_map(map_plan &plan, const text_out &out);
