// The OPEN statement: connects a unit to an existing file by name.
#pragma once

void st_open();
// The same for standard input, for a reader given "-" in place of a file name.
void st_open_standard_input();
