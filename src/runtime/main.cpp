// Start and end of the record layer: init before the converter's first statement,
// cleanup when the process exits, normally or after a fatal report.
#include "runtime/main.h"

#include <cfenv>

#include "io/io.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"

st_parameter ioparm;
global_t g;
options_t options;
int line;
const char *filename;

namespace {

int saved_argc;
char **saved_argv;

constexpr options_t fixed_options = {
    .stdin_unit = 5,
    .stdout_unit = 6,
    .stderr_unit = 0,
    .optional_plus = 0,
    .locus = 1,
    .separator_len = 1,
    .separator = " ",
    .use_stderr = 1,
    .all_unbuffered = 0,
    .default_recl = 1073741824,
};

}  // namespace

void set_args(int argc, char **argv) {
  saved_argc = argc;
  saved_argv = argv;
}

void get_args(int *argc, char ***argv) {
  *argc = saved_argc;
  *argv = saved_argv;
}

void init_options() { options = fixed_options; }

void init() {
  // No floating-point operation may stop the run; results round to nearest.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  occupy_standard_descriptors();
  init_options();
  init_units();
  g.max_offset = 2147483647;
}

void cleanup() {
  // Standard output goes first, while the error stream can still carry a report
  // of output that was lost at the last moment.
  if (close_stdout_unit() != 0 && !fatal_report_begun()) {
    static char report[512];
    report_text(report, sizeof report, nullptr, 0, RUNTIME_REPORT, get_oserror());
    st_printf("%s", report);
    close_units();
    host_exit_now(2);
  }
  close_units();
}
