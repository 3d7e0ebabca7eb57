// The track file opened once, by trakcsv's own open where the path fits its name field,
// and read by one walk: what a pipe or a FIFO hands over is read once, as the programs
// read it.
#include "check/track_check.h"

#include <algorithm>
#include <cstring>

#include "best/best.h"
#include "check/card_reader.h"
#include "check/hurdat2_reader.h"
#include "io/unit.h"
#include "io/unix.h"
#include "reading/layouts.h"
#include "reading/track_open.h"
#include "runtime/error.h"

namespace {

// The layout of the file open on the track unit, and its form, from its first block; a
// file that cannot be read yet is walked as cards, whose read then says why.
layout_probe open_layout() {
  const char *first;
  const int n = fd_look_ahead(find_unit(TRACK_UNIT)->s, &first);
  return probe_layout(first, std::max(n, 0));
}

}  // namespace

void check_track_file(diagnostics &d, const char *path) {
  // trakcsv's name field: the path's first bytes, blank-padded.
  static char name[TRACK_NAME_LENGTH + 1];
  const std::size_t length = std::strlen(path);
  std::memset(name, ' ', TRACK_NAME_LENGTH);
  std::memcpy(name, path, std::min<std::size_t>(length, TRACK_NAME_LENGTH));
  const bool standard_input = std::strcmp(path, "-") == 0;
  const bool shortened = length > TRACK_NAME_LENGTH && !standard_input;

  // A path that the name field holds whole is opened by trakcsv's own open; a longer one
  // whole, as trakcsv-tidy opens it.
  bool opened = standard_input || shortened ? open_track_path(path) : open_track_file(name);
  if (const layout_probe probe = opened ? open_layout() : layout_probe{};
      opened && probe.layout->layout == LAYOUT_HURDAT2) {
    check_hurdat2_file(d, probe);
    close_track_path();
    return;
  }
  if (shortened) {
    // trakcsv opens another file: the one its name field names.
    diagnose(d, 0, 0, SEVERITY_WARNING,
             "the path is %lld bytes long: trakcsv uses only its first %d bytes, \"%.*s\", and opens what they name",
             static_cast<long long>(length), TRACK_NAME_LENGTH, TRACK_NAME_LENGTH, path);
    if (opened) close_track_path();
    opened = open_track_file(name);
  }
  if (!opened) {
    diagnose(d, 0, 0, SEVERITY_ERROR,
             "cannot open the file: %s; trakcsv writes its line \" cannot open track file\" and the name on "
             "standard output, with status 0",
             last_taken_failure().message);
    summarize(d, "trakcsv cannot open it");
    return;
  }
  check_card_file(d);
  close_track_file();
}
