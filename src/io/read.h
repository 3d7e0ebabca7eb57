// Record input: taking the characters of one field from the file, and turning the
// fields of the X, I, F and A descriptors into values.
#pragma once

#include <cstdint>

#include "io/format.h"
#include "io/io.h"

// Set when a field ended at a line feed or at the end of the data.
extern int sf_seen_eor;

// Takes the next field of *length characters; *length becomes the number taken.
// Answers none after raising a failure.
char *read_block(int *length);
// Releases a field buffer wider than the fixed one.
void free_line_buffer();

void read_x(const fnode *f);
void read_decimal(const fnode *f, void *dest, int kind);
void read_f(const fnode *f, void *dest, int kind);
void read_a(const fnode *f, void *dest, int length);

void set_integer(void *dest, std::int64_t value, int kind);
// Decimal text to a real of that kind, through double precision.
void convert_real(void *dest, const char *text, int kind);

// Finishes an input record: skips the rest of the line unless it has been taken.
void next_record_r();
// Sets AT_ENDFILE when every byte of the unit's file has been consumed.
void test_endfile(unit_record *u);
