// The command line as the converter sees it: arguments copied into fixed-length fields.
#include "intrinsics/args.h"

#include <cstring>

#include "runtime/main.h"

int iargc() {
  int argc;
  char **argv;
  get_args(&argc, &argv);
  return argc - 1;
}

void getarg(int n, char *field, int length) {
  if (field == nullptr || length <= 0) return;
  std::memset(field, ' ', static_cast<std::size_t>(length));
  int argc;
  char **argv;
  get_args(&argc, &argv);
  if (n < 0 || n >= argc) return;
  std::size_t arg_len = std::strlen(argv[n]);
  std::memcpy(field, argv[n], arg_len < static_cast<std::size_t>(length) ? arg_len : static_cast<std::size_t>(length));
}
