// Fixed-length character values: blank-padded on the right, never terminated.
#pragma once

// The length of a fixed-length value without its trailing blanks.
int fstrlen(const char *value, int length);
