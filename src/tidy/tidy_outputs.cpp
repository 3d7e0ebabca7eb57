// Each output of a run, fed storm by storm: the fixes table row by row as the fixes are
// read; the storm table, the GeoJSON and the map from a storm's summary and its fixes,
// which are held until its last fix (memory grows with the longest storm, not the file).
#include "tidy/tidy_outputs.h"

#include <vector>

#include "io/io.h"
#include "io/roads.h"
#include "io/unit.h"
#include "runtime/error.h"
#include "tidy/fix_fields.h"
#include "tidy/geojson.h"
#include "tidy/svg_map.h"

namespace {

struct storm_state {
  stream *out;  // standard output's, found when the output begins
  map_pass pass;
  bool chosen;        // the storm in progress is written
  bool rows_at_once;  // the fixes table, each row written as its fix is read
  storm_summary summary;
  std::vector<tidy_fix> fixes;  // its fixes, for the outputs that take them whole
  geojson_writer geojson;
  map_plan map;
};

storm_state state;

void put_out(void * /*to*/, const char *bytes, std::size_t n) {
  if (state.out != nullptr) write_to_stream(state.out, bytes, n);
}
constexpr text_out standard_output{put_out, nullptr};

}  // namespace

void begin_output(tidy_run &run, map_pass pass) {
  unit_record *u = find_unit(options.stdout_unit);
  state.out = u != nullptr ? u->s : nullptr;
  state.pass = pass;
  state.chosen = false;
  state.rows_at_once = run.output == OUTPUT_FIXES && !run.keep_going;
  state.fixes.reserve(1024);
  switch (run.output) {
    case OUTPUT_FIXES: standard_output(tidy_header_line); break;
    case OUTPUT_STORMS: standard_output(storm_header_line); break;
    case OUTPUT_GEOJSON:
      state.geojson = geojson_writer{run.points, false};
      begin_geojson(state.geojson, standard_output);
      break;
    case OUTPUT_SVG:
      if (pass == MAP_PLAN)
        begin_map_plan(state.map);
      else
        begin_map(state.map, standard_output);
      break;
  }
}

bool begin_storm(tidy_run &run, const tidy_fix &named, bool from_cards) {
  state.chosen = storm_chosen(run.choice, named);
  if (state.chosen && !state.rows_at_once) {
    begin_storm_summary(state.summary, named, from_cards);
    state.fixes.clear();
  }
  return state.chosen;
}

void set_card_extras(const card_extras &extras) { state.summary.cards = extras; }

void take_fix(tidy_run &run, const tidy_fix &fix) {
  if (!state.chosen) return;
  if (state.rows_at_once) {
    // The slow twin writes the row field by field, the general road the twin tests compare.
    char row[TIDY_ROW_ROOM];
    standard_output(row, fast_roads ? format_tidy_row(fix, row) : format_tidy_row_by_fields(fix, row));
    ++run.written;
    return;
  }
  add_to_summary(state.summary, fix);
  if (run.output != OUTPUT_STORMS) state.fixes.push_back(fix);
}

void end_storm(tidy_run &run) {
  if (!state.chosen || state.rows_at_once) return;
  state.chosen = false;
  if (run.output != OUTPUT_FIXES) ++run.written;
  switch (run.output) {
    case OUTPUT_FIXES:
      // The rows held to the storm's end, each written as take_fix writes it.
      state.chosen = state.rows_at_once = true;
      for (const tidy_fix &fix : state.fixes) take_fix(run, fix);
      state.chosen = state.rows_at_once = false;
      break;
    case OUTPUT_STORMS: {
      char row[STORM_ROW_ROOM];
      standard_output(row, format_storm_row(state.summary, row));
      break;
    }
    case OUTPUT_GEOJSON: write_geojson_storm(state.geojson, state.summary, state.fixes, standard_output); break;
    case OUTPUT_SVG:
      if (state.pass == MAP_PLAN)
        plan_storm(state.map, state.summary, state.fixes);
      else
        draw_storm(state.map, state.summary, state.fixes, standard_output);
      break;
  }
}

void drop_storm(tidy_run & /*run*/) {
  state.chosen = false;
  state.fixes.clear();
}

void end_output(tidy_run &run) {
  if (run.output == OUTPUT_GEOJSON) end_geojson(state.geojson, standard_output);
  if (run.output == OUTPUT_SVG && state.pass == MAP_DRAW) end_map(state.map, standard_output);
}
