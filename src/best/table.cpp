// The CSV table: its header line, one row per fix whose position is not zero, and a
// separator line after every storm.
#include "best/table.h"

#include "io/io.h"
#include "io/transfer.h"

constinit const format_text<75> header_format{
    "('\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"')"};

// The run of blanks in front of the hour's I4 comes from the text's layout and
// produces nothing.
constinit const format_text<114> row_format{
    "(i4,',',i2.2,',\"',a10,'\",',i4,2(',',i2),',',                      "
    "i4,',',f5.1,',',f6.1,',',i3,',',i4,',\"',a1,'\"')"};

void write_row(StormHeader &header, Observation &fix) {
  formatted_statement(LINE_ROW, OUTPUT_UNIT, row_format);
  st_write();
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
  formatted_statement(LINE_TABLE_HEADER, OUTPUT_UNIT, header_format);
  st_write();
  st_write_done();
}

void write_storm(StormHeader &header, ObservationTable &table, int fix_count) {
  for (int j = 1; j <= fix_count; ++j) {
    Observation &o = table(j);
    if (fix_has_row(o)) write_row(header, o);
  }
  list_write(LINE_SEPARATOR, "");
}
