// Record input through real READ statements on unit 3: field conversion, short cards,
// the end of the file, text-mode line ends and failed reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "best/best.h"
#include "io/open.h"
#include "io/read.h"
#include "io/transfer.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/main.h"
#include "support/case_name.h"
#include "support/kept_formats.h"
#include "support/layer_fixture.h"
#include "support/shim_stream.h"

namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

constexpr int header_line = 20;
constexpr int daily_line = 26;
constexpr int trailer_line = 36;

// One item of a READ statement: its type, where its value goes and its size.
struct Item {
  bt type;
  void *address;
  int size;
};
Item integer(std::int32_t &v) { return {BT_INTEGER, &v, 4}; }
Item real(float &v) { return {BT_REAL, &v, 4}; }
Item characters(char *p, int length) { return {BT_CHARACTER, p, length}; }

// Reads outside death tests take both branches, so that any failure shows up as an
// outcome to compare instead of ending the test program. The converter's header read
// has the end branch only; its other reads have none.
struct Branches {
  int end = 1;
  int err = 1;
};
constexpr Branches end_branch{1, 0};
constexpr Branches no_branch{0, 0};

// Runs one READ statement on unit 3 as the converter does, at a line of source unit best.
void read_statement(std::string_view format, std::initializer_list<Item> items, Branches branches = {},
                    int at_line = daily_line) {
  filename = "best";
  line = at_line;
  ioparm.unit = 3;
  ioparm.format = format.data();
  ioparm.format_len = static_cast<int>(format.size());
  ioparm.end = branches.end;
  ioparm.err = branches.err;
  st_read();
  for (const Item &item : items) {
    if (item.type == BT_INTEGER) transfer_integer(item.address, item.size);
    if (item.type == BT_REAL) transfer_real(item.address, item.size);
    if (item.type == BT_CHARACTER) transfer_character(item.address, item.size);
  }
  st_read_done();
}

// The fatal report of a statement failure at a line of source unit best.
std::string report(int at_line, std::string_view message) {
  return "At line " + std::to_string(at_line) + " of file best\nKelmari runtime error: " + std::string(message) + "\n";
}

// A character item as text; '?' marks a position the statement did not fill.
std::string read_characters(std::string_view format, int length, Branches branches = {}) {
  std::string item(static_cast<std::size_t>(length), '?');
  read_statement(format, {characters(item.data(), length)}, branches);
  return item;
}

std::string fixed1(float v) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << v;
  return out.str();
}

// The converter's three card reads, with their items rendered for comparison:
// header "month day year days storm [name]", daily "month day" and four
// "flag latitude,longitude,wind,pressure", trailer "[item]". Items start at -1 and '?'.
enum class Card { header, daily, trailer };

std::string read_card(Card card, Branches branches = {}) {
  std::ostringstream out;
  if (card == Card::header) {
    std::int32_t n[5] = {-1, -1, -1, -1, -1};
    char name[10];
    std::memset(name, '?', sizeof name);
    read_statement(header_card_format.view(),
                   {integer(n[0]), integer(n[1]), integer(n[2]), integer(n[3]), integer(n[4]), characters(name, 10)},
                   branches, header_line);
    out << n[0] << ' ' << n[1] << ' ' << n[2] << ' ' << n[3] << ' ' << n[4] << " [" << std::string_view(name, 10)
        << ']';
  } else if (card == Card::daily) {
    std::int32_t month = -1, day = -1, wind[4] = {-1, -1, -1, -1}, pressure[4] = {-1, -1, -1, -1};
    float latitude[4] = {-1, -1, -1, -1}, longitude[4] = {-1, -1, -1, -1};
    char flag[4] = {'?', '?', '?', '?'};
    // The daily format's items, in the order of its repeated group.
    filename = "best";
    line = daily_line;
    ioparm.unit = 3;
    ioparm.format = daily_card_format.data();
    ioparm.format_len = daily_card_format.size();
    ioparm.end = branches.end;
    ioparm.err = branches.err;
    st_read();
    transfer_integer(&month, 4);
    transfer_integer(&day, 4);
    for (int s = 0; s < 4; ++s) {
      transfer_character(&flag[s], 1);
      transfer_real(&latitude[s], 4);
      transfer_real(&longitude[s], 4);
      transfer_integer(&wind[s], 4);
      transfer_integer(&pressure[s], 4);
    }
    st_read_done();
    out << month << ' ' << day;
    for (int s = 0; s < 4; ++s)
      out << ' ' << flag[s] << fixed1(latitude[s]) << ',' << fixed1(longitude[s]) << ',' << wind[s] << ','
          << pressure[s];
  } else {
    char item[2] = {'?', '?'};
    read_statement(trailer_card_format.view(), {characters(item, 2)}, branches, trailer_line);
    out << '[' << std::string_view(item, 2) << ']';
  }
  return out.str();
}

// Reading needs only unit 3, which each test connects itself.
class ReadTest : public LayerStateTest {
 protected:
  void SetUp() override {
    // A forked child would share unit 3's file offset with this process; a child
    // started afresh opens its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LayerStateTest::SetUp();
  }

  static unit_record *unit3() { return find_unit(3); }

  // Connects unit 3 to a stream of the test's making, as the open would.
  static void connect_unit3(stream *s) {
    unit_record *u = insert_unit(3);
    u->s = s;
    u->flags = unit_flags{ACCESS_SEQUENTIAL, ACTION_READ,   BLANK_NULL, DELIM_NONE,
                          FORM_FORMATTED,    POSITION_ASIS, STATUS_OLD, PAD_YES};
    u->recl = g.max_offset;
    u->endfile = NO_ENDFILE;
  }
};

template <class Case>
class ReadCase : public ReadTest, public ::testing::WithParamInterface<Case> {};

// A case's name is its descriptor and its field: I2_Sp6 for " 6" read by (i2).
template <class Case>
std::string field_name(const ::testing::TestParamInfo<Case> &info) {
  return case_name::descriptor(info.param.format) + "_" + case_name::spelled(info.param.field);
}

// Field texts may hold control bytes; failure messages show them escaped.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\x1a')
      out += "\\x1a";
    else
      out += c;
  }
  return out;
}

// ---- I fields -------------------------------------------------------------------

struct IntegerCase {
  const char *format;
  const char *field;  // the line holds the field and a line feed
  std::int32_t value;
};
std::ostream &operator<<(std::ostream &os, const IntegerCase &c) {
  return os << c.format << " \"" << shown(c.field) << '"';
}

constexpr IntegerCase integer_cases[] = {
    {"(i2)", "06", 6},
    {"(i2)", " 6", 6},
    {"(i2)", "6 ", 6},
    {"(i2)", "  ", 0},
    {"(i2)", "-1", -1},
    {"(i2)", "+5", 5},
    {"(i2)", "- ", 0},
    {"(i4)", "   0", 0},
    {"(i4)", "  ", 0},  // cut short by the line feed
    {"(i4)", "12", 12},
    {"(i10)", "2147483647", 2147483647},
    {"(i11)", "-2147483647", -2147483647},
};

using IntegerField = ReadCase<IntegerCase>;

TEST_P(IntegerField, GivesItsValue) {
  const IntegerCase &c = GetParam();
  open_input(std::string(c.field) + "\n");
  std::int32_t value = 12345;
  read_statement(c.format, {integer(value)});
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerField, ::testing::ValuesIn(integer_cases), field_name<IntegerCase>);

// ---- F fields -------------------------------------------------------------------

struct RealCase {
  const char *format;
  const char *field;
  float value;
};
std::ostream &operator<<(std::ostream &os, const RealCase &c) {
  return os << c.format << " \"" << shown(c.field) << '"';
}

constexpr float infinity = std::numeric_limits<float>::infinity();

constexpr RealCase real_cases[] = {
    {"(f3.1)", "280", 28.0f},
    {"(f3.1)", " 28", 2.8f},
    {"(f3.1)", "28.", 28.0f},
    {"(f3.1)", "2.8", 2.8f},
    {"(f3.1)", "-12", -1.2f},
    {"(f4.1)", " 948", 94.8f},
    {"(f4.1)", "1005", 100.5f},
    {"(f3.1)", "   ", 0.0f},
    {"(f3.1)", "28", 2.8f},  // cut short by the line feed: the implied point still applies
    {"(f3.1)", "1E1", 1.0f},
    {"(f4.1)", "9E99", infinity},  // beyond single precision, inside double: no report
    {"(f4.1)", "1e-2", 0.001f},
    {"(f4.1)", "1D+1", 1.0f},
    {"(f4.1)", "12-1", 0.12f},  // a sign right after the mantissa starts the exponent
    {"(f4.1)", "1E 2", 10.0f},  // blanks after the exponent letter are passed over
    {"(f3.1)", ".", 0.0f},
    {"(f3.1)", " -.", 0.0f},
    {"(f4.1)", "  +.", 0.0f},
    // A blank inside the mantissa counts for nothing; the implied point and any
    // exponent still apply.
    {"(f4.1)", "95  ", 9.5f},
    {"(f3.1)", "2 8", 2.8f},
    {"(f5.1)", "1 2E1", 12.0f},
};

using RealField = ReadCase<RealCase>;

TEST_P(RealField, GivesItsValue) {
  const RealCase &c = GetParam();
  open_input(std::string(c.field) + "\n");
  float value = 123.5f;
  read_statement(c.format, {real(value)});
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, RealField, ::testing::ValuesIn(real_cases), field_name<RealCase>);

TEST_F(ReadTest, BlankRealFieldIsPositiveZero) {
  open_input("   \n");
  float value = 123.5f;
  read_statement("(f3.1)", {real(value)});
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(std::signbit(value));
}

// Under BLANK_ZERO (not unit 3's mode, which is BLANK_NULL) a blank is a zero digit.
TEST_F(ReadTest, BlankZeroModeReadsBlanksAsZeros) {
  open_input("1 295  \n");
  unit3()->flags.blank = BLANK_ZERO;
  std::int32_t i = -1;
  float f = -1;
  read_statement("(i3,f4.1)", {integer(i), real(f)});
  EXPECT_EQ(i, 102);
  EXPECT_EQ(f, 950.0f);
}

// ---- A fields -------------------------------------------------------------------

struct CharacterCase {
  const char *format;
  const char *field;
  int length;  // the item's length
  const char *value;
};
std::ostream &operator<<(std::ostream &os, const CharacterCase &c) {
  return os << c.format << " \"" << shown(c.field) << "\" into " << c.length;
}

constexpr CharacterCase character_cases[] = {
    {"(a10)", "Ab Cd     ", 10, "Ab Cd     "},  // taken as it is: case and blanks kept
    {"(a10)", "Ab", 10, "Ab        "},          // cut short: filled with blanks
    {"(a1)", "*", 1, "*"},
    {"(a2)", "", 2, "  "},
    {"(a5)", "abcde", 2, "de"},   // a field wider than the item: its last characters
    {"(a)", "xyz", 3, "xyz"},     // no width: the item's length
    {"(a3)", "A\rB", 3, "A\rB"},  // a carriage return not before a line feed is a byte
    {"(a3)", "\t\x7f\xe9", 3, "\t\x7f\xe9"},
};

using CharacterField = ReadCase<CharacterCase>;

TEST_P(CharacterField, GivesItsCharacters) {
  const CharacterCase &c = GetParam();
  open_input(std::string(c.field) + "\n");
  EXPECT_EQ(read_characters(c.format, c.length), c.value);
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
}

INSTANTIATE_TEST_SUITE_P(Table, CharacterField, ::testing::ValuesIn(character_cases), field_name<CharacterCase>);

// ---- Field failures -------------------------------------------------------------

constexpr char bad_integer[] = "Bad value during integer read";
constexpr char bad_real[] = "Bad value during floating point read";

struct FailureCase {
  const char *format;
  const char *field;
  const char *message;
};
std::ostream &operator<<(std::ostream &os, const FailureCase &c) {
  return os << c.format << " \"" << shown(c.field) << '"';
}

constexpr FailureCase failure_cases[] = {
    {"(i2)", " -", bad_integer},
    {"(i2)", "1a", bad_integer},
    {"(i3)", "1 2", bad_integer},
    {"(i1)", "+", bad_integer},
    {"(i2)", "\r5", bad_integer},
    {"(i11)", "-2147483648", "Value overflowed during integer read"},
    {"(i10)", "2147483648", "Value overflowed during integer read"},
    {"(f3.1)", " - ", bad_real},
    {"(f3.1)", "  -", bad_real},
    {"(f3.1)", "x12", bad_real},
    {"(f4.1)", "1.2.", bad_real},
    {"(f4.1)", "12E", bad_real},
    {"(f4.1)", "12+", bad_real},
    {"(f4.1)", "1E1x", bad_real},
    {"(f4.1)", "12x3", bad_real},
    {"(f4.1)", "1E+ ", bad_real},
};

using FieldFailure = ReadCase<FailureCase>;

// The daily read has no branch: the failure is the fatal report. With an error
// branch the statement takes it instead, and the item keeps its value.
TEST_P(FieldFailure, EndsTheRunOrLeavesTheItemUnchanged) {
  const FailureCase &c = GetParam();
  open_input(std::string(c.field) + "\n");
  const bool is_integer = std::string_view(c.format).starts_with("(i");
  std::int32_t i = 12345;
  float f = 123.5f;
  const Item item = is_integer ? integer(i) : real(f);

  EXPECT_EXIT(read_statement(c.format, {item}, no_branch), ExitedWithCode(2), Eq(report(daily_line, c.message)));

  read_statement(c.format, {item});
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  EXPECT_EQ(i, 12345);
  EXPECT_EQ(f, 123.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldFailure, ::testing::ValuesIn(failure_cases), field_name<FailureCase>);

// A value beyond double precision is reported, after the item has received it.
TEST_F(ReadTest, RealBeyondDoublePrecisionIsARangeError) {
  open_input("1E999\n");
  float value = 123.5f;
  EXPECT_EXIT(read_statement("(f5.0)", {real(value)}, no_branch), ExitedWithCode(2),
              Eq(report(daily_line, "Range error during floating point read")));
  read_statement("(f5.0)", {real(value)});
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  EXPECT_EQ(value, infinity);
}

// A failure stops the statement: earlier items keep their new values, later ones
// their old, and no record is finished (the next statement starts after the field).
TEST_F(ReadTest, FailureStopsTheStatementAtItsField) {
  open_input("12 x4 56\nNEXT\n");
  std::int32_t a = -1, b = -1, c = -1;
  read_statement("(i2,i3,i3)", {integer(a), integer(b), integer(c)});
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(read_characters("(a3)", 3), " 56");
}

// A READ's PAD= mode: padded, a field that a line feed cuts short ends there and the next
// field is read from the line after; not padded, the statement ends at that field with an
// end of record, the line feed taken. Any other mode is a bad option.
TEST_F(ReadTest, PadModeOfAStatement) {
  struct Case {
    const char *name;
    const char *pad;
    library_return outcome;
    std::int32_t second, third;
    const char *next;  // what the next statement reads
  };
  const Case cases[] = {
      {"UnitsModePads", nullptr, LIBRARY_OK, 3, 34, "NEXT"},
      {"Yes", "yes", LIBRARY_OK, 3, 34, "NEXT"},
      {"No", "no", LIBRARY_EOR, -1, -1, "34  "},
      {"NoInCapitalsWithBlanks", "NO  ", LIBRARY_EOR, -1, -1, "34  "},
      {"Other", "maybe", LIBRARY_ERROR, -1, -1, "12 3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open_input("12 3\n34\nNEXT\n");
    std::int32_t first = -1, second = -1, third = -1;
    filename = "best";
    ioparm.unit = 3;
    ioparm.format = "(i2,i4,i2)";
    ioparm.format_len = 10;
    ioparm.err = ioparm.eor = 1;
    if (c.pad != nullptr) {
      ioparm.pad = c.pad;
      ioparm.pad_len = static_cast<int>(std::strlen(c.pad));
    }
    st_read();
    transfer_integer(&first, 4);
    transfer_integer(&second, 4);
    transfer_integer(&third, 4);
    st_read_done();
    EXPECT_EQ(ioparm.library_return, c.outcome);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(third, c.third);
    EXPECT_EQ(read_characters("(a4)", 4), c.next);
    close_units();
  }
}

// ---- Short cards ----------------------------------------------------------------

// Cards of a storm of this test's own.
constexpr char header_card[] = "00100 09/03/1990 M= 2  7 SNBR= 999 ISADORA     XING=0 SSS=0";
constexpr char daily_card_1[] = "00105 09/03*123 456  35 1004*1241000  40 1002L125 458  45  998E  0   0   0    0*";
constexpr char daily_card_2[] = "00110 09/04*130 470  60  990*135 480  65  985*140 490  70  980*145 500  75  975*";
constexpr char trailer_card[] = "00115 HRBTX1";

struct ShortCardCase {
  const char *name;
  Card card;
  const char *lines;  // the card's line or lines; a line "NEXT LINE" follows them
  const char *items;
};

const ShortCardCase short_card_cases[] = {
    {"FullCardRestSkipped", Card::daily,
     "00105 09/03*123 456  35 1004*1241000  40 1002L125 458  45  998E126 459  50  997*more\n",
     "9 3 *12.3,45.6,35,1004 *12.4,100.0,40,1002 L12.5,45.8,45,998 E12.6,45.9,50,997"},
    {"HeaderOf40Columns", Card::header, "00100 09/03/1990 M= 2  7 SNBR= 999 ISADO\n", "9 3 1990 2 7 [ISADO     ]"},
    {"DailyOf77Columns", Card::daily, "00105 09/03*123 456  35 1004*1241000  40 1002L125 458  45  998E126 459  50 99\n",
     "9 3 *12.3,45.6,35,1004 *12.4,100.0,40,1002 L12.5,45.8,45,998 E12.6,45.9,50,99"},
    {"TrailerOf7Columns", Card::trailer, "00115 H\n", "[H ]"},
    // The line feed meets the 11X: the name comes from the next line, whose rest is skipped.
    {"HeaderOf30Columns", Card::header, "00100 09/03/1990 M= 2  7 SNBR=\n00105 09/03*123 456  35 1004\n",
     "9 3 1990 2 7 [00105 09/0]"},
    {"EmptyLine", Card::trailer, "\n00115 HRBTX1\n", "[00]"},
};

class ShortCard : public ReadCase<ShortCardCase> {};

TEST_P(ShortCard, ItemsAndTheLineTheNextStatementStartsOn) {
  const ShortCardCase &c = GetParam();
  open_input(std::string(c.lines) + "NEXT LINE\n");
  EXPECT_EQ(read_card(c.card), c.items);
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EQ(read_characters("(a9)", 9), "NEXT LINE");
}

INSTANTIATE_TEST_SUITE_P(ConverterFormats, ShortCard, ::testing::ValuesIn(short_card_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- End of the file ------------------------------------------------------------

struct EndCase {
  const char *name;
  std::string_view content;
  const char *trailer;         // the trailer read's item
  unit_endfile after_trailer;  // end-of-file state after the trailer read
  unit_endfile after_header;   // ... after the header read that finds the end
};

using namespace std::string_view_literals;

const EndCase end_cases[] = {
    {"LastCardWithLineFeed", "00115 HRBTX1\n"sv, "[HR]", AT_ENDFILE, AFTER_ENDFILE},
    {"LastCardWithoutLineFeed", "00115 HRBTX1"sv, "[HR]", AT_ENDFILE, AFTER_ENDFILE},
    {"LastFieldCutByTheEnd", "00115 H"sv, "[H ]", AT_ENDFILE, AFTER_ENDFILE},
    {"CarriageReturnLineFeed", "00115 HRBTX1\r\n"sv, "[HR]", AT_ENDFILE, AFTER_ENDFILE},
    {"Byte26AfterTheCard",
     "00115 HRBTX1\n\x1a"
     "00120 06/25/1991 M= 1  8\n"sv,
     "[HR]", AT_ENDFILE, AFTER_ENDFILE},
    {"Byte26InsideTheCard",
     "00115 H\x1a"
     "RBTX1\n00120 06/25/1991 M= 1  8\n"sv,
     "[H ]", AT_ENDFILE, AFTER_ENDFILE},
    // The header read takes the line feed early and meets the end inside a field.
    {"EmptyLineAfterTheCard", "00115 HRBTX1\n\n"sv, "[HR]", NO_ENDFILE, NO_ENDFILE},
    {"BlankLineAfterTheCard", "00115 HRBTX1\n      \n"sv, "[HR]", NO_ENDFILE, NO_ENDFILE},
};

class EndOfFile : public ReadCase<EndCase> {};

TEST_P(EndOfFile, HeaderReadAfterTheLastCardTakesItsEndBranch) {
  const EndCase &c = GetParam();
  open_input(std::string(c.content));
  EXPECT_EQ(read_card(Card::trailer), c.trailer);
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EQ(unit3()->endfile, c.after_trailer);
  read_card(Card::header);
  EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  EXPECT_EQ(unit3()->endfile, c.after_header);
}

INSTANTIATE_TEST_SUITE_P(Files, EndOfFile, ::testing::ValuesIn(end_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReadTest, EmptyFileIsAtItsEndFromTheOpen) {
  open_input("");
  EXPECT_EQ(unit3()->endfile, AT_ENDFILE);
  EXPECT_EQ(read_card(Card::header), "-1 -1 -1 -1 -1 [??????????]");
  EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  EXPECT_EQ(unit3()->endfile, AFTER_ENDFILE);

  // A READ begun beyond the end (one whose format takes no byte before its first
  // item) fails on its own, which the end branch does not cover.
  EXPECT_EXIT(read_characters("(a2)", 2, end_branch), ExitedWithCode(2),
              Eq(report(daily_line, "Read past ENDFILE record")));
  read_characters("(a2)", 2);
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
}

// The end of the data at a field with no byte: the fields before it keep their new
// values, the rest their old; the unit's end-of-file state does not change.
TEST_F(ReadTest, EndInsideADailyCard) {
  open_input("00105 09/03*12");
  EXPECT_EXIT(read_card(Card::daily, no_branch), ExitedWithCode(2), Eq(report(daily_line, "End of file")));
  EXPECT_EQ(read_card(Card::daily), "9 3 *1.2,-1.0,-1,-1 ?-1.0,-1.0,-1,-1 ?-1.0,-1.0,-1,-1 ?-1.0,-1.0,-1,-1");
  EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  EXPECT_EQ(unit3()->endfile, NO_ENDFILE);
}

// A last line of blanks as wide as a header card reads as a header of zeros; the
// trailer read after it finds nothing.
TEST_F(ReadTest, FullWidthBlankLineIsAHeaderOfZeros) {
  open_input(std::string(trailer_card) + "\n" + std::string(45, ' ') + "\n");
  EXPECT_EQ(read_card(Card::trailer), "[HR]");
  EXPECT_EQ(read_card(Card::header), "0 0 0 0 0 [          ]");
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EXIT(read_card(Card::trailer, no_branch), ExitedWithCode(2), Eq(report(trailer_line, "End of file")));
}

// ---- Text-mode line ends --------------------------------------------------------

// One storm, read card by card, then the header read that ends the loop; each card's
// items and the statement's outcome.
std::string read_storm() {
  std::string seen;
  for (Card card : {Card::header, Card::daily, Card::daily, Card::trailer, Card::header}) {
    seen += read_card(card);
    seen += " -> " + std::to_string(ioparm.library_return) + "\n";
  }
  return seen;
}

std::string storm_file(std::string_view line_end) {
  std::string text;
  for (const char *card : {header_card, daily_card_1, daily_card_2, trailer_card}) text += card + std::string(line_end);
  return text;
}

TEST_F(ReadTest, CarriageReturnLineFeedReadsLikeLineFeed) {
  constexpr char expected[] =
      "9 3 1990 2 7 [ISADORA   ] -> 0\n"
      "9 3 *12.3,45.6,35,1004 *12.4,100.0,40,1002 L12.5,45.8,45,998 E0.0,0.0,0,0 -> 0\n"
      "9 4 *13.0,47.0,60,990 *13.5,48.0,65,985 *14.0,49.0,70,980 *14.5,50.0,75,975 -> 0\n"
      "[HR] -> 0\n"
      "-1 -1 -1 -1 -1 [??????????] -> 2\n";
  open_input(storm_file("\n"));
  EXPECT_EQ(read_storm(), expected);
  close_unit(unit3());
  open_input(storm_file("\r\n"));
  EXPECT_EQ(read_storm(), expected);
}

struct TextModeCase {
  const char *name;
  std::string content;
  const char *format;
  int length;
  const char *field;
  const char *next;  // the start of the next line; empty when the data has ended
};

// Puts a carriage return at the last byte of the first 8192-byte block: the X field
// passes over 8186 bytes, so the A field's sixth byte is that carriage return.
std::string carriage_return_ending_a_block(std::string_view after) {
  return std::string(8186, 'P') + "ABCDE\r" + std::string(after);
}

const TextModeCase text_mode_cases[] = {
    {"LineFeedAfterCarriageReturn", "AB\r\nCD\n", "(a3)", 3, "AB ", "CD"},
    {"OnlyTheReturnBeforeTheLineFeedGoes", "AB\r\r\nCD\n", "(a4)", 4, "AB\r ", "CD"},
    {"LoneCarriageReturnAtTheEnd", "AB\r", "(a3)", 3, "AB\r", ""},
    {"Byte26EndsTheData",
     "ABC\x1a"
     "DEF\nGH\n",
     "(a6)", 6, "ABC   ", ""},
    {"LineFeedStartsTheNextBlock", carriage_return_ending_a_block("\nNEXT1\n"), "(8186x,a7)", 7, "ABCDE  ", "NE"},
    {"OtherByteStartsTheNextBlock", carriage_return_ending_a_block("X\nNEXT1\n"), "(8186x,a7)", 7, "ABCDE\rX", "NE"},
    {"FileEndsWithTheBlock", carriage_return_ending_a_block(""), "(8186x,a7)", 7, "ABCDE\r ", ""},
};

class TextMode : public ReadCase<TextModeCase> {};

TEST_P(TextMode, CarriageReturnAndByte26) {
  const TextModeCase &c = GetParam();
  open_input(c.content);
  EXPECT_EQ(shown(read_characters(c.format, c.length)), shown(c.field));
  EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
  const std::string next = read_characters("(a2)", 2);
  if (*c.next == '\0') {
    EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  } else {
    EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
    EXPECT_EQ(next, c.next);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TextMode, ::testing::ValuesIn(text_mode_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Failed reads ---------------------------------------------------------------

// A read that fails is an operating-system error with the host's text, never the end
// of the file: the header read's end branch must not turn it into a normal end.
TEST_F(ReadTest, FailedReadOfADirectoryIsAnOperatingSystemError) {
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  connect_unit3(fd_to_stream(fd, ACTION_READ));
  EXPECT_EXIT(read_card(Card::header, end_branch), ExitedWithCode(2), Eq(report(header_line, std::strerror(EISDIR))));
  read_card(Card::header);
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
}

// Unit 3's read side made to fail with EIO after a number of bytes, as a disk would.
struct FailingReads {
  static inline int bytes_left = 0;
  static inline char *(*real)(stream *, int *, file_offset) = nullptr;
  static char *alloc_r_at(stream *s, int *length, file_offset where) {
    if (bytes_left-- <= 0) {
      errno = EIO;
      return nullptr;
    }
    return real(s, length, where);
  }
};

struct FailingReadCase {
  const char *name;
  int bytes_before_failure;
};

constexpr FailingReadCase failing_read_cases[] = {
    {"AtTheFirstByteOfAField", 0},
    {"InsideAField", 1},  // not a field cut short
    {"WhileTheRestOfTheLineIsSkipped", 2},
};

class FailingRead : public ReadCase<FailingReadCase> {};

TEST_P(FailingRead, IsAnOperatingSystemError) {
  open_input("ABCDEF\nGH\n");
  ShimStream shim(unit3()->s);
  unit3()->s = &shim.st;
  stream *s = unit3()->s;
  FailingReads::real = s->alloc_r_at;
  FailingReads::bytes_left = GetParam().bytes_before_failure;
  s->alloc_r_at = FailingReads::alloc_r_at;

  EXPECT_EXIT(read_characters("(a2)", 2, end_branch), ExitedWithCode(2), Eq(report(daily_line, std::strerror(EIO))));
  read_characters("(a2)", 2);
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  unit3()->s = shim.inner;
}

INSTANTIATE_TEST_SUITE_P(Shim, FailingRead, ::testing::ValuesIn(failing_read_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The usual fields without the general conversion -----------------------------

// The text the general conversion is given for digits and a power of ten.
double by_the_general_conversion(std::uint64_t digits, int power) {
  const std::string text = std::to_string(digits) + "e" + std::to_string(power);
  return std::strtod(text.c_str(), nullptr);
}

TEST(ExactDecimal, AgreesWithTheGeneralConversionWhereItAnswers) {
  const std::uint64_t mantissas[] = {
      0, 1, 5, 9, 10, 123, 999, 1005, 9999, 123456789, 4503599627370495, 9007199254740992, 9007199254740993};
  int answered = 0;
  for (const std::uint64_t digits : mantissas) {
    for (int power = -30; power <= 30; ++power) {
      double value;
      if (!exact_decimal(digits, power, false, &value)) continue;
      ++answered;
      EXPECT_EQ(value, by_the_general_conversion(digits, power)) << digits << "e" << power;
      double negative;
      ASSERT_TRUE(exact_decimal(digits, power, true, &negative));
      EXPECT_EQ(negative, -value);
      EXPECT_EQ(std::signbit(negative), true);
    }
  }
  EXPECT_GT(answered, 0);
}

// Every latitude and longitude a card can hold, F3.1 and F4.1 of digits: the table made
// at compile time, the field reading, and the general conversion of its text agree.
TEST(ExactDecimal, EveryTenthOfACardField) {
  for (int k = 0; k < 10000; ++k) {
    const auto expected = static_cast<float>(by_the_general_conversion(static_cast<std::uint64_t>(k), -1));
    EXPECT_EQ(single_tenths_table[static_cast<std::size_t>(k)], expected) << k;
    char field[5];
    std::snprintf(field, sizeof field, "%4d", k);
    double value;
    ASSERT_TRUE(usual_real_field(field, 4, 1, &value)) << field;
    EXPECT_EQ(static_cast<float>(value), expected) << field;
    float through_convert = -1.0f;
    convert_f(field, 4, 1, &through_convert, 4);
    EXPECT_EQ(through_convert, expected) << field;
  }
}

// A short I field read as one word takes what the field reading takes and gives the same
// value: every field of up to four characters over blanks, digits, signs, a point, an
// exponent letter, a line feed and a high byte, with other bytes after it.
TEST(UsualIntegerWord, AgreesWithTheFieldReadingOnEveryShortField) {
  constexpr char alphabet[] = " 0123456789-+.E\n\xe9";
  constexpr int letters = sizeof alphabet - 1;
  for (int w = 1; w <= 4; ++w) {
    int total = 1;
    for (int i = 0; i < w; ++i) total *= letters;
    for (int code = 0; code < total; ++code) {
      char field[8] = {'7', 'x', ' ', '7', 'x', ' ', '7', 'x'};
      for (int i = 0, rest = code; i < w; ++i, rest /= letters) field[i] = alphabet[rest % letters];
      std::int64_t by_field = -1;
      std::int64_t by_word = -1;
      const bool taken = usual_integer_field(field, w, &by_field);
      ASSERT_EQ(usual_integer_word(field, w, &by_word), taken) << shown(std::string_view(field, w));
      if (taken) {
        ASSERT_EQ(by_word, by_field) << shown(std::string_view(field, w));
      }
    }
  }
}

// A negative I field read in place, by bytes or as a word, gives what the general reading
// gives, in either blank mode: every field of up to four characters over blanks, digits,
// signs and a point that it takes.
TEST(NegativeIntegerField, AgreesWithTheGeneralReading) {
  constexpr char alphabet[] = " 0123456789-+.";
  constexpr int letters = sizeof alphabet - 1;
  int taken_fields = 0;
  for (const unit_blank mode : {BLANK_NULL, BLANK_ZERO}) {
    g.blank_status = mode;
    for (int w = 1; w <= 4; ++w) {
      int total = 1;
      for (int i = 0; i < w; ++i) total *= letters;
      for (int code = 0; code < total; ++code) {
        char field[4] = {'x', 'x', 'x', 'x'};  // the word reads all four
        for (int i = 0, rest = code; i < w; ++i, rest /= letters) field[i] = alphabet[rest % letters];
        std::int64_t in_place = 0;
        std::int64_t as_word = 0;
        const bool taken = negative_integer_field(field, w, &in_place);
        // The word reading takes the same fields, with the same values.
        ASSERT_EQ(negative_integer_word(field, w, &as_word), taken)
            << shown(std::string_view(field, static_cast<std::size_t>(w)));
        if (!taken) continue;
        ASSERT_EQ(as_word, in_place);
        ++taken_fields;
        std::int32_t general = 12345;
        convert_decimal(field, w, &general, 4);
        ASSERT_EQ(in_place, general) << shown(std::string_view(field, static_cast<std::size_t>(w)));
      }
    }
  }
  g = global_t{};
  EXPECT_GT(taken_fields, 0);
}

// The converter's cards read with their formats kept, walked from the record, and with
// them parsed for each statement and walked node by node: the same values, failures
// and positions.
struct CardsCase {
  const char *name;
  std::string input;
  std::vector<Card> cards;
  friend std::ostream &operator<<(std::ostream &os, const CardsCase &c) { return os << c.name; }
};

std::vector<CardsCase> cards_cases() {
  const std::string header = "00005 08/29/2005    6 12           KATRINA   \n";
  const std::string daily = "00010 08/29*270 898 110  920*286 898  90  948E303 890  50  985E325 885  30  995*\n";
  const std::vector<Card> storm = {Card::header, Card::daily, Card::trailer};
  return {
      {"WholeStorm", header + daily + "00015 HR\n", storm},
      {"CrLf", "00005 08/29/2005    6 12           KATRINA   \r\n" + daily.substr(0, 80) + "\r\n00015 HR\r\n", storm},
      {"ShortDailyCard", header + "00010 08/29*270 898 110  920*286 898\n00015 HR\n", storm},
      {"ShortHeaderCard", "00005 08/29/2005    6 12           KATR\n" + daily + "00015 HR\n", storm},
      {"BadLatitude",
       header + "00010 08/29*2x0 898 110  920*286 898  90  948E303 890  50  985E325 885  30  995*\n",
       {Card::header, Card::daily, Card::daily}},
      {"BlankSlots", header + "00010 08/29*270 898 110  920                                                  \n",
       storm},
      {"SignsAndPoints", header + "00010 08/29*-27 8.9 110  920* 2.8-1.2  90  948E303 890  50  985E3.5 885  30  995*\n",
       storm},
      {"EndOfFileInsideACard", header + "00010 08/29*270 898 11", {Card::header, Card::daily, Card::daily}},
  };
}

class CardsReadBothWays : public ReadCase<CardsCase> {
 protected:
  static std::string read_all(const CardsCase &c) {
    open_input(c.input);
    std::string seen;
    for (const Card card : c.cards) {
      seen += read_card(card) + " {" + std::to_string(ioparm.library_return) + "}\n";
    }
    close_units();
    return seen;
  }
};

TEST_P(CardsReadBothWays, GiveTheSameValues) {
  free_fnodes();
  const std::string recorded = read_all(GetParam());
  const std::string again = read_all(GetParam());
  fill_kept_formats();
  const std::string node_by_node = read_all(GetParam());
  EXPECT_EQ(again, recorded);
  EXPECT_EQ(node_by_node, recorded);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardsReadBothWays, ::testing::ValuesIn(cards_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
