// The process entry: the layer starts, the converter runs, the layer ends at exit.
#include <cstdlib>

#include "best/best.h"
#include "runtime/main.h"

#ifdef _WIN32
// Asks the Windows C runtime's start-up to expand wildcard patterns in the arguments, as
// no Windows command interpreter does: a pattern is replaced by the names it matches and
// stays as typed when it matches nothing.
extern "C" {
int _dowildcard = -1;
}
#endif

int main(int argc, char **argv) {
  init();
  std::atexit(cleanup);
  set_args(argc, argv);
  best();
  return 0;
}
