// The checker's output, written through the descriptor stream of standard output: one
// diagnostic a line, the quoted report, and the summary.
#include "check/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by severity, so the order must follow that enum.
const char *const severity_names[] = {"error", "warning", "note"};

// Indexed by note_kind, in the enum's order. A kind added there without a name here leaves a null
// pointer, which summarize would hand to %s.
const char *const note_names[NOTE_KINDS] = {"pressure 0",
                                            "stage flag D",
                                            "longitude past 180",
                                            "one coordinate 0",
                                            "empty lines at the end",
                                            "wind -99",
                                            "pressure -999",
                                            "radii -999",
                                            "radius of maximum wind unknown",
                                            "longitude E",
                                            "name not right-aligned",
                                            "blank lines",
                                            "older release's status"};

// Builds the whole line in one static buffer, prefix first and message after it, and writes it in
// one call. A message too long for the buffer is cut, but the line still gets its line feed.
void print(const diagnostics &d, long long line, long long column, severity level, const char *format, va_list values) {
  static char text[8192];
  int n;
  // Without a line number the column is dropped as well, so the prefix is "FILE: error: "; with a
  // line but no column it is "FILE:12: error: ".
  if (line <= 0)
    n = std::snprintf(text, sizeof text, "%s: %s: ", d.file, severity_names[level]);
  else if (column <= 0)
    n = std::snprintf(text, sizeof text, "%s:%lld: %s: ", d.file, line, severity_names[level]);
  else
    n = std::snprintf(text, sizeof text, "%s:%lld:%lld: %s: ", d.file, line, column, severity_names[level]);
  if (n < 0) return;
  // The caller's va_start made values; the analyzer loses it across the call.
  if (static_cast<std::size_t>(n) < sizeof text - 1)
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    std::vsnprintf(text + n, sizeof text - 1 - static_cast<std::size_t>(n), format, values);
  std::size_t length = std::strlen(text);
  // Overwrites the terminating NUL, so from here the text is known by its length alone. The
  // message was given one byte less than the room left, which keeps this index inside the buffer.
  text[length++] = '\n';
  write_standard_output(text, length);
}

}  // namespace

void diagnose(diagnostics &d, long long line, long long column, severity level, const char *format, ...) {
  // Errors pass even while holding; a held warning reaches neither the warnings count nor the exit
  // status.
  if (d.holding && level != SEVERITY_ERROR) {
    ++d.held;
    return;
  }
  if (level == SEVERITY_ERROR)
    ++d.errors;
  else if (level == SEVERITY_WARNING)
    ++d.warnings;
  va_list values;
  va_start(values, format);
  print(d, line, column, level, format, values);
  va_end(values);
}

void note(diagnostics &d, note_kind kind, long long line, long long column, const char *format, ...) {
  if (d.holding) {
    ++d.held;
    return;
  }
  // Counted before the print_notes test, so the summary has the notes that were not printed.
  ++d.notes[kind];
  if (!d.print_notes) return;
  va_list values;
  va_start(values, format);
  print(d, line, column, SEVERITY_NOTE, format, values);
  va_end(values);
}

// Splits at line feeds: "a\nb\n" gives two indented lines and no empty third, an empty line inside
// the text gives four blanks, and an empty text writes nothing.
void quote_text(const char *text) {
  while (*text != '\0') {
    const char *end = std::strchr(text, '\n');
    const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
    write_standard_output("    ", 4);
    write_standard_output(text, n);
    write_standard_output("\n", 1);
    text += n + (end != nullptr ? 1 : 0);
  }
}

void summarize(const diagnostics &d, const char *verdict) {
  static char text[1024];
  long long notes = 0;
  for (const long long count : d.notes) notes += count;
  int n = std::snprintf(text, sizeof text, "%s: %s; %lld error%s, %lld warning%s, %lld note%s", d.file, verdict,
                        d.errors, plural(d.errors), d.warnings, plural(d.warnings), notes, plural(notes));
  // Also tells whether a kind was listed: it turns into ", " after the first one, and only then is
  // the bracket closed. Two notes of pressure 0 and one of flag D give " (pressure 0: 2, stage
  // flag D: 1)".
  const char *separator = " (";
  // snprintf returns the length it wanted, not what it wrote, so n can pass the buffer's size once
  // the text is cut; the test stops the loop before text + n points outside.
  for (int kind = 0; kind < NOTE_KINDS && n > 0 && static_cast<std::size_t>(n) < sizeof text; ++kind) {
    if (d.notes[kind] == 0) continue;
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s%s: %lld", separator, note_names[kind],
                       d.notes[kind]);
    separator = ", ";
  }
  if (n > 0 && static_cast<std::size_t>(n) < sizeof text && separator[0] == ',')
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ")");
  std::size_t length = std::strlen(text);
  // A full buffer gives up its last character to make room for the line feed.
  if (length >= sizeof text - 1) length = sizeof text - 2;
  text[length++] = '\n';
  write_standard_output(text, length);
}

// Notes and held diagnostics do not raise the status.
int check_status(const diagnostics &d) {
  if (d.errors > 0) return 2;
  return d.warnings > 0 ? 1 : 0;
}
