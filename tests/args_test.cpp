// The command line as the converter sees it: the argument count and blank-padded fields.
#include <gtest/gtest.h>

#include <string>

#include "intrinsics/args.h"
#include "runtime/main.h"

namespace {

// Each test hands the shared argv to set_args before it asks iargc for the count or getarg for a
// field.
char program[] = "trakcsv";
char short_arg[] = "tracks.txt";
char long_arg[] = "0123456789abcdefghij";
char *argv[] = {program, short_arg, long_arg, nullptr};

TEST(Args, CountsTheArgumentsAfterTheProgramsName) {
  // The array stays the same while argc alone changes, so an argc of 1 must give 0 although two
  // more entries follow.
  for (int argc : {1, 2, 3}) {
    set_args(argc, argv);
    EXPECT_EQ(iargc(), argc - 1);
  }
}

struct GetargCase {
  int n;
  int length;
  std::string expected;
};

TEST(Args, FillsTheFieldCutOrPaddedWithBlanks) {
  set_args(3, argv);
  const GetargCase cases[] = {
      {1, 14, "tracks.txt    "}, {1, 10, "tracks.txt"}, {2, 8, "01234567"},
      {0, 9, "trakcsv  "},       {3, 5, "     "},  // beyond the last argument
      {-1, 5, "     "},                            // before the first
  };
  for (const GetargCase &c : cases) {
    // Filled with 'x' first, so that a column getarg leaves unwritten fails the comparison instead
    // of passing for a blank.
    std::string field(static_cast<std::size_t>(c.length), 'x');
    getarg(c.n, field.data(), c.length);
    EXPECT_EQ(field, c.expected) << "argument " << c.n << " into " << c.length;
  }
}

TEST(Args, AFieldOfNoLengthIsLeftAlone) {
  set_args(3, argv);
  char field[2] = {'x', 'y'};
  getarg(1, field, 0);
  // A null field must be left alone even with a length of 5.
  getarg(1, nullptr, 5);
  EXPECT_EQ(field[0], 'x');
}

}  // namespace
