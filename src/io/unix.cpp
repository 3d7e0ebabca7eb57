// Descriptor streams: an 8192-byte buffer per stream, output gathered and handed to
// the operating system when the window is full, at a terminal's line end and at close.
#include "io/unix.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "io/roads.h"
#include "io/unix_host.h"
#include "runtime/error.h"

namespace {

// The record of a stream that an operation of its own table was called on.
unix_stream *own_record(stream *s) { return reinterpret_cast<unix_stream *>(s); }

// The record of a stream handed to a query, which takes a descriptor stream only.
unix_stream *as_unix(stream *s) {
  assert(is_descriptor_stream(s));
  return reinterpret_cast<unix_stream *>(s);
}

// Whether the end of a burst of writes hands the dirty bytes over: a terminal's line, a
// block larger than the buffer, or a run without buffering.
bool flushes_at_burst_end(const unix_stream *s) {
  return s->buffer != s->small_buffer || options.all_unbuffered || s->unbuffered;
}

// Brings the offsets up to date with what the open window has handed out since they
// were last: room becomes dirty bytes, bytes read move the position. Inlined: a reader
// that looks ahead at every line calls it once a line.
[[gnu::always_inline]] inline void catch_up(unix_stream *s) {
  if (s->st.room_next != nullptr) {
    assert(s->st.room_next >= s->buffer && s->st.room_next <= s->st.room_end && s->st.room_end <= s->buffer + s->len);
    const int k = static_cast<int>(s->st.room_next - s->window_synced);
    if (k == 0) return;
    s->window_synced = s->st.room_next;
    if (s->ndirty == 0) s->dirty_offset = s->logical_offset;
    s->ndirty += k;
    s->logical_offset += k;
    if (s->file_length < s->logical_offset) s->file_length = s->logical_offset;
    if (s->active < s->logical_offset - s->buffer_offset)
      s->active = static_cast<int>(s->logical_offset - s->buffer_offset);
    // The dirty range ends where the window stands, inside the buffer.
    assert(s->dirty_offset + s->ndirty == s->logical_offset);
    assert(s->logical_offset - s->buffer_offset == s->st.room_next - s->buffer);
  } else if (s->st.bytes_next != nullptr) {
    assert(s->st.bytes_next >= s->buffer && s->st.bytes_next <= s->st.bytes_end &&
           s->st.bytes_end <= s->buffer + s->active);
    s->logical_offset += s->st.bytes_next - s->window_synced;
    s->window_synced = s->st.bytes_next;
    assert(s->logical_offset - s->buffer_offset == s->st.bytes_next - s->buffer);
  }
}

void shut_window(unix_stream *s) {
  s->st.bytes_next = s->st.bytes_end = s->window_synced = nullptr;
  s->st.room_next = s->st.room_end = nullptr;
  s->st.quiet_burst_end = false;
}

// The room of a run of writes goes on from the current position to the end of the
// buffer while the dirty range ends there and nothing the buffer holds lies beyond it
// (the layer may fill room beyond what it takes); a stream written anywhere else takes
// every request through its operation.
void open_write_window(unix_stream *s) {
  shut_window(s);
  if (!fast_roads || s->buffer == nullptr || s->ndirty == 0 || s->logical_offset != s->dirty_offset + s->ndirty ||
      s->logical_offset < s->buffer_offset || s->active != s->logical_offset - s->buffer_offset)
    return;
  s->st.room_next = s->buffer + (s->logical_offset - s->buffer_offset);
  s->st.room_end = s->buffer + s->len;
  s->window_synced = s->st.room_next;
  s->st.quiet_burst_end = !flushes_at_burst_end(s);
}

// The bytes the buffer holds from the current position on.
void open_read_window(unix_stream *s) {
  if (!fast_roads) return shut_window(s);
  const file_offset pos = s->logical_offset;
  shut_window(s);
  if (s->buffer != nullptr && pos >= s->buffer_offset && pos < s->buffer_offset + s->active) {
    s->st.bytes_next = s->window_synced = s->buffer + (pos - s->buffer_offset);
    s->st.bytes_end = s->buffer + s->active;
  }
}

// A carriage return handed out on its own, ahead of the block that followed it: as
// itself, or as a line feed where the lines end in CR alone.
char carriage_return = '\r';
char line_feed = '\n';

// Chooses the buffer for a window starting at where with room for n bytes; keeps
// the bytes of the old buffer from where on.
void fd_alloc(unix_stream *s, file_offset where, int n) {
  char *new_buffer = n <= BUFFER_SIZE ? s->small_buffer : static_cast<char *>(get_mem(static_cast<std::size_t>(n)));
  int new_len = n <= BUFFER_SIZE ? BUFFER_SIZE : n;
  int kept = 0;
  if (s->buffer != nullptr && where >= s->buffer_offset && where <= s->buffer_offset + s->active) {
    kept = static_cast<int>(s->buffer_offset + s->active - where);
    std::memmove(new_buffer, s->buffer + (where - s->buffer_offset), static_cast<std::size_t>(kept));
  }
  if (s->buffer != nullptr && s->buffer != s->small_buffer && s->buffer != new_buffer) free_mem(s->buffer);
  s->buffer = new_buffer;
  s->len = new_len;
  s->active = kept;
  s->buffer_offset = where;
}

// Drops each carriage return that stands before a line feed and ends the data at a
// byte 26, in place; a carriage return that ends the block waits for the next one. Where
// the lines end in CR alone, every other carriage return is a line feed, and one that ends
// the block is one at once: the line feed that may start the next block is then dropped
// (fd_refill), so that the positions follower finds every line end in a buffer.
int text_mode_input(unix_stream *s, char *buffer, int n) {
  if (const void *eof = std::memchr(buffer, 26, static_cast<std::size_t>(n)); eof != nullptr) {
    s->data_ended = 1;
    n = static_cast<int>(static_cast<const char *>(eof) - buffer);
  }
  const void *cr = std::memchr(buffer, '\r', static_cast<std::size_t>(n));
  if (cr == nullptr) return n;
  const char lone_cr = s->cr_ends_lines ? '\n' : '\r';
  int out = static_cast<int>(static_cast<const char *>(cr) - buffer);
  for (int i = out; i < n; ++i) {
    const char c = buffer[i];
    if (c == '\r') {
      if (i + 1 == n) {
        // Only a block that the file goes on after can tell what follows.
        if (s->data_ended) {
          buffer[out++] = lone_cr;
        } else if (s->cr_ends_lines) {
          buffer[out++] = lone_cr;
          s->cr_ended_block = 1;
        } else {
          s->pending_cr = 1;
        }
        break;
      }
      if (buffer[i + 1] == '\n') continue;
      buffer[out++] = lone_cr;
      continue;
    }
    buffer[out++] = c;
  }
  return out;
}

// Hands out a held carriage return ahead of the window, which then starts a byte later.
char *hand_out_carriage_return(unix_stream *s) {
  s->buffer_offset = s->logical_offset + 1;
  s->logical_offset++;
  return s->cr_ends_lines ? &line_feed : &carriage_return;
}

// Refills the buffer from the file, 8192 bytes at a time; the end of the data is a
// success with length 0, a failed read answers none.
char *fd_refill(unix_stream *s, int *length) {
  if (s->watch != nullptr && s->active > 0) s->watch->before_refill(s->watch, s->buffer, s->active, s->buffer_offset);
  // Bytes written and not yet handed over go first: the new block takes their place.
  if (s->ndirty != 0 && fd_flush(s) == FAILURE) return nullptr;
  if (s->buffer != nullptr && s->buffer != s->small_buffer) free_mem(s->buffer);
  for (;;) {
    s->buffer = s->small_buffer;
    s->len = BUFFER_SIZE;
    s->buffer_offset = s->logical_offset;
    s->active = 0;
    if (s->data_ended) {
      if (s->pending_cr) {
        s->pending_cr = 0;
        return hand_out_carriage_return(s);
      }
      *length = 0;
      return s->buffer;
    }
    const std::ptrdiff_t got = host_read(s->fd, s->buffer, BUFFER_SIZE);
    if (got < 0) return nullptr;
    s->physical_offset += got;
    if (got == 0) {
      s->data_ended = 1;
      continue;
    }
    const bool held_cr = s->pending_cr;
    const bool starts_with_lf = s->buffer[0] == '\n';
    s->pending_cr = 0;
    int n = static_cast<int>(got);
    if (s->cr_ended_block) {
      // The CR that ended the last block has been handed out as the line's end: an LF
      // after it is part of that end.
      s->cr_ended_block = 0;
      if (starts_with_lf) {
        std::memmove(s->buffer, s->buffer + 1, static_cast<std::size_t>(--n));
        if (n == 0) continue;
      }
    }
    s->active = text_mode_input(s, s->buffer, n);
    // A held carriage return that no line feed follows is an ordinary byte.
    if (held_cr && !starts_with_lf) return hand_out_carriage_return(s);
    if (s->active > 0) {
      s->logical_offset++;
      return s->buffer;
    }
  }
}

// A close is final: the unit that owned the stream is gone afterwards, so the
// descriptor and the memory are released even when the last flush failed.
try_result fd_close(stream *strm) {
  unix_stream *s = own_record(strm);
  catch_up(s);
  shut_window(s);
  const bool flushed = fd_flush(s) == SUCCESS;
  const int flush_errno = errno;
  if (s->buffer != nullptr && s->buffer != s->small_buffer) free_mem(s->buffer);
  const bool closed = host_close(s->fd);
  if (!flushed) errno = flush_errno;  // the lost output is the failure to report
  free_mem(s);
  return flushed && closed ? SUCCESS : FAILURE;
}

char *fd_alloc_w_at(stream *strm, int *length, file_offset where);
char *fd_alloc_r_at(stream *strm, int *length, file_offset where);
try_result fd_sfree(stream *strm);

// The operations, with both windows shut: they open as the stream is used. Nothing
// seeks or truncates a unit's stream, since the layer reads a file forwards once and
// writes forwards: those two slots stay empty.
constexpr stream unix_operations = {
    .alloc_w_at = fd_alloc_w_at, .alloc_r_at = fd_alloc_r_at, .sfree = fd_sfree, .close = fd_close};

// The report stream lives in static storage, so a report can be made without memory.
unix_stream report_stream;

try_result fd_sfree(stream *strm) {
  unix_stream *s = own_record(strm);
  catch_up(s);
  if (s->ndirty != 0 && flushes_at_burst_end(s)) return fd_flush(s);
  return SUCCESS;
}

char *fd_alloc_r_at(stream *strm, int *length, file_offset where) {
  unix_stream *s = own_record(strm);
  catch_up(s);
  shut_window(s);
  if (where != -1 && where != s->logical_offset) return nullptr;  // forward reading only
  const file_offset pos = s->logical_offset;
  char *p;
  if (pos >= s->buffer_offset && pos < s->buffer_offset + s->active) {
    s->logical_offset++;
    p = s->buffer + (pos - s->buffer_offset);
  } else {
    p = fd_refill(s, length);
  }
  // The bytes after the one handed out are the window's.
  open_read_window(s);
  return p;
}

// NOLINTNEXTLINE(readability-non-const-parameter): its type is the stream table's alloc_w_at
char *fd_alloc_w_at(stream *strm, int *length, file_offset where) {
  unix_stream *s = own_record(strm);
  catch_up(s);
  shut_window(s);  // the buffer may change under it
  const int n = *length;
  if (where == -1) where = s->logical_offset;

  if (s->buffer == nullptr || where < s->buffer_offset || where + n > s->buffer_offset + s->len) {
    if (fd_flush(s) == FAILURE) return nullptr;
    fd_alloc(s, where, n);
  }

  if (s->ndirty == 0) {
    s->dirty_offset = where;
    s->ndirty = n;
  } else if (where > s->dirty_offset + s->ndirty || where + n < s->dirty_offset) {
    // A gap would open in the dirty range: write the old range out first.
    if (fd_flush(s) == FAILURE) return nullptr;
    s->dirty_offset = where;
    s->ndirty = n;
  } else {
    file_offset start = where < s->dirty_offset ? where : s->dirty_offset;
    file_offset end = where + n > s->dirty_offset + s->ndirty ? where + n : s->dirty_offset + s->ndirty;
    s->dirty_offset = start;
    s->ndirty = static_cast<int>(end - start);
  }

  s->logical_offset = where + n;
  if (s->file_length < s->logical_offset) s->file_length = s->logical_offset;
  if (s->active < s->logical_offset - s->buffer_offset)
    s->active = static_cast<int>(s->logical_offset - s->buffer_offset);
  open_write_window(s);
  return s->buffer + (where - s->buffer_offset);
}

}  // namespace

try_result fd_flush(unix_stream *s) {
  catch_up(s);
  if (s->ndirty == 0) return SUCCESS;
  if (s->physical_offset != s->dirty_offset) {
    if (!host_seek(s->fd, s->dirty_offset)) return FAILURE;
    s->physical_offset = s->dirty_offset;
  }
  while (s->ndirty > 0) {
    const std::ptrdiff_t put =
        host_write(s->fd, s->buffer + (s->dirty_offset - s->buffer_offset), static_cast<std::size_t>(s->ndirty));
    if (put <= 0) {
      // A write that takes nothing but reports no error would repeat forever.
      if (put == 0) errno = EIO;
      return FAILURE;
    }
    s->dirty_offset += put;
    s->physical_offset += put;
    s->ndirty -= static_cast<int>(put);
  }
  if (s->file_length != -1 && s->file_length < s->physical_offset) s->file_length = s->physical_offset;
  return SUCCESS;
}

stream *fd_to_stream(int fd, unit_action prot) {
  auto *s = static_cast<unix_stream *>(get_mem(sizeof(unix_stream)));
  s->st = unix_operations;
  s->fd = fd;
  s->prot = prot;
  s->file_length = host_file_length(fd);
  s->unbuffered = host_is_terminal(fd) ? 1 : 0;
  return &s->st;
}

stream *input_stream() { return fd_to_stream(0, ACTION_READ); }
stream *output_stream() { return fd_to_stream(1, ACTION_WRITE); }
stream *error_stream() { return fd_to_stream(2, ACTION_WRITE); }

stream *init_error_stream() {
  unix_stream *s = &report_stream;
  s->st = stream{};
  s->st.alloc_w_at = fd_alloc_w_at;
  s->st.sfree = fd_sfree;
  s->fd = options.use_stderr ? 2 : 1;
  s->buffer_offset = s->physical_offset = s->logical_offset = s->dirty_offset = 0;
  s->file_length = -1;
  s->buffer = nullptr;
  s->len = s->active = s->ndirty = 0;
  shut_window(s);
  s->prot = ACTION_WRITE;
  s->unbuffered = 1;
  return &s->st;
}

bool is_descriptor_stream(const stream *s) {
  if (s == &report_stream.st) return true;  // the write side of the table only
  return s->alloc_w_at == fd_alloc_w_at && s->alloc_r_at == fd_alloc_r_at && s->sfree == fd_sfree &&
         s->close == fd_close;
}

bool fd_all_consumed(stream *strm) {
  // Only the stream's own record tells; a stream of another kind has none to ask.
  if (!is_descriptor_stream(strm)) return false;
  unix_stream *s = as_unix(strm);
  catch_up(s);
  if (s->logical_offset < s->buffer_offset + s->active || s->pending_cr) return false;
  return s->data_ended || (s->file_length >= 0 && s->physical_offset >= s->file_length);
}

stream *open_external(const char *path, unit_action *action) {
  const int fd = host_open_existing(path, action);
  if (fd < 0) return nullptr;
  return fd_to_stream(fd, *action);
}

bool fd_rereadable(stream *strm) { return as_unix(strm)->file_length >= 0; }

namespace {

bool write_whole(int fd, const char *bytes, std::ptrdiff_t n) {
  while (n > 0) {
    const std::ptrdiff_t put = host_write(fd, bytes, static_cast<std::size_t>(n));
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    bytes += put;
    n -= put;
  }
  return true;
}

}  // namespace

int fd_copy_to_scratch(stream *strm) {
  unix_stream *s = as_unix(strm);
  assert(s->buffer == nullptr && s->physical_offset == 0);
  const int copy = host_open_scratch();
  if (copy < 0) return -1;
  char block[BUFFER_SIZE];
  for (;;) {
    const std::ptrdiff_t got = host_read(s->fd, block, sizeof block);
    if (got == 0) return copy;
    if (got < 0 || !write_whole(copy, block, got)) {
      const int failure = errno;
      host_close(copy);
      errno = failure;
      return -1;
    }
  }
}

stream *stream_over_copy(int copy) {
  const int fd = host_seek(copy, 0) ? host_duplicate(copy) : -1;
  return fd >= 0 ? fd_to_stream(fd, ACTION_READ) : nullptr;
}

void close_copy(int copy) { host_close(copy); }

void fd_watch_refills(stream *strm, refill_watch *watch) { as_unix(strm)->watch = watch; }

file_offset fd_handed_out(stream *strm) {
  unix_stream *s = as_unix(strm);
  catch_up(s);
  return s->logical_offset;
}

int fd_look_ahead(stream *strm, const char **at) {
  unix_stream *s = as_unix(strm);
  catch_up(s);
  const file_offset pos = s->logical_offset;
  if (s->buffer == nullptr || pos < s->buffer_offset || pos >= s->buffer_offset + s->active) {
    // The first block, read as a refill reads it, none of it handed out: the next byte
    // asked for is its first. A block that gives nothing to look at (a lone carriage
    // return held for the next one, or the end) is left to the refill that follows.
    assert(pos == 0 && s->active == 0);
    s->buffer = s->small_buffer;
    s->len = BUFFER_SIZE;
    s->buffer_offset = 0;
    const std::ptrdiff_t got = host_read(s->fd, s->buffer, BUFFER_SIZE);
    if (got < 0) return -1;
    s->physical_offset += got;
    if (got == 0) s->data_ended = 1;
    s->active = text_mode_input(s, s->buffer, static_cast<int>(got));
    open_read_window(s);
  }
  *at = s->buffer + (pos - s->buffer_offset);
  return static_cast<int>(s->buffer_offset + s->active - pos);
}

void fd_pass_over(stream *strm, int n) {
  unix_stream *s = as_unix(strm);
  catch_up(s);
  assert(n >= 0 && s->logical_offset + n <= s->buffer_offset + s->active);
  s->logical_offset += n;
  open_read_window(s);
}

void fd_end_lines_at_cr(stream *strm) {
  unix_stream *s = as_unix(strm);
  catch_up(s);
  s->cr_ends_lines = 1;
  if (s->buffer == nullptr) return;
  // The block looked at: its CRs not yet handed out, and one it held back at its end,
  // whose place the compacted block still has.
  char *from = s->buffer + (s->logical_offset - s->buffer_offset);
  char *end = s->buffer + s->active;
  std::replace(from, end, '\r', '\n');
  if (s->pending_cr) {
    s->pending_cr = 0;
    s->cr_ended_block = 1;
    assert(s->active < s->len);
    s->buffer[s->active++] = '\n';
  }
  open_read_window(s);
}

const char *fd_buffered(stream *strm, int *n, file_offset *at) {
  unix_stream *s = as_unix(strm);
  *n = s->buffer != nullptr ? s->active : 0;
  *at = s->buffer_offset;
  return s->buffer;
}
