// Tests of edit formats: the nodes a format text parses into, the exact reports of
// malformed formats, and the walk that hands out one descriptor per item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "best/best.h"
#include "io/format.h"
#include "io/format_store.h"
#include "io/format_walk.h"
#include "io/transfer.h"
#include "support/case_name.h"
#include "support/fw_statements.h"
#include "support/kept_formats.h"
#include "support/layer_fixture.h"

namespace {

// Zero times gives an empty string. A separator inside the piece is repeated too, so repeat("x,",
// 2) is "x,x," and callers add the last element without one.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One node in the notation X n, I w[.m], F w.d[Ee], A[w], L length, G r[...]; a data
// descriptor with a repeat count other than 1 is prefixed "r*"; ":" is the colon.
std::string describe_list(const fnode *list);

// Works with describe_list by mutual recursion, one level for each nested group: "2(i1,x)" becomes
// "G2[I1, X1]". In the optional parts, -1 means that the format did not give them, which keeps
// "i2" apart from "i2.0".
std::string describe(const fnode *f) {
  std::string out;
  // A group is left out of the prefix because it shows its count after the G, even when the count
  // is 1.
  if (f->format != FMT_LPAREN && f->repeat != 1) out += std::to_string(f->repeat) + "*";
  switch (f->format) {
    case FMT_LPAREN: return "G" + std::to_string(f->repeat) + "[" + describe_list(f->u.child) + "]";
    case FMT_X: return out + "X" + std::to_string(f->u.n);
    case FMT_I:
      out += "I" + std::to_string(f->u.integer.w);
      if (f->u.integer.m != -1) out += "." + std::to_string(f->u.integer.m);
      return out;
    case FMT_F:
      out += "F" + std::to_string(f->u.real.w) + "." + std::to_string(f->u.real.d);
      if (f->u.real.e != -1) out += "E" + std::to_string(f->u.real.e);
      return out;
    case FMT_A: return out + "A" + (f->u.w == -1 ? std::string() : std::to_string(f->u.w));
    case FMT_STRING: return out + "L" + std::to_string(f->u.string.length);
    case FMT_COLON: return ":";
    // A node kind without a notation shows up as "?" and its number, so an unexpected node makes
    // the comparison fail with a readable text.
    default: return out + "?" + std::to_string(f->format);
  }
}

// An empty list gives an empty string, which is what the format "()" is expected to produce.
std::string describe_list(const fnode *list) {
  std::string out;
  for (const fnode *f = list; f != nullptr; f = f->next) {
    if (!out.empty()) out += ", ";
    out += describe(f);
  }
  return out;
}

// Parses a format outside any statement, as the statement start does.
class FormatTest : public LayerTest {
 protected:
  // Kept trees hold on to their nodes between statements. They are dropped here because the tests
  // compare the store's fill with absolute numbers, such as 24 nodes for the row format.
  void TearDown() override {
    free_fnodes();
    LayerTest::TearDown();
  }

  // The root of the statement's format: a kept tree's, or the first node a parse for the
  // statement alone took.
  static inline const fnode *statement_root;

  // Returns the description of the root's children, without the outer group. Only a pointer to the
  // text goes into ioparm, so the caller's text has to stay in place as long as the tree is
  // walked.
  static std::string parse(std::string_view text, unit_mode mode) {
    ioparm.format = text.data();
    ioparm.format_len = static_cast<int>(text.size());
    g.mode = mode;
    release_statement_nodes();
    // This is the slot the next parse takes first. It has to be noted after the former statement's
    // nodes are released and before the new parse moves avail on; otherwise statement_root would
    // point at the wrong node for a format that is not kept.
    const fnode *first = fnode_store.array + fnode_store.avail;
    const kept_format *k = begin_statement_format();
    statement_root = k != nullptr ? k->root : first;
    EXPECT_EQ(ioparm.library_return, LIBRARY_OK);
    return describe_list(statement_root->u.child);
  }
};

// ---------------------------------------------------------------------------
// Parsing

struct ParseCase {
  std::string text;
  unit_mode mode;
  std::string nodes;
  // The format text stands for the case in GoogleTest's messages.
  friend std::ostream &operator<<(std::ostream &os, const ParseCase &c) { return os << c.text; }
};

// The expected list serves two rows, the program's row format and the same format written without
// its blanks. Blanks between elements must therefore leave no node behind. The repeated 2(',',i2)
// stays one G2 node here and is unrolled only by the walk.
const std::string kRowNodes =
    "I4, L1, I2.2, L2, A10, L2, I4, G2[L1, I2], L1, I4, L1, F5.1, L1, F6.1, L1, I3, L1, I4, L2, A1, L1";

// Literal lengths count a doubled quote as one character: 'a''''b' holds a, two quotes and b, so
// L4. Inside the other kind of quote nothing is doubled, and "it's" is L4 as well. Blanks are
// skipped even within a number, so "1 2x" is X12.
std::vector<ParseCase> parse_cases() {
  return {
      {std::string(header_format.view()), WRITING, "L70"},
      {std::string(header_card_format.view()), READING, "X6, I2, X1, I2, X1, I4, X3, I2, X1, I2, X11, A10"},
      {std::string(daily_card_format.view()), READING, "X6, I2, X1, I2, G4[A1, F3.1, F4.1, X1, I3, X1, I4]"},
      {std::string(trailer_card_format.view()), READING, "X6, A2"},
      {std::string(row_format.view()), WRITING, kRowNodes},
      // The row format laid out without its run of blanks.
      {"(i4,',',i2.2,',\"',a10,'\",',i4,2(',',i2),',',i4,',',f5.1,',',f6.1,',',i3,',',i4,',\"',a1,'\"')", WRITING,
       kRowNodes},
      {"(6x,a2)", READING, "X6, A2"},
      {"( 6 X , A 2 )", READING, "X6, A2"},
      {"(6X,A2)", READING, "X6, A2"},
      {"(a2)xyz", READING, "A2"},  // nothing after the closing parenthesis is read
      {"(a2)'", READING, "A2"},
      {"('it''s')", WRITING, "L4"},
      {"(\"it's\",'say \"hi\"')", WRITING, "L4, L8"},
      {"('a''''b')", WRITING, "L4"},
      {"('')", WRITING, "L0"},
      {"('ab''cd'i2)", WRITING, "L5, I2"},  // a literal needs no comma after it
      {"(i4,)", WRITING, "I4"},
      {"()", WRITING, ""},
      {"(i0)", WRITING, "I0"},  // a zero width passes in a write
      {"(i2.0)", WRITING, "I2.0"},
      {"(2i4,3a1)", WRITING, "2*I4, 3*A1"},
      {"(f5.1e2,a)", WRITING, "F5.1E2, A"},
      {"(2(i1,2(x,a1)))", READING, "G2[I1, G2[X1, A1]]"},
      {"(1 2x, 1 0 0 x)", READING, "X12, X100"},
  };
}

class ParsesTo : public FormatTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParsesTo, RootList) { EXPECT_EQ(parse(GetParam().text, GetParam().mode), GetParam().nodes); }

// The index goes into the test name because GoogleTest demands unique names and some texts differ
// only in blanks or case.
INSTANTIATE_TEST_SUITE_P(Formats, ParsesTo, ::testing::ValuesIn(parse_cases()),
                         [](const auto &info) { return case_name::numbered(info.index, info.param.text); });

// The outer parentheses become a group node with a repeat of 1. The fields count and current
// belong to the walk, so after a parse they must still be untouched.
TEST_F(FormatTest, RootIsAGroupWalkedOnce) {
  parse("(6x,a2)", READING);
  const fnode *root = statement_root;
  EXPECT_EQ(root->format, FMT_LPAREN);
  EXPECT_EQ(root->repeat, 1);
  EXPECT_EQ(root->count, 0);
  EXPECT_EQ(root->current, nullptr);
}

TEST_F(FormatTest, RowFormatTakes24NodesFromTheTable) {
  parse(row_format.view(), WRITING);
  // The 24 nodes are the root, its 21 children and the 2 children of the repeated group.
  EXPECT_EQ(fnode_store.avail, 24);
  EXPECT_EQ(fnode_store.extra, nullptr);
}

TEST_F(FormatTest, LiteralPointsIntoTheFormatText) {
  static const char text[] = "('it''s')";
  parse(text, WRITING);
  const fnode *literal = statement_root->u.child;
  // The offset 2 skips the parenthesis and the opening quote. The node points at the raw text,
  // where it''s takes five characters, yet its length is 4, so code that copies a literal must
  // step over one quote of each doubled pair.
  EXPECT_EQ(literal->u.string.p, text + 2);
  EXPECT_EQ(literal->u.string.length, 4);

  parse(header_format.view(), WRITING);
  EXPECT_EQ(statement_root->u.child->u.string.p, header_format.data() + 2);
  EXPECT_EQ(statement_root->u.child->u.string.length, 70);
}

TEST_F(FormatTest, NodesBeyondTheTableAreAllocatedAndReleased) {
  // This makes 250 X nodes and the root, 251 in all, which is more than the table holds. The rest
  // must come from the extra allocations.
  const std::string text = "(" + repeat("x,", 249) + "x)";
  std::string expected = "X1";
  for (int i = 1; i < 250; ++i) expected += ", X1";
  EXPECT_EQ(parse(text, WRITING), expected);
  EXPECT_EQ(fnode_store.avail, FARRAY_SIZE);
  EXPECT_NE(fnode_store.extra, nullptr);

  free_fnodes();
  EXPECT_EQ(fnode_store.extra, nullptr);
  EXPECT_EQ(fnode_store.avail, 0);
  // The next parse starts from an empty store.
  EXPECT_EQ(parse("(6x,a2)", READING), "X6, A2");
  // Three nodes are the root, X6 and A2, so the earlier long format left nothing behind.
  EXPECT_EQ(fnode_store.avail, 3);
}

// Here the long format goes through a whole statement instead of a bare parse. The walk has to
// cross from the table into the extra nodes, and the statement's end has to release them without a
// call to free_fnodes.
TEST_F(FormatTest, StatementWalksNodesBeyondTheTable) {
  const std::string text = "(" + repeat("x,", 250) + "i3,'e')";
  fw::write_formatted(text, {fw::integer(42)});
  EXPECT_EQ(output(), std::string(250, ' ') + " 42e\n");
  EXPECT_EQ(fnode_store.extra, nullptr);
  EXPECT_EQ(fnode_store.avail, 0);
}

// ---------------------------------------------------------------------------
// Malformed formats: the complete fatal report

struct ErrorCase {
  unit_mode mode;
  std::string text;
  // A length shorter than the text shows that the parser stops by length: 3 characters of
  // "(i4,i4)" must report the excerpt "(i4", not the text beyond it.
  int used;            // characters passed as the format; -1 for all of them
  int statement_line;  // 0: no statement locus
  std::string message;
  std::string excerpt;
  // Counted from 0 within the excerpt, not within the format. For "(i0)" column 2 is the zero; for
  // a shortened excerpt it differs from the offset in the text.
  int caret_column;
  friend std::ostream &operator<<(std::ostream &os, const ErrorCase &c) { return os << c.text << " / " << c.message; }
};

// In the first long row q stands at offset 81 and the excerpt starts at offset 42, so the caret is
// at 81 - 42 = 39. Eighty characters from there end before the format does, and the tail is cut.
// In the second, the i of the last i4 is at offset 79 and the excerpt starts at 40, which gives 39
// again.
std::vector<ErrorCase> error_cases() {
  // The mode is part of a case because it changes the verdict: "(ix)" needs a positive width in a
  // read but only a nonnegative one in a write, and a literal is refused in a read alone.
  return {
      {WRITING, "6x,a2)", -1, 16, "Missing initial left parenthesis in format", "6x,a2)", 0},
      {READING, "(i0)", -1, 20, "Positive width required in format", "(i0)", 2},
      {READING, "(ix)", -1, 20, "Positive width required in format", "(ix)", 2},
      {WRITING, "(ix)", -1, 43, "Nonnegative width required in format", "(ix)", 2},
      {WRITING, "(i2.3)", -1, 43, "Minimum digits exceeds field width", "(i2.3)", 4},
      {WRITING, "(i2.3)", -1, 0, "Minimum digits exceeds field width", "(i2.3)", 4},
      {WRITING, "(f3)", -1, 43, "Period required in format", "(f3)", 3},
      {WRITING, "(i4 i4)", -1, 43, "Missing comma in format", "(i4 i4)", 4},
      {WRITING, "('abc)", -1, 43, "Unterminated character constant in format", "('abc)", 5},
      {WRITING, "('ab''", -1, 43, "Unterminated character constant in format", "('ab''", 5},
      {READING, "('x')", -1, 36, "Constant string in input format", "('x')", 3},
      {WRITING, "(i4,i4)", 3, 43, "Unexpected end of format string", "(i4", 2},
      {WRITING, "(6x,", -1, 43, "Unexpected end of format string", "(6x,", 3},
      {WRITING, "(,i4)", -1, 43, "Unexpected element in format", "(,i4)", 1},
      {WRITING, "(a2,.)", -1, 43, "Unexpected element in format", "(a2,.)", 4},
      {WRITING, "(f.1)", -1, 43, "Nonnegative width required in format", "(f.1)", 2},
      {WRITING, "(f5.)", -1, 43, "Nonnegative width required in format", "(f5.)", 4},
      {READING, "(i4.)", -1, 26, "Nonnegative width required in format", "(i4.)", 4},
      {WRITING, "(f5.1e)", -1, 43, "Positive exponent width required in format", "(f5.1e)", 6},
      {WRITING, "(f5.1e0)", -1, 43, "Positive exponent width required in format", "(f5.1e0)", 6},
      // The language's other descriptors and controls are refused where they stand, with
      // or without a repeat count.
      {WRITING, "(i4,t10,a1)", -1, 43, "Descriptor not supported in format", "(i4,t10,a1)", 4},
      {WRITING, "(i4,/,i4)", -1, 43, "Descriptor not supported in format", "(i4,/,i4)", 4},
      {WRITING, "(sp,i4)", -1, 43, "Descriptor not supported in format", "(sp,i4)", 2},
      {WRITING, "(-1p,f5.1)", -1, 43, "Descriptor not supported in format", "(-1p,f5.1)", 2},
      {WRITING, "(3e10.3)", -1, 43, "Descriptor not supported in format", "(3e10.3)", 2},
      {READING, "(2l1)", -1, 26, "Descriptor not supported in format", "(2l1)", 2},
      {WRITING, "(i4,$)", -1, 43, "Descriptor not supported in format", "(i4,$)", 4},
      {WRITING, "(2'ab')", -1, 43, "Unexpected element in format", "(2'ab')", 5},
      // Errors more than 60 characters in: the excerpt starts 40 characters before
      // the error and holds at most 80 characters.
      {WRITING, "(" + repeat("x,", 40) + "q" + repeat(",x", 40) + ")", -1, 43, "Unexpected element in format",
       repeat(",x", 19) + ",q" + repeat(",x", 20), 39},
      {WRITING, "(" + repeat("i4,", 25) + "i4 i4)", -1, 43, "Missing comma in format", repeat("i4,", 12) + "i4 i4)",
       39},
  };
}

class FormatFailure : public LayerTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  void SetUp() override {
    // The threadsafe style starts the test program anew for the child, which then runs this set-up
    // and the test body again up to the statement that should die.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LayerTest::SetUp();
  }

  // The case's input, for a read, and the fatal report it must end with.
  static std::string prepare(const ErrorCase &c) {
    // A read needs an opened input, so that the run ends over its format and not over its unit.
    if (c.mode == READING) open_input("00003 ZZ\n");
    return fw::format_report(c.statement_line, c.message, c.excerpt, c.caret_column);
  }

  // Begins the case's statement, which ends the run.
  static void begin_statement(const ErrorCase &c) {
    ioparm = st_parameter{};
    if (c.statement_line != 0) statement_at(c.statement_line);
    ioparm.unit = c.mode == READING ? 3 : 6;
    ioparm.format = c.text.data();
    ioparm.format_len = c.used == -1 ? static_cast<int>(c.text.size()) : c.used;
    // Only the start of the statement is called. Format errors must be reported there, before a
    // single item is transferred.
    if (c.mode == READING)
      st_read();
    else
      st_write();
  }
};

TEST_P(FormatFailure, EndsTheRunWithTheExactReport) {
  const ErrorCase &c = GetParam();
  const std::string expected = prepare(c);
  EXPECT_EXIT(begin_statement(c), ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

// Several rows share a message, so the index is added to keep the test names unique.
INSTANTIATE_TEST_SUITE_P(Formats, FormatFailure, ::testing::ValuesIn(error_cases()), [](const auto &info) {
  return case_name::words(info.param.message) + "_" + std::to_string(info.index);
});

TEST_F(FormatTest, FailureWithBranchResetsStoreAndEndsNoRecord) {
  static const char text[] = "(i4,i2.3)";
  ioparm.unit = 6;
  ioparm.err = 1;
  ioparm.format = text;
  // The terminating NUL of the array is not part of the format.
  ioparm.format_len = sizeof text - 1;
  st_write();
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  // The i4 was parsed before the fault in i2.3 was found, so nodes had been taken and must have
  // been given back.
  EXPECT_EQ(fnode_store.avail, 0);
  std::int32_t v = 1;
  // A program that takes the err branch may still make the statement's remaining calls. After the
  // failure the item must be ignored, and st_write_done must not even end a record: the output
  // stays empty, without a newline.
  transfer_integer(&v, 4);
  st_write_done();
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  EXPECT_EQ(output(), "");
}

// ---------------------------------------------------------------------------
// The walk

std::vector<fw::Item> worked_example_row() {
  using namespace fw;
  // One item for each data descriptor the row format hands out, its repeated I2 counted twice.
  // Other tests rely on the order: index 7 is the latitude under F5.1, and the last item is the
  // one that the short row drops.
  return {integer(1990), integer(7),  text("EXAMPLE   "), integer(1990), integer(8),    integer(14),
          integer(0),    real(12.3f), real(45.6f),        integer(35),   integer(1005), text("*")};
}

TEST_F(LayerTest, RowFormatWithTwelveItemsWritesTheWholeRow) {
  fw::write_formatted(row_format.view(), worked_example_row());
  // I2.2 pads 7 with a zero to "07", whereas I2 pads 8 with a blank. F5.1 and F6.1 right-justify
  // 12.3 and 45.6 in five and six columns.
  EXPECT_EQ(output(), "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n");
}

TEST_F(LayerTest, RowFormatWithElevenItemsStopsAtTheTwelfthDescriptor) {
  std::vector<fw::Item> items = worked_example_row();
  items.pop_back();
  fw::write_formatted(row_format.view(), items);
  // The literals after the eleventh item still go out, up to the descriptor that finds no item.
  // The row therefore ends with a comma and the opening quote, and the closing quote behind A1 is
  // never reached.
  EXPECT_EQ(output(), "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"\n");
}

TEST_F(LayerTest, FormatWithoutDataDescriptorsWritesItsLiteralsAtTheStart) {
  static const char text[] = "('ab',\"c'd\" 'e''f')";
  ioparm.unit = 6;
  ioparm.format = text;
  ioparm.format_len = sizeof text - 1;
  st_write();
  // With no data descriptor to wait for, st_write itself writes the whole text. Only the newline
  // is left to st_write_done.
  EXPECT_EQ(output(), "abc'de'f");
  st_write_done();
  EXPECT_EQ(output(), "abc'de'f\n");
}

TEST_F(LayerTest, LeadingLiteralsGoOutBeforeTheFirstItemArrives) {
  static const char text[] = "('<',i1,'>')";
  ioparm.unit = 6;
  ioparm.format = text;
  ioparm.format_len = sizeof text - 1;
  st_write();
  EXPECT_EQ(output(), "<");
  std::int32_t v = 5;
  transfer_integer(&v, 4);
  EXPECT_EQ(output(), "<5>");  // the closing literal goes with the item
  st_write_done();
  EXPECT_EQ(output(), "<5>\n");
}

TEST_F(LayerTest, HeaderFormatWritesItsSeventyCharacters) {
  fw::write_formatted(header_format.view(), {});
  EXPECT_EQ(output(),
            "\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"\n");
}

TEST_F(LayerTest, TextAfterTheClosingParenthesisIsIgnored) {
  fw::write_formatted("(a2)xyz", {fw::text("ok")});
  fw::write_formatted("('it''s')", {});
  EXPECT_EQ(output(), "ok\nit's\n");
}

// "(i4)" has no inner group, so the second item starts the format again. In the second format, i2
// and the group take three items; the restart then goes to the group with its full repeat count
// and skips i2, which gives ",4,5" on the next record.
TEST_F(LayerTest, ItemsBeyondTheFormatRestartAtItsLastGroupOnANewRecord) {
  using namespace fw;
  write_formatted("(i4)", {integer(1), integer(2)});
  write_formatted("(i2,2(',',i1))", {integer(1), integer(2), integer(3), integer(4), integer(5)});
  EXPECT_EQ(output(), "   1\n   2\n 1,2,3\n,4,5\n");
}

// The node sequence a read format hands out until the walk stops after its last item.
class FormatWalk : public FormatTest {
 protected:
  // Walks to the restart colon; then returns the node that waits behind it.
  static std::string walk_to_colon(std::string_view text, std::string &after_colon) {
    parse(text, READING);
    std::string out;
    // The limit turns a walk that never reaches a colon into a failed comparison instead of an
    // endless loop. The longest format here needs 33 steps.
    for (int guard = 0; guard < 100; ++guard) {
      const fnode *f = next_format();
      if (f == nullptr) return out + " <none>";
      out += (out.empty() ? "" : ", ") + describe(f);
      if (f->format == FMT_COLON) break;
    }
    EXPECT_EQ(g.reversion_flag, 1);
    // The walk must go on behind the colon, so this helper is only for formats with a data
    // descriptor to restart at.
    after_colon = describe(next_format());
    return out;
  }
};

TEST_F(FormatWalk, HeaderCardFormatRestartsAtItsFirstNode) {
  std::string after;
  EXPECT_EQ(walk_to_colon(header_card_format.view(), after), "X6, I2, X1, I2, X1, I4, X3, I2, X1, I2, X11, A10, :");
  EXPECT_EQ(after, "X6");
}

TEST_F(FormatWalk, DailyCardFormatRestartsAtItsGroup) {
  std::string after;
  // The group node itself is never handed out, only its seven children, once for each of the four
  // repeats.
  const std::string pass = ", A1, F3.1, F4.1, X1, I3, X1, I4";
  EXPECT_EQ(walk_to_colon(daily_card_format.view(), after), "X6, I2, X1, I2" + repeat(pass, 4) + ", :");
  // The restart lands on the group's first node, not on the X6 at the front of the format.
  EXPECT_EQ(after, "A1");
}

TEST_F(FormatWalk, TrailerCardFormatRestartsAtItsFirstNode) {
  std::string after;
  EXPECT_EQ(walk_to_colon(trailer_card_format.view(), after), "X6, A2, :");
  EXPECT_EQ(after, "X6");
}

TEST_F(FormatWalk, FormatWithoutDataDescriptorsEndsWithoutRestart) {
  parse("('ab',x)", WRITING);
  EXPECT_EQ(describe(next_format()), "L2");
  EXPECT_EQ(describe(next_format()), "X1");
  // Without a data descriptor the walk has to end with null. A restart would hand out the same
  // literals for ever, since no item would ever stop it.
  EXPECT_EQ(next_format(), nullptr);
  EXPECT_EQ(g.reversion_flag, 0);
}

TEST_F(LayerTest, DailyReadStopsAfterItsLastItemAndTheNextCardReadsWhole) {
  open_input(
      "00002 08/14*123 456  35 1005*128 470  45    0S1351002  50  998*000   0   0    0\n"
      "00003 ZZ\n");
  ioparm = st_parameter{};
  ioparm.unit = 3;
  ioparm.format = daily_card_format.data();
  ioparm.format_len = daily_card_format.size();
  st_read();
  std::int32_t month = 0, day = 0;
  transfer_integer(&month, 4);
  transfer_integer(&day, 4);
  Observation fix[4]{};
  // Each round follows the order of the group's descriptors A1, F3.1, F4.1, I3, I4. The blanks
  // between them need no call.
  for (Observation &o : fix) {
    transfer_character(&o.stage_flag, 1);
    transfer_real(&o.latitude, 4);
    transfer_real(&o.longitude, 4);
    transfer_integer(&o.wind, 4);
    transfer_integer(&o.pressure, 4);
  }
  EXPECT_EQ(g.reversion_flag, 1);  // the restart was begun but no record was started
  st_read_done();
  ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  EXPECT_EQ(month, 8);
  EXPECT_EQ(day, 14);
  EXPECT_EQ(fix[2].stage_flag, 'S');
  // The card holds no decimal points. The third fix reads "S1351002  50  998": F3.1 takes 135 as
  // 13.5, and F4.1 takes 1002 as 100.2.
  EXPECT_EQ(fix[2].latitude, 13.5f);
  EXPECT_EQ(fix[2].longitude, 100.2f);
  EXPECT_EQ(fix[2].pressure, 998);
  EXPECT_EQ(fix[3].stage_flag, '*');

  ioparm = st_parameter{};
  ioparm.unit = 3;
  ioparm.format = trailer_card_format.data();
  ioparm.format_len = trailer_card_format.size();
  // The second read has to find the card right behind the first. Had the restart in the daily
  // format already moved on to a new record, ZZ would have been passed over.
  st_read();
  char trailer[2] = {};
  transfer_character(trailer, 2);
  st_read_done();
  EXPECT_EQ(std::string(trailer, 2), "ZZ");
}

// A type mismatch is a format failure placed at the descriptor.
class TypeMismatch : public LayerTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LayerTest::SetUp();
  }
};

// Two integers go through their I4 before the third meets F5.1. The message counts items from 1,
// while caret 7 is the offset of the f in the format.
TEST_F(TypeMismatch, IntegerForAnFDescriptor) {
  const std::string expected =
      fw::format_report(43, "Expected REAL for item 3 in formatted transfer, got INTEGER", "(i4,i4,f5.1)", 7);
  EXPECT_EXIT(
      {
        statement_at(43);
        fw::write_formatted("(i4,i4,f5.1)", {fw::integer(1), fw::integer(2), fw::integer(3)});
      },
      ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

TEST_F(TypeMismatch, IntegerForTheRowLatitudeFarIntoTheFormat) {
  // The row format has a run of 22 blanks before this i4, and the excerpt keeps them. The caret
  // follows from its parts: 10 characters, 22 blanks and the 7 of "i4,','," put the f of f5.1 at
  // column 39.
  const std::string excerpt = "',i2),','," + std::string(22, ' ') + "i4,',',f5.1,',',f6.1,',',i3,',',i4,',\"',a1,'\"')";
  const std::string expected =
      fw::format_report(43, "Expected REAL for item 8 in formatted transfer, got INTEGER", excerpt, 39);
  std::vector<fw::Item> items = worked_example_row();
  // Index 7 is item 8 in the message, an integer where F5.1 wants a real.
  items[7] = fw::integer(12);
  EXPECT_EXIT(
      {
        statement_at(43);
        fw::write_formatted(row_format.view(), items);
      },
      ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

TEST_F(TypeMismatch, CharacterForAnIDescriptor) {
  const std::string expected =
      fw::format_report(0, "Expected INTEGER for item 1 in formatted transfer, got CHARACTER", "(i4)", 1);
  EXPECT_EXIT(fw::write_formatted("(i4)", {fw::text("ab")}), ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

// ---------------------------------------------------------------------------
// Kept formats: a text parsed before is walked again from its kept tree

// The descriptions of every node a walk hands out, up to its end or a restart's colon.
std::string whole_walk() {
  std::string out;
  // A walk that does not end within 200 steps gets " ..." at its end, so a runaway walk shows as
  // such in the comparison.
  for (int guard = 0; guard < 200; ++guard) {
    const fnode *f = next_format();
    if (f == nullptr) return out;
    out += (out.empty() ? "" : ", ") + describe(f);
    if (f->format == FMT_COLON) return out;
  }
  return out + " ...";
}

// Every node of a tree with no walk under way: count 0 and no current child.
bool walk_state_clear(const fnode *list) {
  for (const fnode *f = list; f != nullptr; f = f->next) {
    if (f->count != 0 || f->current != nullptr) return false;
    if (f->format == FMT_LPAREN && !walk_state_clear(f->u.child)) return false;
  }
  return true;
}

TEST_F(FormatTest, AKeptTreeIsTheFreshParseWithAFreshWalk) {
  const std::string nodes = parse(row_format.view(), WRITING);
  const fnode *root = statement_root;
  const int avail = fnode_store.avail;
  const std::string fresh_walk = whole_walk();

  // A walk left in the middle, with a node pushed back and the restart flag up.
  parse(row_format.view(), WRITING);
  for (int i = 0; i < 5; ++i) next_format();
  // The node pushed back is the sixth, the L2 behind A10. If a new statement did not forget it,
  // its walk would begin with this L2 instead of the first I4.
  unget_format(next_format());
  g.reversion_flag = 1;

  EXPECT_EQ(parse(row_format.view(), WRITING), nodes);
  // The same root address together with the unchanged avail shows that the kept tree was taken
  // again, not an equal copy.
  EXPECT_EQ(statement_root, root);
  EXPECT_EQ(fnode_store.avail, avail);  // no node taken for the second parse
  EXPECT_EQ(g.reversion_flag, 0);
  EXPECT_TRUE(walk_state_clear(statement_root));
  EXPECT_EQ(whole_walk(), fresh_walk);
}

TEST_F(FormatTest, ATreeWalkedNodeByNodeStartsAfreshToo) {
  // A walk too long to record keeps its tree but walks it node by node.
  static const char text[] = "(2000(i1),'x')";
  parse(text, WRITING);
  // Seven steps stop inside the group with most of its repeats still to come.
  for (int i = 0; i < 7; ++i) next_format();
  parse(text, WRITING);
  // The tree has to be checked directly. Every repeat hands out the same I1, so the next node
  // alone would not reveal a leftover count.
  EXPECT_TRUE(walk_state_clear(statement_root));
  EXPECT_EQ(describe(next_format()), "I1");
}

TEST_F(LayerTest, TheSameStatementTwiceWritesTheSameRecord) {
  fw::write_formatted(row_format.view(), worked_example_row());
  const int avail = fnode_store.avail;
  fw::write_formatted(row_format.view(), worked_example_row());
  const std::string row = "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n";
  EXPECT_EQ(output(), row + row);
  // The second statement must take no further nodes from the store.
  EXPECT_EQ(fnode_store.avail, avail);
}

// The first two statements keep their formats, and the last two walk the kept trees in turn, so
// state shared between the trees would show in the later lines. A single character under a2 is
// right-justified, hence " c".
TEST_F(LayerTest, AnotherFormatBetweenLeavesBothAsTheyWere) {
  using namespace fw;
  write_formatted("(i3,'|',a2)", {integer(7), text("ab")});
  write_formatted(header_format.view(), {});
  write_formatted("(i3,'|',a2)", {integer(-8), text("c")});
  write_formatted(header_format.view(), {});
  // The offset 2 drops the parenthesis and the opening quote, leaving the 70 characters of the
  // literal.
  const std::string header = std::string(header_format.view().substr(2, 70)) + "\n";
  EXPECT_EQ(output(), "  7|ab\n" + header + " -8| c\n" + header);
}

TEST_F(LayerTest, AStatementThatStoppedEarlyLeavesAFullWalkAfterIt) {
  // The row fails at its latitude (an integer for F5.1) and takes its branch.
  std::vector<fw::Item> items = worked_example_row();
  items[7] = fw::integer(12);
  // With the branch set, the failure at the latitude returns to the test. The first row breaks off
  // after the comma behind the seventh item, and because a failed statement ends no record, the
  // second row follows on the same line.
  ioparm.err = 1;
  fw::write_formatted(row_format.view(), items);
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  fw::write_formatted(row_format.view(), worked_example_row());
  EXPECT_EQ(output(),
            "1990,07,\"EXAMPLE   \",1990, 8,14,   0,"
            "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n");
}

// The text alone does not identify a kept tree; the mode belongs to it as well. If the read took
// the tree kept by the write, the zero width would go unnoticed.
TEST_F(LayerTest, AReadAndAWriteOfTheSameTextAreKeptApart) {
  // A zero width passes in a write, and the read of the same text must still refuse it.
  static const char text[] = "(i0)";
  fw::write_formatted(text, {fw::integer(42)});
  open_input("42\n");
  ioparm = st_parameter{};
  ioparm.unit = 3;
  ioparm.err = 1;
  ioparm.format = text;
  ioparm.format_len = sizeof text - 1;
  st_read();
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
  EXPECT_EQ(output(), "42\n");
}

TEST_F(LayerTest, ATextThatDoesNotFitTheTableIsParsedForItsStatementAlone) {
  fw::write_formatted(row_format.view(), worked_example_row());
  // The nodes the row format holds from now on. The long format may use the rest of the table for
  // its own statement, but the count must be back at this number afterwards.
  const int kept = fnode_store.avail;
  const std::string text = "(" + repeat("x,", 250) + "i3)";
  fw::write_formatted(text, {fw::integer(42)});
  EXPECT_EQ(fnode_store.extra, nullptr);
  EXPECT_EQ(fnode_store.avail, kept);
  // The row is written once more to show that the long format did not overwrite the kept tree's
  // nodes.
  fw::write_formatted(row_format.view(), worked_example_row());
  const std::string row = "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n";
  EXPECT_EQ(output(), row + std::string(250, ' ') + " 42\n" + row);
}

// Every format error, in a statement after a kept format of another text: the same report.
class FormatFailureAfterAKeptFormat : public FormatFailure {};

// The expected report is the same as without the earlier statement, so neither the kept format nor
// its finished walk may leak into the message, the excerpt or the caret. The row itself goes to
// the output, which the matcher does not look at.
TEST_P(FormatFailureAfterAKeptFormat, EndsTheRunWithTheExactReport) {
  const ErrorCase &c = GetParam();
  const std::string expected = prepare(c);
  EXPECT_EXIT(
      {
        ioparm = st_parameter{};
        fw::write_formatted(row_format.view(), worked_example_row());
        begin_statement(c);
      },
      ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatFailureAfterAKeptFormat, ::testing::ValuesIn(error_cases()),
                         [](const auto &info) {
                           return case_name::words(info.param.message) + "_" + std::to_string(info.index);
                         });

// The first statement keeps the format and the second fails while walking it again, so a kept walk
// must still know where each descriptor stands in the text. The position is set after the first
// statement because a statement's end clears file and line.
TEST_F(TypeMismatch, TheSameReportFromAKeptFormat) {
  const std::string excerpt = "',i2),','," + std::string(22, ' ') + "i4,',',f5.1,',',f6.1,',',i3,',',i4,',\"',a1,'\"')";
  const std::string expected =
      fw::format_report(43, "Expected REAL for item 8 in formatted transfer, got INTEGER", excerpt, 39);
  std::vector<fw::Item> items = worked_example_row();
  items[7] = fw::integer(12);
  EXPECT_EXIT(
      {
        fw::write_formatted(row_format.view(), worked_example_row());
        statement_at(43);
        fw::write_formatted(row_format.view(), items);
      },
      ::testing::ExitedWithCode(2), ::testing::Eq(expected));
}

// A write statement walked from its kept format's recorded walk, and the same statement
// with its format parsed for it alone and walked node by node: the same record.
struct WalkCase {
  // Used as the test name as it stands, so it must be unique and made of letters and digits.
  const char *name;
  std::string format;
  std::vector<fw::Item> items;
  friend std::ostream &operator<<(std::ostream &os, const WalkCase &c) { return os << c.name; }
};

std::vector<WalkCase> walk_cases() {
  using namespace fw;
  std::vector<fw::Item> short_row = worked_example_row();
  short_row.pop_back();
  // The thirteenth item finds the format used up and goes under the I2 of the repeated group, the
  // only group in the row format.
  std::vector<fw::Item> long_row = worked_example_row();
  long_row.push_back(integer(9));
  // These values are ones where a width is exceeded, rounding adds a digit or an item is empty.
  // The two ways of walking could differ there while agreeing on ordinary rows.
  std::vector<fw::Item> wide_values = worked_example_row();
  wide_values[1] = integer(-3);      // I2.2 overflows
  wide_values[4] = integer(123);     // I2 overflows
  wide_values[7] = real(-1234.56f);  // F5.1 overflows
  wide_values[8] = real(-99.96f);    // F6.1 rounds to -100.0
  wide_values[9] = integer(-5);
  wide_values[11] = text("");  // A1 of an empty item
  return {
      {"Row", std::string(row_format.view()), worked_example_row()},
      {"RowShort", std::string(row_format.view()), short_row},
      {"RowLong", std::string(row_format.view()), long_row},  // restarts on a new record
      {"RowWideValues", std::string(row_format.view()), wide_values},
      {"GroupRestart", "(i2,2(',',i1))", {integer(1), integer(2), integer(3), integer(4), integer(5)}},
      {"LiteralsAround", "('<',i1,'>')", {integer(5)}},
      {"BlanksAndGlue", "(x,i2,x,'a',2x,a3)", {integer(9), text("xyz")}},
      {"Colon", "(i4,:,'x',i2)", {integer(1)}},
      {"Nested", "(2(i1,2(x,a1)))", {integer(1), text("a"), text("b"), integer(2), text("c"), text("d")}},
      {"ItemLength", "(a,'|',a)", {text("abc"), text("")}},
      {"Reals", "(f5.1,f6.1,f8.3,f3.1)", {real(0.05f), real(-0.04f), real(3.14159f), real(12.25f)}},
      {"LeadingZeros", "(i2.2,i4.3,i5.5)", {integer(7), integer(12), integer(-42)}},
      {"NoDataDescriptor", "('ab',x,'c''d')", {}},
  };
}

class WalkedBothWays : public LayerTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  std::string run(const WalkCase &c) {
    // The output grows over all runs of a test, so only the part behind the earlier length belongs
    // to this one.
    const std::size_t before = output().size();
    fw::write_formatted(c.format, c.items);
    return output().substr(before);
  }
};

TEST_P(WalkedBothWays, WritesTheSameRecord) {
  const WalkCase &c = GetParam();
  // Starts from an empty store, so the first run has to parse the format itself.
  free_fnodes();
  const std::string recorded = run(c);  // the first statement keeps the format
  const std::string again = run(c);     // the second walks it from the record
  // With no room left to keep a format, the third run parses its own and walks it node by node.
  // This must come after the first two runs, which need the kept one.
  fill_kept_formats();
  const std::string node_by_node = run(c);
  // These comparisons prove agreement only. Whether the text itself is right is checked elsewhere
  // for some formats, such as the full row.
  EXPECT_EQ(again, recorded);
  EXPECT_EQ(node_by_node, recorded);
}

INSTANTIATE_TEST_SUITE_P(Formats, WalkedBothWays, ::testing::ValuesIn(walk_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
