// The table of connected units, keyed by unit number.
#pragma once

#include "io/io.h"

// The unit of the statement in progress.
extern unit_record *current_unit;

unit_record *find_unit(int unit_number);
// Makes a zero-filled unit record with that number and enters it in the table.
unit_record *insert_unit(int unit_number);

// Joins units 5, 6 and 0 to standard input, output and error.
void init_units();
// Closes one unit and takes it out of the table; nonzero when closing its stream failed.
int close_unit(unit_record *u);
// Closes the unit of standard output, if connected; nonzero when that failed.
int close_stdout_unit();
void close_units();
