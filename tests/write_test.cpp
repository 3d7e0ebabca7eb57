// Tests of field output: I, F and A editing into fixed-width fields, list-directed
// lines, the CSV table of the worked example, and the one line feed per record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "best/best.h"
#include "io/unit.h"
#include "io/write.h"
#include "support/case_name.h"
#include "support/fw_fixed_point_reference.h"
#include "support/fw_statements.h"
#include "support/layer_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Iw and Iw.m

struct IntegerCase {
  const char *format;
  std::int32_t value;
  const char *field;
  friend std::ostream &operator<<(std::ostream &os, const IntegerCase &c) { return os << c.format << " " << c.value; }
};

constexpr IntegerCase kIntegerCases[] = {
    {"(i2.2)", 0, "00"},
    {"(i2.2)", 7, "07"},
    {"(i2.2)", 99, "99"},
    {"(i2.2)", 123, "**"},
    {"(i2.2)", -5, "**"},
    {"(i2)", 0, " 0"},
    {"(i2)", 8, " 8"},
    {"(i2)", -5, "-5"},
    {"(i2)", 100, "**"},
    {"(i2)", -10, "**"},
    {"(i3)", 35, " 35"},
    {"(i3)", 999, "999"},
    {"(i3)", -99, "-99"},
    {"(i3)", -100, "***"},
    {"(i3)", 1000, "***"},
    {"(i4)", 0, "   0"},
    {"(i4)", 600, " 600"},
    {"(i4)", 1990, "1990"},
    {"(i4)", -999, "-999"},
    {"(i4)", 10000, "****"},
    {"(i4)", -1000, "****"},
    {"(i4)", 2147483647, "****"},
    {"(i4)", std::numeric_limits<std::int32_t>::min(), "****"},
    // Forms the converter does not use but the descriptor allows.
    {"(i0)", 42, "42"},
    {"(i0)", -7, "-7"},
    {"(i11)", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {"(i3.0)", 0, "   "},
};

class IntegerField : public LayerTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerField, IsEditedExactly) {
  fw::write_formatted(GetParam().format, {fw::integer(GetParam().value)});
  EXPECT_EQ(output(), std::string(GetParam().field) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Descriptors, IntegerField, ::testing::ValuesIn(kIntegerCases), [](const auto &info) {
  return case_name::descriptor(info.param.format) + "_" + case_name::spelled(std::to_string(info.param.value));
});

// ---------------------------------------------------------------------------
// Fw.d

struct RealCase {
  const char *format;
  float value;
  const char *field;
  friend std::ostream &operator<<(std::ostream &os, const RealCase &c) {
    return os << c.format << " " << c.value << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value)
              << std::dec << ")";
  }
};

constexpr float kInf = std::numeric_limits<float>::infinity();

const RealCase kRealCases[] = {
    {"(f5.1)", 28.3f, " 28.3"},
    {"(f5.1)", -9.9f, " -9.9"},
    {"(f5.1)", 0.5f, "  0.5"},
    {"(f5.1)", -0.5f, " -0.5"},
    {"(f5.1)", 0.0f, "  0.0"},
    {"(f5.1)", 0.04f, "  0.0"},
    {"(f5.1)", -0.04f, "  0.0"},
    {"(f5.1)", 0.05f, "  0.1"},
    {"(f5.1)", -0.05f, " -0.1"},
    {"(f5.1)", 0.95f, "  0.9"},
    {"(f5.1)", 0.96f, "  1.0"},
    {"(f5.1)", 9.96f, " 10.0"},
    {"(f5.1)", 12.25f, " 12.3"},
    {"(f5.1)", 99.95f, " 99.9"},
    {"(f5.1)", 999.9f, "999.9"},
    {"(f5.1)", 999.96f, "*****"},
    {"(f5.1)", -100.0f, "*****"},
    {"(f6.1)", -75.5f, " -75.5"},
    {"(f6.1)", -0.1f, "  -0.1"},
    {"(f6.1)", -100.0f, "-100.0"},
    {"(f6.1)", 9999.9f, "9999.9"},
    {"(f6.1)", -999.95f, "******"},
    {"(f5.1)", kInf, " +Inf"},
    {"(f6.1)", -kInf, "  -Inf"},
    {"(f5.1)", std::numeric_limits<float>::quiet_NaN(), "  NaN"},
    // The worked example's positions.
    {"(f5.1)", 12.3f, " 12.3"},
    {"(f6.1)", 45.6f, "  45.6"},
    {"(f6.1)", 100.2f, " 100.2"},
    // The smallest and the largest magnitudes.
    {"(f5.1)", std::numeric_limits<float>::denorm_min(), "  0.0"},
    {"(f6.1)", -std::numeric_limits<float>::max(), "******"},
};

class RealField : public LayerTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealField, IsEditedExactly) {
  fw::write_formatted(GetParam().format, {fw::real(GetParam().value)});
  EXPECT_EQ(output(), std::string(GetParam().field) + "\n");
}

// The reference of the property check must agree with the same table.
TEST_P(RealField, ReferenceAgrees) {
  const RealCase &c = GetParam();
  if (!std::isfinite(c.value)) GTEST_SKIP() << "the reference covers finite values only";
  const int width = c.format[2] - '0';
  EXPECT_EQ(fw::fixed_one_decimal(c.value, width), c.field);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, RealField, ::testing::ValuesIn(kRealCases), [](const auto &info) {
  std::ostringstream value;
  value << info.param.value;
  return case_name::descriptor(info.param.format) + "_" + case_name::spelled(value.str());
});

// A negative zero is not less than zero: it prints as zero, without a minus. Run in a
// child process because a failure here ends the run ("Internal Error: printf is
// broken", exit status 3) and would take every later test with it.
// Known failure: output_float prepends its own '+' and lets std::to_chars print the
// sign of -0.0 as well, so the point is not where the check expects it.
class NegativeZero : public LayerTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LayerTest::SetUp();
  }
};

TEST_F(NegativeZero, PrintsAsZeroWithoutSign) {
  EXPECT_EXIT(
      {
        fw::write_formatted("(f5.1,f6.1)", {fw::real(-0.0f), fw::real(-0.0f)});
        std::exit(output() == "  0.0   0.0\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), ::testing::_);
}

// ---------------------------------------------------------------------------
// F5.1 and F6.1 over many floats, against the exact-arithmetic reference

// A negative zero is left to NegativeZero above: it currently ends the run.
bool is_negative_zero(float v) { return v == 0.0f && std::signbit(v); }

class FixedPointProperty : public LayerTest {
 protected:
  void check(std::vector<float> values) {
    std::erase_if(values, is_negative_zero);
    static const char kFormat[] = "(f5.1,'|',f6.1)";
    for (float v : values) fw::write_formatted(kFormat, {fw::real(v), fw::real(v)});
    const std::string written = output();
    std::size_t at = 0;
    int mismatches = 0;
    for (float v : values) {
      const std::string expected = fw::fixed_one_decimal(v, 5) + "|" + fw::fixed_one_decimal(v, 6) + "\n";
      const std::string got = written.substr(at, expected.size());
      at += expected.size();
      if (got != expected && ++mismatches <= 20) {
        ADD_FAILURE() << "value " << std::hexfloat << v << std::defaultfloat << " (" << v << ", bits 0x" << std::hex
                      << std::bit_cast<std::uint32_t>(v) << std::dec << "): expected [" << expected << "] got [" << got
                      << "]";
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(at, written.size());
  }
};

std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST_F(FixedPointProperty, EveryFloatAroundTheRoundingAndOverflowEdges) {
  const float centres[] = {0.0f,   0.05f,  0.15f,  0.25f,   0.95f,   1.0f,     9.95f,
                           12.25f, 99.95f, 100.0f, 999.95f, 1000.0f, 9999.95f, 10000.0f};
  constexpr std::uint32_t kHalfWindow = 8192;
  std::vector<float> values;
  for (float centre : centres) {
    const std::uint32_t c = bits_of(centre);
    const std::uint32_t first = c < kHalfWindow ? 0 : c - kHalfWindow;
    for (std::uint32_t b = first; b < c + kHalfWindow; ++b) {
      values.push_back(std::bit_cast<float>(b));
      values.push_back(std::bit_cast<float>(b | 0x80000000u));
    }
  }
  check(values);
}

// Every tenth and every midpoint between two tenths (the rounding edges; x.25 and
// x.75 are exact ties that go up), each with its two neighbours.
TEST_F(FixedPointProperty, TenthsMidpointsAndTheirNeighbours) {
  std::vector<float> values;
  for (int k = -100000; k <= 100000; ++k) {
    const float v = static_cast<float>(k) / 20.0f;  // the float nearest to k/20
    values.push_back(std::nextafter(v, -kInf));
    values.push_back(v);
    values.push_back(std::nextafter(v, kInf));
  }
  check(values);
}

TEST_F(FixedPointProperty, PseudoRandomBitPatterns) {
  std::mt19937 generator(20240611u);
  std::vector<float> values;
  while (values.size() < 300000) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(generator()));
    if (std::isfinite(v) && std::fabs(v) < 1e5f) values.push_back(v);
  }
  check(values);
}

// ---------------------------------------------------------------------------
// The fast editing of the usual fields against the general editing

// Every width from 1 to 16 with one decimal: the exact arithmetic (edit_real,
// the converter's road) against the 25-digit decimal text (edit_f). The program
// bench/f_editing_proof runs the same comparison over every bit pattern for F5.1 and
// F6.1; this is a sample of it in every test run.
TEST(FastEditing, OneDecimalAgreesWithTheDecimalTextOnASample) {
  std::vector<std::uint32_t> patterns;
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 65521) patterns.push_back(static_cast<std::uint32_t>(b));
  for (const float v : {0.0f, 0.05f, 0.95f, 12.25f, 99.95f, 999.95f, 9999.95f, 1e-45f, 3.4e38f, 0.049999997f})
    for (const float s : {v, -v}) patterns.push_back(std::bit_cast<std::uint32_t>(s));
  int mismatches = 0;
  for (const std::uint32_t bits : patterns) {
    const float v = std::bit_cast<float>(bits);
    if (!std::isfinite(v)) continue;
    for (int w = 1; w <= 16; ++w) {
      char fast[16];
      char general[16];
      edit_real(fast, w, 1, &v, 4);
      edit_f(general, w, 1, static_cast<double>(v));
      if (std::string_view(fast, static_cast<std::size_t>(w)) !=
              std::string_view(general, static_cast<std::size_t>(w)) &&
          ++mismatches <= 10)
        ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << " F" << w << ".1: [" << std::string_view(fast, w)
                      << "] against [" << std::string_view(general, w) << "]";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The usual I field edited in registers against the general editing, over every small
// value, width and minimum digit count where either could be taken.
TEST(FastEditing, SmallIntegersAgreeWithTheGeneralEditing) {
  int mismatches = 0;
  for (std::int64_t v = -20; v <= 10050; ++v) {
    for (int w = 1; w <= 17; ++w) {
      for (int m = -1; m <= 5; ++m) {
        char fast[24];
        char general[24];
        if (!edit_small_i(fast, w, m, v)) continue;
        edit_i_general(general, w, m, v);
        if (std::string_view(fast, static_cast<std::size_t>(w)) !=
                std::string_view(general, static_cast<std::size_t>(w)) &&
            ++mismatches <= 10)
          ADD_FAILURE() << "I" << w << "." << m << " of " << v << ": [" << std::string_view(fast, w) << "] against ["
                        << std::string_view(general, w) << "]";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------
// Aw

struct CharacterCase {
  const char *format;
  std::string item;
  std::string field;
  friend std::ostream &operator<<(std::ostream &os, const CharacterCase &c) {
    return os << c.format << " [" << c.item << "]";
  }
};

const CharacterCase kCharacterCases[] = {
    {"(a10)", "EXAMPLE   ", "EXAMPLE   "},
    {"(a10)", "\"NA,ME'\"  ", "\"NA,ME'\"  "},
    {"(a10)", "          ", "          "},
    {"(a1)", "*", "*"},
    {"(a1)", "\"", "\""},
    {"(a1)", ",", ","},
    {"(a1)", " ", " "},
    // Widths other than the item's length: blanks in front, or the first characters.
    {"(a4)", "ab", "  ab"},
    {"(a2)", "abcd", "ab"},
    {"(a)", "xyz ", "xyz "},
};

class CharacterField : public LayerTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterField, IsCopiedUnchanged) {
  fw::write_formatted(GetParam().format, {fw::text(GetParam().item)});
  EXPECT_EQ(output(), GetParam().field + "\n");
}

INSTANTIATE_TEST_SUITE_P(Descriptors, CharacterField, ::testing::ValuesIn(kCharacterCases), [](const auto &info) {
  return case_name::descriptor(info.param.format) + "_" + case_name::spelled(info.param.item);
});

// ---------------------------------------------------------------------------
// List-directed lines

TEST_F(LayerTest, ListLineIsABlankThenTheItem) {
  const std::string item = "Usage: trakcsv file.....X";
  ASSERT_EQ(item.size(), 25u);
  fw::write_list({item});
  EXPECT_EQ(output(), " " + item + "\n");
}

TEST_F(LayerTest, AdjacentCharacterItemsAreJoined) {
  const std::string first = "Cannot open track file ";
  const std::string second = "/data/a name with trailing blanks                           ";
  ASSERT_EQ(first.size(), 23u);
  ASSERT_EQ(second.size(), 60u);
  fw::write_list({first, second});
  const std::string line = " " + first + second;
  ASSERT_EQ(line.size(), 84u);
  EXPECT_EQ(output(), line + "\n");
}

TEST_F(LayerTest, EmptyItemGivesALineOfOneBlank) {
  fw::write_list({""});
  EXPECT_EQ(output(), " \n");
}

// ---------------------------------------------------------------------------
// The CSV table

constexpr char kHeaderLine[] =
    "\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"";
static_assert(sizeof kHeaderLine - 1 == 70);

TEST_F(LayerTest, TableHeaderLine) {
  write_table_header();
  EXPECT_EQ(output(), std::string(kHeaderLine) + "\n");
}

TEST_F(LayerTest, WorkedExampleTable) {
  StormHeader header{8, 14, 1990, 1, 7, {'E', 'X', 'A', 'M', 'P', 'L', 'E', ' ', ' ', ' '}};
  auto table = std::make_unique<ObservationTable>();
  table->entry[0] = {1990, 8, 14, 0, 12.3f, 45.6f, 35, 1005, '*'};
  table->entry[1] = {1990, 8, 14, 600, 12.8f, 47.0f, 45, 0, '*'};
  table->entry[2] = {1990, 8, 14, 1200, 13.5f, 100.2f, 50, 998, 'S'};
  table->entry[3] = {1990, 8, 14, 1800, 0.0f, 0.0f, 0, 0, '*'};

  write_table_header();
  write_storm(header, *table, 4);
  EXPECT_EQ(output(), std::string(kHeaderLine) +
                          "\n"
                          "1990,07,\"EXAMPLE   \",1990, 8,14,   0, 12.3,  45.6, 35,1005,\"*\"\n"
                          "1990,07,\"EXAMPLE   \",1990, 8,14, 600, 12.8,  47.0, 45,   0,\"*\"\n"
                          "1990,07,\"EXAMPLE   \",1990, 8,14,1200, 13.5, 100.2, 50, 998,\"S\"\n"
                          " \n");
}

// ---------------------------------------------------------------------------
// Record end

TEST_F(LayerTest, EveryStatementEndsItsRecordWithOneLineFeed) {
  using namespace fw;
  struct Step {
    void (*run)();
    const char *adds;
  };
  const Step steps[] = {
      {[] { write_table_header(); },
       "\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"\n"},
      {[] {
         write_formatted("(i4,',',i2.2)", {integer(1990), integer(7)});
       },
       "1990,07\n"},
      {[] {
         write_list({"a", "b"});
       },
       " ab\n"},
      {[] { write_formatted("()", {}); }, "\n"},
      {[] { write_formatted("(a1,'\"')", {text("S")}); }, "S\"\n"},
      {[] { write_list({""}); }, " \n"},
  };
  std::string expected;
  file_offset records = find_unit(6)->last_record;
  for (const Step &step : steps) {
    step.run();
    expected += step.adds;
    ++records;
    EXPECT_EQ(output(), expected);
    EXPECT_EQ(find_unit(6)->last_record, records);
    EXPECT_EQ(find_unit(6)->current_record, 0);
  }
}

}  // namespace
