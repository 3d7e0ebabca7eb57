// Positions in the track file: line feeds counted once, forward, in the bytes the stream
// hands out; the current card's bytes kept across a refill of the stream's buffer.
#include "reading/positions.h"

#include <algorithm>
#include <cstring>

#include "io/unix.h"

namespace {

// Counts the line feeds of the bytes held at `bytes` (whose first is at offset `at`) from
// the scanned offset up to `to`.
void count_lines(track_positions &t, const char *bytes, int n, file_offset at, file_offset to) {
  // A byte handed out between two buffers (a lone CR held back at a block's end) is no
  // line feed: only buffered bytes need looking at.
  if (t.scanned < at) t.scanned = at;
  to = std::min(to, at + n);
  while (t.scanned < to) {
    const char *from = bytes + (t.scanned - at);
    const auto *lf = static_cast<const char *>(std::memchr(from, '\n', static_cast<std::size_t>(to - t.scanned)));
    if (lf == nullptr) {
      t.scanned = to;
      break;
    }
    t.scanned += lf - from + 1;
    ++t.line;
    t.line_start = t.scanned;
  }
}

void before_refill(refill_watch *watch, const char *bytes, int n, file_offset at) {
  auto &t = *reinterpret_cast<track_positions *>(watch);
  count_lines(t, bytes, n, at, at + n);
  // The card's first bytes, for its fields and for the report of its failure.
  if (t.card_start >= at && t.card_start < at + n) {
    t.carry_at = t.card_start;
    t.carry_n = static_cast<int>(std::min<file_offset>(at + n - t.card_start, sizeof t.carry));
    std::memcpy(t.carry, bytes + (t.card_start - at), static_cast<std::size_t>(t.carry_n));
  }
}

void count_to(track_positions &t, file_offset to) {
  int n;
  file_offset at;
  const char *bytes = fd_buffered(t.s, &n, &at);
  if (bytes != nullptr) count_lines(t, bytes, n, at, to);
}

}  // namespace

void follow_stream(track_positions &t, stream *s) {
  t = track_positions{};
  t.watch.before_refill = before_refill;
  t.s = s;
  t.line = 1;
  t.card_position = {1, 1};
  fd_watch_refills(s, &t.watch);
}

file_offset handed_out(track_positions &t) { return fd_handed_out(t.s); }

text_position begin_card(track_positions &t) {
  t.card_start = handed_out(t);
  count_to(t, t.card_start);
  t.card_line_start = t.line_start;
  t.card_position = {t.line, t.card_start - t.line_start + 1};
  t.carry_n = 0;
  return t.card_position;
}

text_position begin_line(track_positions &t, long long line) {
  t.card_start = handed_out(t);
  t.scanned = t.line_start = t.card_line_start = t.card_start;
  t.line = line;
  t.card_position = {line, 1};
  t.carry_n = 0;
  return t.card_position;
}

text_position position_of(track_positions &t, file_offset offset) {
  if (offset >= t.scanned) {
    count_to(t, offset);
    if (t.scanned == offset) return {t.line, offset - t.line_start + 1};
  }
  // Counted past already, within the current card: counted again from the card's start.
  text_position p = t.card_position;
  file_offset line_start = t.card_line_start;
  char bytes[256];
  const int n =
      bytes_at(t, t.card_start, static_cast<int>(std::min<file_offset>(offset - t.card_start, sizeof bytes)), bytes);
  for (int i = 0; i < n; ++i) {
    if (bytes[i] == '\n') {
      ++p.line;
      line_start = t.card_start + i + 1;
    }
  }
  p.column = offset - line_start + 1;
  return p;
}

int bytes_at(const track_positions &t, file_offset from, int n, char *out) {
  int held;
  file_offset at;
  const char *buffer = fd_buffered(t.s, &held, &at);
  // The carry holds bytes from before the buffer's; each copies its part in one piece.
  int i = 0;
  if (t.carry_n > 0 && from >= t.carry_at && from < t.carry_at + t.carry_n) {
    i = static_cast<int>(std::min<file_offset>(n, t.carry_at + t.carry_n - from));
    std::memcpy(out, t.carry + (from - t.carry_at), static_cast<std::size_t>(i));
  }
  const file_offset next = from + i;
  if (i < n && buffer != nullptr && next >= at && next < at + held) {
    const int k = static_cast<int>(std::min<file_offset>(n - i, at + held - next));
    std::memcpy(out + i, buffer + (next - at), static_cast<std::size_t>(k));
    i += k;
  }
  return i;
}

const char *card_bytes_in_place(const track_positions &t, int *n) {
  int held;
  file_offset at;
  const char *buffer = fd_buffered(t.s, &held, &at);
  if (buffer == nullptr || t.card_start < at || t.card_start >= at + held) return nullptr;
  *n = static_cast<int>(at + held - t.card_start);
  return buffer + (t.card_start - at);
}

int failed_field(track_positions &t, int width, char *out, int n, text_position *at) {
  file_offset end = handed_out(t);
  char last = 0;
  if (end > t.card_start && bytes_at(t, end - 1, 1, &last) == 1 && last == '\n') --end;
  const file_offset start = std::max<file_offset>(end - width, t.card_start);
  *at = position_of(t, start);
  return bytes_at(t, start, static_cast<int>(std::min<file_offset>(end - start, n)), out);
}
