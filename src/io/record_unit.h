// A unit over one record held in memory. A formatted READ on it takes its fields from the
// bytes given as from a line of a file, with the line's end after them: a record already
// read from a file can be read again with other formats, its fields past the bytes blank,
// as a short line's are.
#pragma once

// Connects the unit (or connects it again) to a copy of the bytes, as one record; at most
// RECORD_UNIT_ROOM of them are kept.
inline constexpr int RECORD_UNIT_ROOM = 256;
void connect_record_unit(int unit_number, const char *bytes, int n);
