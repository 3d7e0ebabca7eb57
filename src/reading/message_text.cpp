// A file's bytes made printable for a message.
#include "reading/message_text.h"

#include <cstdio>

// Turns file bytes and counts into message text in the caller's buffer, cutting whatever exceeds
// room.
void quote_bytes(const char *bytes, int n, char *out, std::size_t room) {
  std::size_t o = 0;
  // Drops what does not fit and keeps one byte for the terminator, so a long text loses its
  // closing quote.
  auto put = [&](const char *piece) {
    for (; *piece != '\0'; ++piece)
      if (o + 1 < room) out[o++] = *piece;
  };
  put("\"");
  for (int i = 0; i < n; ++i) {
    // Unsigned, so that byte E9 passes the 0x7f test and prints as \xE9 without sign extension.
    const auto c = static_cast<unsigned char>(bytes[i]);
    char piece[8];
    if (c == '\t' || c == '\r' || c == 0)
      std::snprintf(piece, sizeof piece, "\\%c", c == '\t' ? 't' : c == '\r' ? 'r' : '0');
    else if (c == '"' || c == '\\')
      std::snprintf(piece, sizeof piece, "\\%c", c);
    else
      std::snprintf(piece, sizeof piece, c < 0x20 || c >= 0x7f ? "\\x%02X" : "%c", c);
    put(piece);
  }
  put("\"");
  if (room > 0) out[o] = '\0';
}

// Takes the noun in the singular; a count of 0 gets the s too.
void tidy_stop_clause(long long written, const char *noun, char *out, std::size_t room) {
  std::snprintf(out, room, "trakcsv-tidy stops here, after %lld %s%s", written, noun, plural(written));
}
