// Fixed-length character values: only blanks (code 32) at the end count as padding.
#include "runtime/string.h"

int fstrlen(const char *value, int length) {
  while (length > 0 && value[length - 1] == ' ') --length;
  return length;
}
