// Failure reports: the texts of the failure codes, the choice between a statement's
// branch and the fatal report, and the exit statuses of the rare kinds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/lock.h"
#include "runtime/error.h"
#include "runtime/main.h"
#include "support/layer_fixture.h"

namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

struct CodeText {
  int code;
  const char *text;
};

// ERROR_FIRST and ERROR_LAST expect the same fallback text as -4 and 99, numbers outside the
// table's named codes, so a lookup that ran off either end of its texts would show here.
constexpr CodeText code_texts[] = {
    {ERROR_FIRST, "Unknown error code"},
    {ERROR_EOR, "End of record"},
    {ERROR_END, "End of file"},
    {ERROR_OK, "Successful return"},
    {ERROR_OS, "Operating system error"},
    {ERROR_OPTION_CONFLICT, "Conflicting statement options"},
    {ERROR_BAD_OPTION, "Bad statement option"},
    {ERROR_MISSING_OPTION, "Missing statement option"},
    {ERROR_ALREADY_OPEN, "File already opened in another unit"},
    {ERROR_BAD_UNIT, "Unattached unit"},
    {ERROR_FORMAT, "FORMAT error"},
    {ERROR_BAD_ACTION, "Incorrect ACTION specified"},
    {ERROR_ENDFILE, "Read past ENDFILE record"},
    {ERROR_BAD_US, "Corrupt unformatted sequential file"},
    {ERROR_READ_VALUE, "Bad value during read"},
    {ERROR_READ_OVERFLOW, "Numeric overflow on read"},
    {ERROR_LAST, "Unknown error code"},
    {-4, "Unknown error code"},
    {99, "Unknown error code"},
};

TEST(TranslateError, GivesTheFixedTextOfEveryCode) {
  // Four rows share the fallback text, so the code is streamed to tell which row failed.
  for (const CodeText &c : code_texts) EXPECT_STREQ(translate_error(c.code), c.text) << "code " << c.code;
}

using Failures = LayerStateTest;

// The branch is a pointer to member, which lets one loop raise a different flag of ioparm for each
// row.
struct BranchCase {
  int st_parameter::*branch;
  error_codes family;
  library_return outcome;
};

TEST_F(Failures, ABranchForTheOutcomeTakesTheFailure) {
  const BranchCase cases[] = {
      {&st_parameter::end, ERROR_END, LIBRARY_END},
      {&st_parameter::eor, ERROR_EOR, LIBRARY_EOR},
      {&st_parameter::err, ERROR_READ_VALUE, LIBRARY_ERROR},
      {&st_parameter::err, ERROR_OS, LIBRARY_ERROR},
  };
  for (const BranchCase &c : cases) {
    // The block starts empty for each row. Otherwise the last row would pass on the LIBRARY_ERROR
    // left by the row before it, even if generate_error did nothing.
    ioparm = st_parameter{};
    ioparm.*c.branch = 1;
    generate_error(c.family, nullptr);
    EXPECT_EQ(ioparm.library_return, c.outcome) << "family " << c.family;
  }
}

TEST_F(Failures, AStatusVariableTakesEveryFailureAndReceivesTheCode) {
  int status = 0;
  // No branch flag is set here, so the status variable alone keeps the failure from ending the
  // run.
  ioparm.iostat = &status;
  generate_error(ERROR_READ_VALUE, "Bad value during integer read");
  EXPECT_EQ(status, ERROR_READ_VALUE);
  EXPECT_EQ(ioparm.library_return, LIBRARY_ERROR);
}

TEST_F(Failures, ABranchForOneOutcomeDoesNotCoverAnother) {
  filename = "best";
  line = 20;
  // Only the end branch is offered, while a bad value belongs to err. The failure is therefore
  // fatal, with the statement's position on the first line of the report.
  ioparm.end = 1;
  EXPECT_EXIT(generate_error(ERROR_READ_VALUE, "Bad value during integer read"), ExitedWithCode(2),
              Eq("At line 20 of file best\nKelmari runtime error: Bad value during integer read\n"));
}

TEST_F(Failures, WithoutAMessageTheReportUsesTheCodesText) {
  // No file or line is set, so the report begins without its "At line" line.
  EXPECT_EXIT(generate_error(ERROR_END, nullptr), ExitedWithCode(2), Eq("Kelmari runtime error: End of file\n"));
}

TEST_F(Failures, AnOperatingSystemFailureShowsTheHostsText) {
  const std::string expected = std::string("Kelmari runtime error: ") + std::strerror(ENOSPC) + "\n";
  // errno is set in the same expression as the call, so nothing can overwrite it in between. The
  // extra parentheses keep the comma from splitting the macro's arguments.
  EXPECT_EXIT((errno = ENOSPC, generate_error(ERROR_OS, nullptr)), ExitedWithCode(2), Eq(expected));
}

TEST_F(Failures, TheRareKindsEndWithTheirOwnStatus) {
  filename = "best";
  line = 7;
  EXPECT_EXIT(internal_error("Bad format node"), ExitedWithCode(3),
              Eq("At line 7 of file best\nInternal Error: Bad format node\n"));
  const std::string memory = std::string("At line 7 of file best\nOperating system error: ") + std::strerror(ENOMEM) +
                             "\nMemory allocation failed\n";
  EXPECT_EXIT((errno = ENOMEM, os_error("Memory allocation failed")), ExitedWithCode(1), Eq(memory));
}

TEST_F(Failures, ASecondReportEndsTheRunAtOnceWithStatusFour) {
  auto report_twice = [] {
    // The handler runs during the exit that the first report starts, so the second report arrives
    // while the first is still ending the run. Its text must not appear, and the status becomes 4
    // instead of 2.
    std::atexit([] { runtime_error("second"); });
    runtime_error("first");
  };
  EXPECT_EXIT(report_twice(), ExitedWithCode(4), Eq("Kelmari runtime error: first\n"));
}

TEST_F(Failures, AStatementInsideAnotherIsABrokenInvariant) {
  filename = "best";
  line = 26;
  library_start();
  EXPECT_EXIT(library_start(), ExitedWithCode(3),
              Eq("At line 26 of file best\nInternal Error: Recursive library calls not allowed\n"));
  // The fatal second start happened only in the child process. The parent is still inside its own
  // statement and has to end it.
  library_end();
}

TEST_F(Failures, TheStatementEndClearsEverythingButTheOutcome) {
  filename = "best";
  line = 20;
  library_start();
  ioparm.unit = 3;
  ioparm.end = 1;
  ioparm.format = "(a1)";
  ioparm.format_len = 4;
  generate_error(ERROR_END, nullptr);
  library_end();
  // The outcome must survive library_end, because the program picks its branch from it after the
  // statement.
  EXPECT_EQ(ioparm.library_return, LIBRARY_END);
  EXPECT_EQ(ioparm.unit, 0);
  EXPECT_EQ(ioparm.end, 0);
  EXPECT_EQ(ioparm.format, nullptr);
  EXPECT_EQ(filename, nullptr);
  EXPECT_EQ(line, 0);
  // A count left above 0 would make the next library_start report a recursive call.
  EXPECT_EQ(g.in_library, 0);
}

TEST_F(Failures, ReportLinesFormatNumbersAndTexts) {
  // The lowest int is written as a difference because 2147483648 does not fit an int. The argument
  // "50%d" must be copied as it stands, not read as a format of its own.
  EXPECT_EXIT((st_printf("%d|%d|%s|%s\n", -2147483647 - 1, 0, "50%d", ""), std::exit(0)), ExitedWithCode(0),
              Eq("-2147483648|0|50%d|\n"));
}

}  // namespace
