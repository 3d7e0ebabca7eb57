// The remedies as a Windows user takes them: 7-Zip or Explorer, Notepad, PowerShell.
#include <cstdio>

#include "reading/host_remedies.h"

namespace {

// Shared by both encoding remedies; the BOM choice is ruled out because it would put the mark at
// the start again.
constexpr const char resave[] =
    "open it in Notepad and save it again with Save As, choosing the encoding UTF-8 (not UTF-8 with BOM)";

}  // namespace

void compressed_remedy(char *out, std::size_t room, const packed_kind &kind, const track_reader &reader,
                       const char * /*file*/) {
  std::snprintf(out, room, "open it with %s and give %s the file it holds", kind.windows, reader.name);
}

void utf16_remedy(char *out, std::size_t room, bool /*little*/, bool /*marked*/, const char * /*file*/) {
  std::snprintf(out, room, "%s", resave);
}

void utf8_mark_remedy(char *out, std::size_t room, const char * /*file*/) { std::snprintf(out, room, "%s", resave); }

void cr_line_ends_remedy(char *out, std::size_t room, const char *file) {
  // -Raw takes the file as one string, so the CRs are still there to replace; -NoNewline keeps
  // Set-Content from adding a line end of its own. The leading comma lets the text continue a
  // sentence.
  std::snprintf(out, room,
                ", in PowerShell: (Get-Content -Raw %s) -replace \"`r\", \"`n\" | Set-Content -NoNewline track.txt",
                file);
}

void lines_before_remedy(char *out, std::size_t room, const track_reader & /*reader*/, const char * /*file*/,
                         int first) {
  // The plural starts at 3, since a first of 2 has a single line before it.
  std::snprintf(out, room, "open it in Notepad, delete the line%s before line %d and save it", first > 2 ? "s" : "",
                first);
}
