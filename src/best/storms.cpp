// The card reads of the storm loop (storm_loop in storms.h), each with the branches its
// caller asks for: the converter only the end of the file at a header card, trakcsv-check every one.
#include "best/storms.h"

#include "io/io.h"
#include "io/transfer.h"

namespace {

template <std::size_t N>
void begin_read(statement_line at, const format_text<N> &format, int branches) {
  formatted_read({"best", at}, TRACK_UNIT, format, branches);
  st_read();
}

}  // namespace

void read_header_card(StormHeader &h, int branches) {
  begin_read(LINE_HEADER_READ, header_card_format, branches);
  transfer_integer(&h.month, 4);
  transfer_integer(&h.day, 4);
  transfer_integer(&h.year, 4);
  transfer_integer(&h.day_count, 4);
  transfer_integer(&h.storm_number, 4);
  transfer_character(h.name, sizeof h.name);
  st_read_done();
}

void read_trailer_card(int branches) {
  static char trailer[2];
  begin_read(LINE_TRAILER_READ, trailer_card_format, branches);
  transfer_character(trailer, sizeof trailer);
  st_read_done();
}

void read_daily_card(const StormHeader &h, ObservationTable &table, int k, int branches) {
  static std::int32_t month;
  static std::int32_t day;
  begin_read(LINE_DAILY_READ, daily_card_format, branches);
  transfer_integer(&month, 4);
  transfer_integer(&day, 4);
  for (int s = 1; s <= DAILY_SLOTS; ++s) {
    Observation &o = table(4 * k - 4 + s);
    transfer_character(&o.stage_flag, 1);
    transfer_real(&o.latitude, 4);
    transfer_real(&o.longitude, 4);
    transfer_integer(&o.wind, 4);
    transfer_integer(&o.pressure, 4);
  }
  st_read_done();
  for (int s = 1; s <= DAILY_SLOTS; ++s) {
    Observation &o = table(4 * k - 4 + s);
    o.year = h.year;
    o.month = month;
    o.day = day;
    o.hour = slot_hour(s - 1);
  }
}
