/*
 * Drives formatted Fortran-style I/O through the shared ioparm: set unit and format, start the
 * statement, transfer items in format order, then finish.
 */
#include "support/layer_fixture.h"
#include "io/transfer.h"

TEST_F(LayerTest, WritesWorkedExampleRow) {
  ioparm.unit = 6;
  // i2.2 forces two digits, so 7 prints as 07.
  static const char fmt[] = "(i4,',',i2.2)";
  ioparm.format = fmt;
  ioparm.format_len = sizeof fmt - 1;
  st_write();
  int a = 1990, b = 7;
  transfer_integer(&a, 4);
  transfer_integer(&b, 4);
  st_write_done();
  EXPECT_EQ(output(), "1990,07\n");
}

TEST_F(LayerTest, ReadsCard) {
  open_input("00001 08/14/1990\n");
  ioparm = st_parameter{};
  ioparm.unit = 3;
  // 6x skips "00001 " and each x a slash, leaving 08, 14 and 1990.
  static const char fmt[] = "(6x,i2,x,i2,x,i4)";
  ioparm.format = fmt;
  ioparm.format_len = sizeof fmt - 1;
  st_read();
  int m = 0, d = 0, y = 0;
  transfer_integer(&m, 4);
  transfer_integer(&d, 4);
  transfer_integer(&y, 4);
  st_read_done();
  EXPECT_EQ(m, 8);
  EXPECT_EQ(d, 14);
  EXPECT_EQ(y, 1990);
}
