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

// A field wider than the fixed buffer gets a buffer of its own, held for one item.
extern char *line_buffer;
void release_line_buffer();
inline void free_line_buffer() {
  if (line_buffer != nullptr) release_line_buffer();
}

void read_x(const fnode *f);
void read_decimal(const fnode *f, void *dest, int kind);
void read_f(const fnode *f, void *dest, int kind);
void read_a(const fnode *f, void *dest, int length);

// The conversions of a field of w characters already taken: I, F with d decimals, A.
void convert_decimal(const char *p, int w, void *dest, int kind);
void convert_f(const char *p, int w, int d, void *dest, int kind);
void convert_a(const char *p, int w, void *dest, int length);

void set_integer(void *dest, std::int64_t value, int kind);
// Decimal text to a real of that kind, through double precision.
void convert_real(void *dest, const char *text, int kind);
// digits times ten to the power, when one multiplication or division of exact doubles
// gives it correctly rounded (at most 2^53, a power from -22 to 22); false otherwise.
bool exact_decimal(std::uint64_t digits, long long power, bool negative, double *value);
// A double to a real of that kind (4 or 8 bytes).
void store_real(void *dest, double value, int kind);

// Finishes an input record: skips the rest of the line unless it has been taken.
void next_record_r();
// Sets AT_ENDFILE when every byte of the unit's file has been consumed.
void test_endfile(unit_record *u);
