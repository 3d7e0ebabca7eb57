// The CSV table: its header line, one row per fix whose position is not zero, and a
// separator line after every storm.
#include "best/best.h"

#include "io/io.h"
#include "io/transfer.h"

constinit const format_text<75> header_format{
    "('\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"')"};

// The run of blanks in front of the hour's I4 comes from the text's layout and
// produces nothing.
constinit const format_text<114> row_format{
    "(i4,',',i2.2,',\"',a10,'\",',i4,2(',',i2),',',                      "
    "i4,',',f5.1,',',f6.1,',',i3,',',i4,',\"',a1,'\"')"};

namespace {

template <std::size_t N>
void begin_write(int line_number, const format_text<N> &format) {
  statement_at(line_number);
  ioparm.unit = OUTPUT_UNIT;
  ioparm.format = format.data();
  ioparm.format_len = format.size();
  st_write();
}

void write_separator() {
  static char empty[1];
  statement_at(48);
  ioparm.unit = OUTPUT_UNIT;
  ioparm.list_format = 1;
  st_write();
  transfer_character(empty, 0);
  st_write_done();
}

}  // namespace

void write_row(StormHeader &header, Observation &fix) {
  begin_write(43, row_format);
  transfer_integer(&header.year, 4);
  transfer_integer(&header.storm_number, 4);
  transfer_character(header.name, sizeof header.name);
  transfer_integer(&fix.year, 4);
  transfer_integer(&fix.month, 4);
  transfer_integer(&fix.day, 4);
  transfer_integer(&fix.hour, 4);
  transfer_real(&fix.latitude, 4);
  transfer_real(&fix.longitude, 4);
  transfer_integer(&fix.wind, 4);
  transfer_integer(&fix.pressure, 4);
  transfer_character(&fix.stage_flag, 1);
  st_write_done();
}

void write_table_header() {
  begin_write(16, header_format);
  st_write_done();
}

void write_storm(StormHeader &header, ObservationTable &table, int fix_count) {
  for (int j = 1; j <= fix_count; ++j) {
    Observation &o = table(j);
    if (fix_has_row(o)) write_row(header, o);
  }
  write_separator();
}
