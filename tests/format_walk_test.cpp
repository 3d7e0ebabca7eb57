// Tests of the walk of formatted statements: items of every size and kind on each road
// a statement can take (the tree walk of a format parsed for its statement alone; the
// record window of a kept format, or its recorded walk when the window does not hold
// the record), walks that end or restart, and kept formats whose text changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/format_store.h"
#include "io/transfer.h"
#include "support/fw_statements.h"
#include "support/kept_formats.h"
#include "support/layer_fixture.h"

namespace {

// An item of any type and size, with storage of its own for the layer to use.
struct Item {
  bt type;
  int size;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string text;
  alignas(8) char storage[16] = {};

  template <typename T>
  void put(T v) {
    std::memcpy(storage, &v, sizeof v);
  }
  template <typename T>
  T stored() const {
    T v;
    std::memcpy(&v, storage, sizeof v);
    return v;
  }

  void store() {
    if (type == BT_INTEGER) {
      if (size == 1) put(static_cast<std::int8_t>(integer));
      if (size == 2) put(static_cast<std::int16_t>(integer));
      if (size == 4) put(static_cast<std::int32_t>(integer));
      if (size == 8) put(integer);
    } else if (type == BT_REAL) {
      if (size == 4) put(static_cast<float>(real));
      if (size == 8) put(real);
    }
  }

  // What the item holds, as the test writes it: the integer, the real (%.9g), the text.
  std::string shown() const {
    if (type == BT_CHARACTER) return text;
    if (type == BT_INTEGER) {
      const std::int64_t v = size == 1   ? stored<std::int8_t>()
                             : size == 2 ? stored<std::int16_t>()
                             : size == 4 ? stored<std::int32_t>()
                                         : stored<std::int64_t>();
      return std::to_string(v);
    }
    char out[40];
    std::snprintf(out, sizeof out, "%.9g", size == 4 ? stored<float>() : stored<double>());
    return out;
  }
};

Item integer(int size, std::int64_t v) { return {BT_INTEGER, size, v, 0.0, {}, {}}; }
Item real(int size, double v) { return {BT_REAL, size, 0, v, {}, {}}; }
Item text(std::string v) { return {BT_CHARACTER, static_cast<int>(v.size()), 0, 0.0, std::move(v), {}}; }

void transfer(Item &item) {
  if (item.type == BT_INTEGER) transfer_integer(item.storage, item.size);
  if (item.type == BT_REAL) transfer_real(item.storage, item.size);
  if (item.type == BT_CHARACTER) transfer_character(item.text.data(), item.size);
}

// A statement whose failures take their branch, so that the test can look at them.
void begin(std::string_view format) {
  ioparm.format = format.data();
  ioparm.format_len = static_cast<int>(format.size());
  ioparm.err = ioparm.end = ioparm.eor = 1;
}

void write_statement(std::string_view format, std::vector<Item> items) {
  ioparm.unit = 6;
  begin(format);
  st_write();
  for (Item &item : items) {
    item.store();
    transfer(item);
  }
  st_write_done();
}

// Reads into the items and answers them as shown, or the outcome when the statement failed.
std::string read_statement(std::string_view format, std::vector<Item> items) {
  ioparm.unit = 3;
  begin(format);
  st_read();
  for (Item &item : items) transfer(item);
  st_read_done();
  if (ioparm.library_return != LIBRARY_OK) return "failed " + std::to_string(ioparm.library_return);
  std::string out;
  for (const Item &item : items) {
    if (!out.empty()) out += ',';
    out += item.shown();
  }
  return out;
}

struct WriteCase {
  const char *name;
  const char *format;
  std::vector<Item> items;
  const char *record;  // what one statement writes, its line feeds included
};

const std::vector<WriteCase> &write_cases() {
  static const std::vector<WriteCase> cases = {
      {"IntegersOfOneByte", "(i4,'|')", {integer(1, -5)}, "  -5|\n"},
      {"IntegersOfTwoBytes", "(i4,'|')", {integer(2, 300)}, " 300|\n"},
      {"IntegersOfFourBytes", "(i4,'|')", {integer(4, 1990)}, "1990|\n"},
      {"IntegersOfEightBytes", "(i4,'|')", {integer(8, 123456789012)}, "****|\n"},
      {"LargeIntegersOfEightBytes", "(i13,'|')", {integer(8, -123456789012)}, "-123456789012|\n"},
      {"MinimumDigits", "(i4.3,i2.2)", {integer(4, 7), integer(4, 0)}, " 00700\n"},
      {"RealsOfFourBytes", "(f6.1,'|')", {real(4, 12.25)}, "  12.3|\n"},
      {"RealsOfEightBytes", "(f6.1,'|')", {real(8, 12.25)}, "  12.3|\n"},
      {"LargeRealsOfEightBytes", "(f6.1,'|')", {real(8, 1e10)}, "******|\n"},
      {"RealsWithTwoDecimals", "(f6.2,f4.1)", {real(4, -1.005), real(4, -0.04)}, " -1.00 0.0\n"},
      {"CharactersShorterThanTheField", "(a3,'|')", {text("ab")}, " ab|\n"},
      {"CharactersLongerThanTheField", "(a3,'|')", {text("abcd")}, "abc|\n"},
      {"CharactersOfTheirOwnLength", "(a,'|')", {text("abcde")}, "abcde|\n"},
      // The failed statement ends no record: the next one goes on in the same line.
      {"AWrongTypeStopsTheStatement", "(i3,'|',i3)", {integer(4, 1), real(4, 2.0)}, "  1|"},
      // A walk that ended starts a fresh pass for the next item.
      {"AFormatWithoutDataDescriptorsWrittenAgain", "('z')", {integer(4, 1)}, "zz\n"},
      {"AnEmptyGroupStopsTheRestartedPass", "(i2,(:))", {integer(4, 1), integer(4, 2), integer(4, 3)}, " 1\n 3\n"},
      {"ItemsBeyondTheFormatRestartIt", "(i2,'|')", {integer(4, 1), integer(4, 2)}, " 1|\n 2|\n"},
      {"LongGlue",
       "(i1,'abcdefghijklmnopqrstuvwxyz',i1)",
       {integer(4, 1), integer(4, 2)},
       "1abcdefghijklmnopqrstuvwxyz2\n"},
  };
  return cases;
}

// A layer fixture that forgets the kept formats after each test: the next starts with none kept.
template <typename Layer>
class FormatsForgotten : public Layer {
 protected:
  void TearDown() override {
    free_fnodes();
    Layer::TearDown();
  }
};

class WriteRoads : public FormatsForgotten<LayerTest>, public ::testing::WithParamInterface<WriteCase> {};

// A format parsed for its statement alone, walked node by node.
TEST_P(WriteRoads, TheTreeWalkWritesTheRecord) {
  const WriteCase &c = GetParam();
  fill_kept_formats();
  write_statement(c.format, c.items);
  EXPECT_EQ(output(), c.record);
}

// A kept format after lines that end at every place near the end of the buffer: on the
// record window where it holds the record, on the recorded walk where it does not, with
// the flush inside the record or before it: the same record each time.
TEST_P(WriteRoads, AKeptFormatWritesTheSameRecordOnEveryRoad) {
  const WriteCase &c = GetParam();
  std::string expected;
  for (int before = BUFFER_SIZE - 48; before <= BUFFER_SIZE; ++before) {
    // Fills the buffer up to before bytes from the start of this run.
    const int written = static_cast<int>(expected.size() % BUFFER_SIZE);
    const int filler = (before - written + BUFFER_SIZE) % BUFFER_SIZE;
    if (filler > 1) {
      const std::string line(static_cast<std::size_t>(filler - 2), '.');
      fw::write_list({line});
      expected.append(" ").append(line).append("\n");
    }
    write_statement(c.format, c.items);
    expected += c.record;
  }
  EXPECT_EQ(output(), expected);
}

INSTANTIATE_TEST_SUITE_P(Items, WriteRoads, ::testing::ValuesIn(write_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadCase {
  const char *name;
  const char *format;
  std::vector<Item> items;
  const char *line;  // one line of input, read by each statement
  const char *values;
};

const std::vector<ReadCase> &read_cases() {
  static const std::vector<ReadCase> cases = {
      {"IntegersOfEverySize",
       "(4i5)",
       {integer(1, 0), integer(2, 0), integer(4, 0), integer(8, 0)},
       "   -5  300 1990   12",
       "-5,300,1990,12"},
      {"RealsOfBothSizes", "(f4.1,f4.1)", {real(4, 0), real(8, 0)}, " 948 948", "94.8000031,94.8"},
      {"RealsOfEightBytesWithAnExponent", "(f8.2,f8.2)", {real(8, 0), real(8, 0)}, "12345678 2.5e+01", "123456.78,25"},
      {"ABadExponentInARealOfEightBytes", "(f8.2,f8.2)", {real(8, 0), real(8, 0)}, "12345678 2.5e+0x", "failed 1"},
      {"CharactersOfEveryLength", "(a1,a3,a2)", {text("?"), text("???"), text("??????")}, "abcdef", "a,bcd,ef    "},
      {"AWrongTypeStopsTheStatement", "(i2,i2)", {integer(4, 0), real(4, 0)}, "1 2 ", "failed 1"},
      {"IntegersTooLargeForTheirSize", "(i4)", {integer(1, 0)}, " 300", "failed 1"},
  };
  return cases;
}

class ReadRoads : public FormatsForgotten<LayerStateTest>, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRoads, TheTreeWalkReadsTheValues) {
  const ReadCase &c = GetParam();
  open_input(std::string(c.line) + "\nend\n");
  fill_kept_formats();
  EXPECT_EQ(read_statement(c.format, c.items), c.values);
}

// The line of a kept format after lines that put it at every place near the end of the
// read buffer: on the record window where it holds the line, on the recorded walk where
// it does not, refilled inside the line or before it: the same values each time.
TEST_P(ReadRoads, AKeptFormatReadsTheSameValuesOnEveryRoad) {
  const ReadCase &c = GetParam();
  std::string input;
  const std::string line = std::string(c.line) + "\n";
  for (int before = BUFFER_SIZE - 40; before <= BUFFER_SIZE + 2; ++before) {
    const int filler = before - static_cast<int>(input.size() % BUFFER_SIZE);
    if (filler > 0)
      input += std::string(static_cast<std::size_t>((filler + BUFFER_SIZE - 1) % BUFFER_SIZE), '.') + "\n";
    input += line;
  }
  open_input(input);
  for (std::size_t at = 0; at < input.size();) {
    if (input[at] == '.') {
      EXPECT_EQ(read_statement("(a1)", {text("?")}), ".");
      at = input.find('\n', at) + 1;
      continue;
    }
    EXPECT_EQ(read_statement(c.format, c.items), c.values) << "line at byte " << at;
    // A failed statement stops in its line; a read of one character ends the line.
    if (std::string_view(c.values).starts_with("failed")) read_statement("(a1)", {text("?")});
    at += line.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Items, ReadRoads, ::testing::ValuesIn(read_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

using WalkTest = FormatsForgotten<LayerTest>;

// A read whose format has no data descriptor goes on across the line for its items,
// every statement alike: the next statement reads the line after.
TEST_F(WalkTest, AReadWithoutDataDescriptorsCrossesTheLineForItsItems) {
  open_input("abc\nXYZ\nabc\nXYZ\nnext\n");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(read_statement("(2x)", {integer(4, 0), integer(4, 0)}), "0,0");
  EXPECT_EQ(read_statement("(a4)", {text("????")}), "next");
}

// A format text changed in place between statements is the new text, whatever the
// statements before kept of the old one.
TEST_F(WalkTest, AFormatTextChangedInPlaceIsParsedAnew) {
  char buffer[] = "(i3,'a')";
  write_statement(buffer, {integer(4, 2)});
  write_statement(buffer, {integer(4, 2)});
  std::memcpy(buffer, "(i5,'b')", sizeof buffer);
  write_statement(buffer, {integer(4, 2)});
  write_statement(buffer, {integer(4, 2)});
  std::memcpy(buffer, "(i3,'a')", sizeof buffer);
  write_statement(buffer, {integer(4, 2)});
  EXPECT_EQ(output(), "  2a\n  2a\n    2b\n    2b\n  2a\n");
}

// Statements of a kept format one after another across the buffer's edge, where the
// window does not hold the record: the same records as statements that all parse.
TEST_F(WalkTest, RowsAcrossTheBufferEdgeAreTheRowsOfFreshParses) {
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    write_statement("(i5,',',f6.1,',\"',a3,'\"')", {integer(4, i), real(4, i / 3.0), text("ab")});
    char row[40];
    std::snprintf(row, sizeof row, "%5d,%6.1f,\" ab\"\n", i, static_cast<double>(static_cast<float>(i / 3.0)));
    expected += row;
  }
  EXPECT_EQ(output(), expected);
}

}  // namespace
