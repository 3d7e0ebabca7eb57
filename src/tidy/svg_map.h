// The map: one SVG picture of the chosen storms' tracks over the coastlines, drawn in two
// passes over the files, the first to fit the picture to the tracks, the second to draw
// them, so that memory holds one storm's fixes at most.
#pragma once

#include <span>

#include "tidy/storm_summary.h"
#include "tidy/text_out.h"

struct map_plan;  // what the first pass learns: the tracks' extent, how many storms, ...

// The first pass: each storm as it is read.
void begin_map_plan(map_plan &plan);
void plan_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes);
// The second pass: the picture's start (title, coastlines, graticule), each storm's track
// as it is read, then its end (legend, labels).
void begin_map(map_plan &plan, const text_out &out);
void draw_storm(map_plan &plan, const storm_summary &s, std::span<const tidy_fix> fixes, const text_out &out);
void end_map(map_plan &plan, const text_out &out);
