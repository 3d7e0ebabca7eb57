// The card reads of the storm loop (storm_loop in best.h): a header card, as many daily
// cards as it counts, a trailer card, then the storm's rows; the end of the file at a
// header card is the only normal end. trakcsv-check runs the same reads with every branch.
#include "best/best.h"

#include "io/io.h"
#include "io/transfer.h"

constinit const format_text<37> header_card_format{"(6x,i2,x,i2,x,i4,3x,i2,x,i2,11x,a10)"};
constinit const format_text<39> daily_card_format{"(6x,i2,x,i2,4(a1,f3.1,f4.1,x,i3,x,i4))"};
constinit const format_text<8> trailer_card_format{"(6x,a2)"};

namespace {

template <std::size_t N>
void begin_read(int line_number, const format_text<N> &format, int branches) {
  statement_at(line_number);
  ioparm.unit = TRACK_UNIT;
  ioparm.format = format.data();
  ioparm.format_len = format.size();
  if ((branches & END_BRANCH) != 0) ioparm.end = 1;
  if ((branches & ERROR_BRANCH) != 0) ioparm.err = ioparm.eor = 1;
}

// The converter's steps around the cards: none but writing each storm read.
struct converter_steps {
  static void card_begins(card_kind /*kind*/, int /*k*/) {}
  static void card_read(card_kind /*kind*/, int /*k*/) {}
  static void storm_read(StormHeader &header, ObservationTable &table, int fix_count) {
    write_storm(header, table, fix_count);
  }
};

}  // namespace

void read_header_card(StormHeader &h, int branches) {
  begin_read(HEADER_CARD, header_card_format, branches);
  st_read();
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
  begin_read(TRAILER_CARD, trailer_card_format, branches);
  st_read();
  transfer_character(trailer, sizeof trailer);
  st_read_done();
}

// Slot s of the card is at hour (s-1) * 600.
void read_daily_card(const StormHeader &h, ObservationTable &table, int k, int branches) {
  static std::int32_t month;
  static std::int32_t day;
  begin_read(DAILY_CARD, daily_card_format, branches);
  st_read();
  transfer_integer(&month, 4);
  transfer_integer(&day, 4);
  for (int s = 1; s <= 4; ++s) {
    Observation &o = table(4 * k - 4 + s);
    transfer_character(&o.stage_flag, 1);
    transfer_real(&o.latitude, 4);
    transfer_real(&o.longitude, 4);
    transfer_integer(&o.wind, 4);
    transfer_integer(&o.pressure, 4);
  }
  st_read_done();
  for (int s = 1; s <= 4; ++s) {
    const int j = 4 * k - 4 + s;
    Observation &o = table(j);
    o.year = h.year;
    o.month = month;
    o.day = day;
    o.hour = ((j + 3) % 4) * 600;
  }
}

void read_storms(StormHeader &header, ObservationTable &table) {
  converter_steps steps;
  storm_loop(header, table, steps, NO_BRANCH);
}
