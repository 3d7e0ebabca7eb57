// The one message that ends a run of trakcsv-tidy, where a file's line cannot be read.
#include "tidy/tidy_source.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "reading/message_text.h"
#include "runtime/error.h"

void say_error(const tidy_source &src, long long line, long long column, const char *format, ...) {
  if (src.quiet) return;
  static char text[2048];
  int n;
  if (line <= 0)
    n = std::snprintf(text, sizeof text, "%s: error: ", src.path);
  else if (column <= 0)
    n = std::snprintf(text, sizeof text, "%s:%lld: error: ", src.path, line);
  else
    n = std::snprintf(text, sizeof text, "%s:%lld:%lld: error: ", src.path, line, column);
  va_list values;
  va_start(values, format);
  // The analyzer loses the va_start just above on some of its paths.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof text)
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    std::vsnprintf(text + n, sizeof text - static_cast<std::size_t>(n), format, values);
  va_end(values);
  st_printf("%s\n", text);
}

void stop_clause(const tidy_source &src, bool checker_lists, char *out, std::size_t room) {
  const tidy_run &run = *src.run;
  const bool rows = run.output == OUTPUT_FIXES || run.output == OUTPUT_STORMS;
  tidy_stop_clause(run.written, rows ? "row" : "storm", out, room);
  if (!checker_lists) return;
  const std::size_t n = std::strlen(out);
  std::snprintf(out + n, room - n, "; trakcsv-check %s lists every finding in the file", src.path);
}
