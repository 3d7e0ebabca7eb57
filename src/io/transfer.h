// Data transfer statements: the begin, item and end operations of READ and WRITE.
#pragma once

#include "io/io.h"

struct kept_format;

void st_read();
void st_read_done();
void st_write();
void st_write_done();

void transfer_integer(void *p, int kind);
void transfer_real(void *p, int kind);
void transfer_character(void *p, int length);

void data_transfer_init(int read_flag);
void finalize_transfer();

// Finds or parses the statement's format (ioparm.format) and begins a fresh walk of it;
// answers its kept format, or none for a format parsed for the statement alone or one
// that failed to parse.
const kept_format *begin_statement_format();
