// How two runs of the twins are told apart: the first byte where two outputs part, with a
// little of each from a few bytes before it, so a report shows the difference itself; and
// the heart of a sanitizer's report, when a run ends with one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "e2e/runner.h"
#include "twin/script.h"

namespace twin {

// Empty when the two are the same. Built by appending: a literal in front of a temporary
// string makes GCC 12 warn of an overlap that cannot happen (-Wrestrict).
inline std::string first_difference(std::string_view what, std::string_view fast, std::string_view slow) {
  if (fast == slow) return {};
  std::size_t at = 0;
  while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
  const std::size_t from = at > 16 ? at - 16 : 0;
  std::string out(what);
  auto add_excerpt = [&](std::string_view text) {
    out += '"';
    out += escaped(text.substr(std::min(from, text.size()), 64));
    out += '"';
  };
  out += " differs at byte ";
  out += std::to_string(at);
  out += " (of ";
  out += std::to_string(fast.size());
  out += " and ";
  out += std::to_string(slow.size());
  out += "); from byte ";
  out += std::to_string(from);
  out += ": fast ";
  add_excerpt(fast);
  out += ", slow ";
  add_excerpt(slow);
  return out;
}

// The heart of a sanitizer's report in a run's error stream: its error line and the first
// frame of its stack, which name the fault and where it is. Empty when there is none.
inline std::string sanitizer_report(std::string_view err) {
  const std::size_t error = err.find("Sanitizer:");
  if (error == std::string_view::npos) return {};
  const std::size_t start = err.rfind('\n', error) + 1;  // npos + 1 is the text's start
  const std::size_t frame = err.find("#0 ", error);
  auto line_at = [err](std::size_t at) { return err.substr(at, err.find('\n', at) - at); };
  std::string out(line_at(start));
  if (frame != std::string_view::npos) {
    out += " | ";
    out += line_at(frame);
  }
  return out;
}

// Everything in which two runs part, a line each after a line break and an indent: the
// exit status, then (`extra` first, a difference of the caller's own) standard output,
// standard error and any sanitizer's report. Empty when they agree.
inline std::string outcome_difference(const e2e::Outcome &fast, const e2e::Outcome &slow, std::string_view extra = {}) {
  if (fast.timed_out || slow.timed_out) return "\n  a run did not finish in time";
  std::string out;
  auto add = [&out](std::string_view line) {
    if (line.empty()) return;
    out += "\n  ";
    out += line;
  };
  if (fast.status != slow.status) {
    std::string line = "exit status differs: fast ";
    line += std::to_string(fast.status);
    line += ", slow ";
    line += std::to_string(slow.status);
    add(line);
  }
  add(extra);
  add(first_difference("stdout", fast.out, slow.out));
  add(first_difference("stderr", fast.err, slow.err));
  for (const auto &[build, err] : {std::pair{"fast: ", &fast.err}, {"slow: ", &slow.err}}) {
    if (const std::string report = sanitizer_report(*err); !report.empty()) add(build + report);
  }
  return out;
}

}  // namespace twin
