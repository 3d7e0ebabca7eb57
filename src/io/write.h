// Field output: editing integers, reals and characters into fixed-width fields of
// the current record, literals, list-directed items, and the record end.
#pragma once

#include <cstdint>

#include "io/format.h"
#include "io/io.h"

enum sign_t { SIGN_NONE = 0, SIGN_MINUS = 1, SIGN_PLUS = 2 };

// Room for length bytes of the current record, in the stream's buffer; none after
// raising a failure.
char *write_block(int length);

void write_x(const fnode *f);
void write_constant_string(const fnode *f);
void write_i(const fnode *f, const void *source, int kind);
void write_f(const fnode *f, const void *source, int kind);
void write_a(const fnode *f, const void *source, int length);
void write_float(const fnode *f, const void *source, int kind);
void output_float(const fnode *f, double value);

void list_formatted_write(bt type, void *p, int size);
// The leading blank of a list-directed record; 1 when it got no room.
int write_char(char c);
void write_character(const char *source, int length);

sign_t calculate_sign(int negative_flag);
std::int64_t extract_int(const void *source, int kind);

// Opens a record on the current unit when none is open.
void pre_position();
// Ends an output record with its line feed.
void next_record_w(int done);
