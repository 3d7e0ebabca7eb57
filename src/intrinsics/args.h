// The command line as the converter sees it: an argument count and blank-padded fields.
#pragma once

int iargc();
// Fills field with argument n, cut or blank-padded to length; blank when out of range.
void getarg(int n, char *field, int length);
