// The build the end-to-end cases run against. By default the trakcsv built beside
// them; the environment may name another binary, a runner to start it through, and
// its kind of host, so that one table of cases serves the Windows build under Wine:
//   TRAKCSV_E2E_BINARY  the program under test
//   TRAKCSV_E2E_RUNNER  a program that starts it (its path, then the program's path
//                       and arguments follow), for example a script around wine64
//   TRAKCSV_E2E_HOST    "windows": lines reach the user as CR LF, and the start-up
//                       expands wildcard patterns
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct Target {
  std::string binary;
  std::string runner;  // empty: the binary is started directly
  bool windows = false;
};

inline const Target& target() {
  static const Target chosen = [] {
    auto variable = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value != nullptr ? value : "");
    };
    Target t;
    t.binary = variable("TRAKCSV_E2E_BINARY");
    if (t.binary.empty()) t.binary = TRAKCSV_BINARY;
    t.runner = variable("TRAKCSV_E2E_RUNNER");
    t.windows = variable("TRAKCSV_E2E_HOST") == "windows";
    return t;
  }();
  return chosen;
}

// The command line that runs `binary` (the target's own by default) with `args`.
inline std::vector<std::string> command(const std::vector<std::string>& args, const std::string& binary = {}) {
  std::vector<std::string> argv;
  if (!target().runner.empty()) argv.push_back(target().runner);
  argv.push_back(binary.empty() ? target().binary : binary);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

inline std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the user receives of text the layer writes with line feeds: on Windows every
// line feed arrives as CR LF.
inline std::string as_received(std::string_view text) { return target().windows ? with_crlf(text) : std::string(text); }

}  // namespace e2e

// Cases that need what only one kind of host has end with their reason there.
#define E2E_POSIX_ONLY(reason)  \
  if (!e2e::target().windows) { \
  } else                        \
    GTEST_SKIP() << "POSIX only: " << (reason)
#define E2E_WINDOWS_ONLY(reason) \
  if (e2e::target().windows) {   \
  } else                         \
    GTEST_SKIP() << "Windows only: " << (reason)
