// The remedies as commands of a POSIX shell.
#include <cstdio>

#include "reading/host_remedies.h"

// kind.decompress must write to standard output: one form redirects it to track.txt, the other
// pipes it into the reader.
void compressed_remedy(char *out, std::size_t room, const packed_kind &kind, const track_reader &reader,
                       const char *file) {
  std::snprintf(out, room, "decompress it and give %s what it holds (%s %s > track.txt, or %s %s | %s %s)", reader.name,
                kind.decompress, file, kind.decompress, file, reader.name, reader.standard_input);
}

void utf16_remedy(char *out, std::size_t room, bool little, bool marked, const char *file) {
  // With a mark, iconv takes the byte order from it, so little counts only where there is none.
  std::snprintf(out, room, "convert it to ASCII or UTF-8 first (iconv -f %s -t UTF-8 %s > track.txt)",
                marked ? "UTF-16" : (little ? "UTF-16LE" : "UTF-16BE"), file);
}

void utf8_mark_remedy(char *out, std::size_t room, const char *file) {
  // The UTF-8 mark is three bytes long, so the copy starts at byte 4.
  std::snprintf(out, room, "save the file again as UTF-8 without the mark (tail -c +4 %s > track.txt)", file);
}

void cr_line_ends_remedy(char *out, std::size_t room, const char *file) {
  // The doubled backslashes leave the escapes for tr to interpret.
  std::snprintf(out, room, " (tr '\\r' '\\n' < %s > track.txt)", file);
}

void lines_before_remedy(char *out, std::size_t room, const track_reader &reader, const char *file, int first) {
  std::snprintf(out, room, "delete the line%s before line %d (tail -n +%d %s > track.txt, or tail -n +%d %s | %s %s)",
                first > 2 ? "s" : "", first, first, file, first, file, reader.name, reader.standard_input);
}
