// Failure reports, exit and memory of the record layer: how a failure inside a
// statement becomes a branch the caller takes or a fatal report on the error stream.
#pragma once

#include <cstddef>

#include "io/io.h"

// Raises a failure inside a statement; returns only when the statement takes it.
void generate_error(error_codes family, const char *message);
const char *translate_error(int code);

// The last failure that took its statement's branch, kept until the next one, so that a
// caller that asked for every branch can say what the fatal report would have been.
struct taken_failure {
  error_codes family;
  int item;          // the item of the statement being transferred; 0 before the first
  const char *file;  // the locus the report would show; none for no locus line
  int line;
  char message[256];  // the message the report would give (the family's text when none)
};
const taken_failure &last_taken_failure();

// The kinds of fatal report, by their second line.
enum report_kind { RUNTIME_REPORT, OS_REPORT, INTERNAL_REPORT };

// The text of a fatal report, as the error stream receives it: the locus line when a
// file is named, then the kind's line with the message (OS_REPORT: the host's text, then
// the message on a line of its own). At most room - 1 bytes and a terminating zero;
// answers the length of the text.
std::size_t report_text(char *out, std::size_t room, const char *file, int line, report_kind kind, const char *message,
                        const char *host_text = nullptr);

[[noreturn]] void runtime_error(const char *message);
[[noreturn]] void os_error(const char *message);
[[noreturn]] void internal_error(const char *message);
[[noreturn]] void sys_exit(int code);

// Writes a report line; knows %d (int) and %s (text) only.
void st_printf(const char *format, ...);
const char *get_oserror();

// True once a fatal report has begun: it chose the exit status.
bool fatal_report_begun();

// Writes bytes through a stream, a buffer's worth at a time, and ends the burst: a
// terminal's line or an unbuffered stream is flushed. It stops when room cannot be had.
void write_to_stream(stream *s, const char *text, std::size_t n);

// Zero-filled memory; exhaustion is fatal.
void *get_mem(std::size_t n);
void free_mem(void *p);
