// What the converter prints in every run: the table's header line, the separator
// line, and the fatal report of a statement.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

inline const std::string kHeaderLine =
    "\"SYear\",\"Sn\",\"name\",\"Yr\",\"Mo\",\"Da\",\"hr\",\"lat\",\"lon\",\"Wmax\",\"pmin\",\"ET\"\n";
inline const std::string kSeparator = " \n";

inline std::string report(int line, std::string_view message) {
  return "At line " + std::to_string(line) + " of file best\nKelmari runtime error: " + std::string(message) + "\n";
}

}  // namespace e2e
