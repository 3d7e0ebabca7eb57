// The CSV table on standard output: its header line, one row per fix whose position is
// not zero, and a separator line after every storm.
#pragma once

#include "best/statement.h"
#include "best/storms.h"

extern const format_text<75> header_format;
extern const format_text<114> row_format;

// The header line of the table (the statement at line 16).
void write_table_header();
// The rows of a storm's fixes with a non-zero position, then its separator line.
void write_storm(StormHeader &header, ObservationTable &table, int fix_count);
// One row of the table (the statement at line 43).
void write_row(StormHeader &header, Observation &fix);
