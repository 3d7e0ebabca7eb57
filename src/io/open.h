// The OPEN statement: connects a unit to an existing file by name.
#pragma once

void st_open();
