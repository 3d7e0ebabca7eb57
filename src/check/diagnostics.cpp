// The checker's output, written through the descriptor stream of standard output: one
// diagnostic a line, the quoted report, and the summary.
#include "check/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "io/unit.h"
#include "runtime/error.h"

namespace {

// Hands a line to standard output's stream, which flushes a terminal at every line end; a
// failed flush is reported when the output ends.
void write_out(const char *text, std::size_t n) {
  if (unit_record *u = find_unit(options.stdout_unit); u != nullptr) write_to_stream(u->s, text, n);
}

const char *const severity_names[] = {"error", "warning", "note"};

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
                                            "name not right-aligned"};

void print(const diagnostics &d, long long line, long long column, severity level, const char *format, va_list values) {
  static char text[8192];
  int n;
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
  text[length++] = '\n';
  write_out(text, length);
}

}  // namespace

void diagnose(diagnostics &d, long long line, long long column, severity level, const char *format, ...) {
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
  ++d.notes[kind];
  if (!d.print_notes) return;
  va_list values;
  va_start(values, format);
  print(d, line, column, SEVERITY_NOTE, format, values);
  va_end(values);
}

void quote_text(const char *text) {
  while (*text != '\0') {
    const char *end = std::strchr(text, '\n');
    const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
    write_out("    ", 4);
    write_out(text, n);
    write_out("\n", 1);
    text += n + (end != nullptr ? 1 : 0);
  }
}

void quote_plain(const char *text) { write_out(text, std::strlen(text)); }

void summarize(const diagnostics &d, const char *verdict) {
  static char text[1024];
  long long notes = 0;
  for (const long long count : d.notes) notes += count;
  int n = std::snprintf(text, sizeof text, "%s: %s; %lld error%s, %lld warning%s, %lld note%s", d.file, verdict,
                        d.errors, plural(d.errors), d.warnings, plural(d.warnings), notes, plural(notes));
  const char *separator = " (";
  for (int kind = 0; kind < NOTE_KINDS && n > 0 && static_cast<std::size_t>(n) < sizeof text; ++kind) {
    if (d.notes[kind] == 0) continue;
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s%s: %lld", separator, note_names[kind],
                       d.notes[kind]);
    separator = ", ";
  }
  if (n > 0 && static_cast<std::size_t>(n) < sizeof text && separator[0] == ',')
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ")");
  std::size_t length = std::strlen(text);
  if (length >= sizeof text - 1) length = sizeof text - 2;
  text[length++] = '\n';
  write_out(text, length);
}

int check_status(const diagnostics &d) {
  if (d.errors > 0) return 2;
  return d.warnings > 0 ? 1 : 0;
}

void quote_bytes(const char *bytes, int n, char *out, std::size_t room) {
  std::size_t o = 0;
  auto put = [&](const char *piece) {
    for (; *piece != '\0'; ++piece)
      if (o + 1 < room) out[o++] = *piece;
  };
  put("\"");
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    char piece[8];
    if (c == '\t' || c == '\r' || c == 0)
      std::snprintf(piece, sizeof piece, "\\%c", c == '\t' ? 't' : c == '\r' ? 'r' : '0');
    else if (c == '"' || c == '\\')
      std::snprintf(piece, sizeof piece, "\\%c", c);
    else
      std::snprintf(piece, sizeof piece, c < 0x20 || c >= 0x7f ? "\\x%02X" : "%c", c);
    put(piece);
  }
  put("\"");
  if (room > 0) out[o] = '\0';
}

bool finish_output() { return close_stdout_unit() == 0; }
