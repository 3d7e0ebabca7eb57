// Tracks for a GIS: an RFC 7946 FeatureCollection, one Feature per storm (its track, split
// where it crosses 180 degrees, with its storm-table row as properties), and with points
// one Point Feature per fix with its fixes-table row.
#pragma once

#include <span>

#include "tidy/storm_summary.h"
#include "tidy/text/text_out.h"

struct geojson_writer {
  bool points;  // a Point Feature per fix too
  bool any;     // a Feature written already
};

void begin_geojson(geojson_writer &w, const text_out &out);
void write_geojson_storm(geojson_writer &w, const storm_summary &s, std::span<const tidy_fix> fixes,
                         const text_out &out);
void end_geojson(geojson_writer &w, const text_out &out);
