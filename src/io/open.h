// The OPEN statement: connects a unit to an existing file by name.
#pragma once

void st_open();
// The same for standard input, for a reader given "-" in place of a file name.
void st_open_standard_input();
// The same for a copy of a file made for a reader that reads it twice (fd_copy_to_scratch).
void st_open_copy(int copy);
