// The land on the map: the coastline rings that meet the frame, each turned by whole
// turns into the frame's longitudes, clipped to the frame (widened by a margin, so that the
// cuts' edges lie outside what shows), with each point closer than half a pixel to the
// last one kept dropped: a whole basin's coast stays a few hundred kilobytes.
#pragma once

#include <span>

#include "tidy/map/coastlines.h"
#include "tidy/map/map_frame.h"
#include "tidy/map/svg_out.h"

// How far outside the frame the land is cut, in pixels.
inline constexpr double LAND_CUT_MARGIN = 2;

// The land's fill, a closed subpath for each piece of a ring that shows (lakes are rings
// inside rings: the even-odd rule fills it), or its coast: the same lines with the sides
// that lie on the world's edge (where a ring was cut at 180 degrees, or closed round the
// south pole) and the cuts along the frame left out.
enum class land_part { fill, coast };

// Writes the part of the rings as one path's data.
void draw_land(std::span<const coast_ring> rings, const map_frame &f, land_part part, path_pen &pen);
