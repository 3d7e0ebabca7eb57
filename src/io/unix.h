// Buffered byte streams on operating-system file descriptors, and the host calls of
// the layer that the streams stand on: opening files, the standard descriptors, the exit.
// The calls themselves are in unix_posix.cpp (unix_host.h is their seam).
#pragma once

#include "io/io.h"
#include "io/roads.h"

// Makes a stream on a descriptor; prot is the access the descriptor was opened with.
stream *fd_to_stream(int fd, unit_action prot);
stream *input_stream();
stream *output_stream();
stream *error_stream();
// The static, unbuffered stream on descriptor 2 that fatal reports are written to.
stream *init_error_stream();

// Hands the dirty bytes to the operating system.
try_result fd_flush(unix_stream *s);

// The operations of the descriptor stream's table.
char *fd_alloc_w_at(stream *s, int *length, file_offset where);
char *fd_alloc_r_at(stream *s, int *length, file_offset where);
try_result fd_sfree(stream *s);

// The fast paths of the descriptor stream: room and bytes come straight from the buffer
// while it has them, and the operation table is called only to refill or flush. A stream
// whose table is not the descriptor stream's own (a test's shim) always goes through it.

// Where room for n bytes would be if the run holds them, without taking it: none
// otherwise. run_take then takes it.
inline char *run_room(stream *strm, int n) {
  if (!fast_roads || strm->alloc_w_at != fd_alloc_w_at) return nullptr;
  auto *s = reinterpret_cast<unix_stream *>(strm);
  if (s->run_next == nullptr || n > s->run_end - s->run_next) return nullptr;
  return s->run_next;
}
inline void run_take(stream *strm, int n) { reinterpret_cast<unix_stream *>(strm)->run_next += n; }

// Room for n bytes at the current position; none when the flush before it failed.
inline char *take_room(stream *strm, int n) {
  if (char *p = run_room(strm, n); p != nullptr) {
    run_take(strm, n);
    return p;
  }
  return strm->alloc_w_at(strm, &n, -1);
}

// Ends a burst of writes: a terminal, or a block larger than the buffer, is flushed.
inline try_result end_burst(stream *strm) {
  if (fast_roads && strm->sfree == fd_sfree) {
    auto *s = reinterpret_cast<unix_stream *>(strm);
    if (s->buffer == s->small_buffer && !s->unbuffered && !options.all_unbuffered) return SUCCESS;
  }
  return strm->sfree(strm);
}

// The bytes that the read buffer still holds from the current position: their number
// (0 when the buffer must be refilled through the table first) and, in *at, where they are.
inline int window_bytes(stream *strm, const char **at) {
  if (!fast_roads || strm->alloc_r_at != fd_alloc_r_at) return 0;
  auto *s = reinterpret_cast<unix_stream *>(strm);
  const file_offset pos = s->logical_offset;
  if (pos < s->buffer_offset || pos >= s->buffer_offset + s->active) return 0;
  *at = s->buffer + (pos - s->buffer_offset);
  return static_cast<int>(s->buffer_offset + s->active - pos);
}

// Takes n of the bytes that window_bytes answered.
inline void take_bytes(stream *strm, int n) { reinterpret_cast<unix_stream *>(strm)->logical_offset += n; }

// True when a reading stream has handed out every byte its file holds.
bool fd_all_consumed(stream *s);

// Opens an existing file by name; answers the descriptor's stream, or none with
// errno set. *action receives the access that was obtained.
stream *open_external(const char *path, unit_action *action);

// Puts the null device, with an access that refuses writing, on every standard
// descriptor that is closed, so no file the program opens can land there.
void occupy_standard_descriptors();

// Ends the process at once with that status, running nothing more.
[[noreturn]] void host_exit_now(int status);
