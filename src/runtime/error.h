// Failure reports, exit and memory of the record layer: how a failure inside a
// statement becomes a branch the caller takes or a fatal report on the error stream.
#pragma once

#include <cstddef>

#include "io/io.h"

// Raises a failure inside a statement; returns only when the statement takes it.
void generate_error(error_codes family, const char *message);
const char *translate_error(int code);

[[noreturn]] void runtime_error(const char *message);
[[noreturn]] void os_error(const char *message);
[[noreturn]] void internal_error(const char *message);
[[noreturn]] void sys_exit(int code);

void show_locus();
// Writes a report line; knows %d (int) and %s (text) only.
void st_printf(const char *format, ...);
const char *get_oserror();

// True once a fatal report has begun: it chose the exit status.
bool fatal_report_begun();

// Zero-filled memory; exhaustion is fatal.
void *get_mem(std::size_t n);
void free_mem(void *p);
