// The process entry: the layer starts, the converter runs, the layer ends at exit.
#include <cstdlib>

#include "best/best.h"
#include "runtime/main.h"

int main(int argc, char **argv) {
  init();
  std::atexit(cleanup);
  set_args(argc, argv);
  best();
  return 0;
}
