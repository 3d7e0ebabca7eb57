// The HURDAT2 reads: the items in the order of the layout's fields.
#include "reading/hurdat2/hurdat2_reads.h"

#include <cstring>

#include "io/io.h"
#include "io/transfer.h"

namespace {

// Where the HURDAT2 reads stand, which a report would name.
constexpr statement_locus header_read{"hurdat2", 20};
constexpr statement_locus fix_read{"hurdat2", 26};

template <std::size_t N>
void begin_read(statement_locus at, const format_text<N> &format, int unit = TRACK_UNIT) {
  formatted_read(at, unit, format, END_BRANCH | ERROR_BRANCH);
  // A line that ends before a field ends the statement there: its fields are never taken
  // from the line after it.
  ioparm.pad = "no";
  ioparm.pad_len = 2;
  st_read();
}

// The fields of a data line up to the 64-knot radii.
void transfer_fix_fields(hurdat2_fix &f) {
  transfer_integer(&f.year, 4);
  transfer_integer(&f.month, 4);
  transfer_integer(&f.day, 4);
  transfer_integer(&f.hour, 4);
  transfer_integer(&f.minute, 4);
  transfer_character(&f.record, 1);
  transfer_character(f.status, sizeof f.status);
  transfer_integer(&f.latitude_degrees, 4);
  transfer_character(&f.latitude_point, 1);
  transfer_integer(&f.latitude_tenths, 4);
  transfer_character(&f.latitude_hemisphere, 1);
  transfer_integer(&f.longitude_degrees, 4);
  transfer_character(&f.longitude_point, 1);
  transfer_integer(&f.longitude_tenths, 4);
  transfer_character(&f.longitude_hemisphere, 1);
  transfer_integer(&f.wind, 4);
  transfer_integer(&f.pressure, 4);
  for (std::int32_t &radius : f.radii) transfer_integer(&radius, 4);
}

}  // namespace

void read_hurdat2_header(hurdat2_header &h, int unit) {
  begin_read(header_read, hurdat2_header_format, unit);
  transfer_character(h.basin, sizeof h.basin);
  transfer_integer(&h.number, 4);
  transfer_integer(&h.year, 4);
  transfer_character(h.name, sizeof h.name);
  transfer_integer(&h.lines, 4);
  st_read_done();
}

void read_hurdat2_fix(hurdat2_fix &f) {
  begin_read(fix_read, hurdat2_fix_format);
  transfer_fix_fields(f);
  transfer_character(f.max_wind_radius, sizeof f.max_wind_radius);
  st_read_done();
}

void read_hurdat2_fix_120(hurdat2_fix &f) {
  begin_read(fix_read, hurdat2_fix_120_format);
  transfer_fix_fields(f);
  std::memset(f.max_wind_radius, ' ', sizeof f.max_wind_radius);
  st_read_done();
}
