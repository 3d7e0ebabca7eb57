// Failure reports and the end of the process: generate_error decides between the
// statement's branch and the fatal report, which goes unbuffered to the error stream.
#include "runtime/error.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "io/unix.h"

namespace {

// Set by the first fatal report; a second one ends the run at once.
bool once_only;

// Writes one piece of a report line through the report stream.
void report_piece(const char *text, std::size_t n) { write_to_stream(init_error_stream(), text, n); }

// Appends text to a report being built, as far as it has room.
struct report_builder {
  char *out;
  std::size_t room;
  std::size_t length = 0;

  void add(const char *text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text)
      if (length + 1 < room) out[length++] = *text;
  }
  void add(int number) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;
    *end = '\0';
    add(digits);
  }
};

// The file a report's locus line names; none when the locus is not shown.
const char *locus_file() { return options.locus ? filename : nullptr; }

taken_failure taken;

[[noreturn]] void fatal(int status, report_kind kind, const char *message, const char *host_text = nullptr) {
  // A report begun while another is under way (during the end-of-run processing)
  // ends the process at once: running that processing again could not end well.
  if (once_only) host_exit_now(4);
  once_only = true;
  // Built in static storage and written whole: a report must not allocate.
  static char report[1024];
  report_piece(report, report_text(report, sizeof report, locus_file(), line, kind, message, host_text));
  sys_exit(status);
}

}  // namespace

bool fatal_report_begun() { return once_only; }

void write_to_stream(stream *s, const char *text, std::size_t n) {
  while (n > 0) {
    const int chunk = n > static_cast<std::size_t>(BUFFER_SIZE) ? BUFFER_SIZE : static_cast<int>(n);
    char *room = alloc_room(s, chunk);
    if (room == nullptr) return;  // the flush failed; the stream's owner reports it, if anyone
    std::memcpy(room, text, static_cast<std::size_t>(chunk));
    text += chunk;
    n -= static_cast<std::size_t>(chunk);
  }
  end_burst(s);
}

const taken_failure &last_taken_failure() { return taken; }

std::size_t report_text(char *out, std::size_t room, const char *file, int line, report_kind kind, const char *message,
                        const char *host_text) {
  report_builder text{out, room};
  if (file != nullptr) {
    text.add("At line ");
    text.add(line);
    text.add(" of file ");
    text.add(file);
    text.add("\n");
  }
  switch (kind) {
    case RUNTIME_REPORT: text.add("Kelmari runtime error: "); break;
    case OS_REPORT:
      text.add("Operating system error: ");
      text.add(host_text);
      text.add("\n");
      break;
    case INTERNAL_REPORT: text.add("Internal Error: "); break;
  }
  text.add(message);
  text.add("\n");
  if (room > 0) out[text.length] = '\0';
  return text.length;
}

const char *translate_error(int code) {
  switch (code) {
    case ERROR_EOR: return "End of record";
    case ERROR_END: return "End of file";
    case ERROR_OK: return "Successful return";
    case ERROR_OS: return "Operating system error";
    case ERROR_OPTION_CONFLICT: return "Conflicting statement options";
    case ERROR_BAD_OPTION: return "Bad statement option";
    case ERROR_MISSING_OPTION: return "Missing statement option";
    case ERROR_ALREADY_OPEN: return "File already opened in another unit";
    case ERROR_BAD_UNIT: return "Unattached unit";
    case ERROR_FORMAT: return "FORMAT error";
    case ERROR_BAD_ACTION: return "Incorrect ACTION specified";
    case ERROR_ENDFILE: return "Read past ENDFILE record";
    case ERROR_BAD_US: return "Corrupt unformatted sequential file";
    case ERROR_READ_VALUE: return "Bad value during read";
    case ERROR_READ_OVERFLOW: return "Numeric overflow on read";
    default: return "Unknown error code";
  }
}

void generate_error(error_codes family, const char *message) {
  // The host's text is taken before anything else can disturb errno.
  if (message == nullptr && family == ERROR_OS) message = get_oserror();

  if (ioparm.iostat != nullptr) *ioparm.iostat = family;

  int branch;
  switch (family) {
    case ERROR_EOR:
      ioparm.library_return = LIBRARY_EOR;
      branch = ioparm.eor;
      break;
    case ERROR_END:
      ioparm.library_return = LIBRARY_END;
      branch = ioparm.end;
      break;
    default:
      ioparm.library_return = LIBRARY_ERROR;
      branch = ioparm.err;
      break;
  }
  if (message == nullptr) message = translate_error(family);
  if (branch || ioparm.iostat != nullptr) {
    taken.family = family;
    taken.item = g.item_count;
    taken.file = locus_file();
    taken.line = line;
    std::strncpy(taken.message, message, sizeof taken.message - 1);
    return;
  }

  runtime_error(message);
}

void runtime_error(const char *message) { fatal(2, RUNTIME_REPORT, message); }

void os_error(const char *message) { fatal(1, OS_REPORT, message, get_oserror()); }

void internal_error(const char *message) { fatal(3, INTERNAL_REPORT, message); }

void st_printf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const char *p = format;
  while (*p != '\0') {
    const char *start = p;
    while (*p != '\0' && *p != '%') ++p;
    if (p > start) report_piece(start, static_cast<std::size_t>(p - start));
    if (*p == '\0') break;
    ++p;  // past '%'
    if (*p == 'd') {
      // The number's text is built in static storage: a report must not allocate.
      static char number[16];
      // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start began it; a false positive
      auto [end, ec] = std::to_chars(number, number + sizeof number, va_arg(ap, int));
      (void)ec;
      report_piece(number, static_cast<std::size_t>(end - number));
      ++p;
    } else if (*p == 's') {
      // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): as above
      const char *text = va_arg(ap, const char *);
      if (text != nullptr) report_piece(text, std::strlen(text));
      ++p;
    } else if (*p == '%') {
      report_piece("%", 1);
      ++p;
    }
  }
  va_end(ap);
}

const char *get_oserror() { return std::strerror(errno); }

void sys_exit(int code) { std::exit(code); }

void *get_mem(std::size_t n) {
  void *p = std::calloc(n == 0 ? 1 : n, 1);
  if (p == nullptr) os_error("Memory allocation failed");
  return p;
}

void free_mem(void *p) { std::free(p); }
