// Buffered byte streams on operating-system file descriptors, and the host calls of the
// layer that they stand on: opening files, the standard descriptors, the exit. The calls
// are behind unix_host.h, one file per kind of host: unix_posix.cpp and unix_windows.cpp.
#pragma once

#include <cassert>

#include "io/io.h"

// Makes a stream on a descriptor; prot is the access the descriptor was opened with.
stream *fd_to_stream(int fd, unit_action prot);
stream *input_stream();
stream *output_stream();
stream *error_stream();
// The static, unbuffered stream on descriptor 2 that fatal reports are written to.
stream *init_error_stream();

// Hands the dirty bytes to the operating system.
try_result fd_flush(unix_stream *s);

// The windows of a stream, as the record layer uses them: one pair of a look and a take
// for each direction, straight at the buffer; the operation table is asked only when
// the window has not what the request needs.

// Reading: the bytes the read window holds, their number (0 when the buffer must be
// refilled through the table first) and, in *at, where they are; then n of them taken.
inline int peek_bytes(const stream *s, const char **at) {
  *at = s->bytes_next;
  return static_cast<int>(s->bytes_end - s->bytes_next);
}
inline void take_bytes(stream *s, int n) {
  assert(n >= 0 && n <= s->bytes_end - s->bytes_next);
  s->bytes_next += n;
}

// Writing: the room the write window holds, its size (0 when there is none) and, in *at,
// where it is; then n of it taken, already filled.
inline int peek_room(const stream *s, char **at) {
  *at = s->room_next;
  return static_cast<int>(s->room_end - s->room_next);
}
inline void take_room(stream *s, int n) {
  assert(n >= 0 && n <= s->room_end - s->room_next);
  s->room_next += n;
}

// Room for n bytes at the current position, taken from the window where it has them and
// asked of the table (alloc_w_at) where not; none when the flush before it failed.
inline char *alloc_room(stream *s, int n) {
  char *p = s->room_next;
  if (p != nullptr && n <= s->room_end - p) {
    s->room_next = p + n;
    return p;
  }
  return s->alloc_w_at(s, &n, -1);
}

// Ends a burst of writes: a terminal, or a block larger than the buffer, is flushed.
inline try_result end_burst(stream *s) { return s->quiet_burst_end ? SUCCESS : s->sfree(s); }

// Whether s is a descriptor stream (made by fd_to_stream, or the report stream), told
// by its operation table: a stream of another kind (a test's shim) has a table of its own.
bool is_descriptor_stream(const stream *s);

// True when a reading descriptor stream has handed out every byte its file holds; false
// for a stream of another kind, which cannot tell.
bool fd_all_consumed(stream *s);

// For a reader that follows positions in a descriptor stream being read: the watch told
// of every buffer before it is refilled; the number of bytes handed out so far (after the
// text-mode rules); and the bytes the buffer holds, with the offset of the first in *at.
// These take a descriptor stream only, as every unit's stream is (asserted).
void fd_watch_refills(stream *s, refill_watch *watch);
file_offset fd_handed_out(stream *s);
const char *fd_buffered(stream *s, int *n, file_offset *at);

// The bytes a reading descriptor stream holds from its current position, for a reader that
// must see what a file is before its first statement: before any byte is handed out, the
// first block is read for it. Answers their number (0 at the end, or where the first block
// held nothing to show yet), -1 when the read failed; *at points at them.
int fd_look_ahead(stream *s, const char **at);

// For a reader that has looked at the first block and knows the file's form, before any
// byte is read: n bytes at the current position passed over, never handed out (a
// byte-order mark, so the columns of the first line are counted after it); and the lines
// taken to end in CR alone from here on, each CR that no LF follows handed out as an LF,
// in place as each block arrives (one byte for one: offsets and columns hold).
void fd_pass_over(stream *s, int n);
void fd_end_lines_at_cr(stream *s);

// Whether a reading descriptor stream's file is read again from its start when it is
// opened again: a regular file is; a pipe, a FIFO or a terminal gives its bytes once.
bool fd_rereadable(stream *s);
// A copy of the bytes a reading descriptor stream's descriptor has to give, none of them
// taken yet, as the host hands them over: a scratch file's descriptor, or -1 with errno
// set. Each stream_over_copy reads it from its start; close_copy lets it go.
int fd_copy_to_scratch(stream *s);
stream *stream_over_copy(int copy);
void close_copy(int copy);

// Opens an existing file by name; answers the descriptor's stream, or none with
// errno set. *action receives the access that was obtained.
stream *open_external(const char *path, unit_action *action);

// Puts the null device, with an access that refuses writing, on every standard
// descriptor that is closed, so no file the program opens can land there.
void occupy_standard_descriptors();

// Ends the process at once with that status, running nothing more.
[[noreturn]] void host_exit_now(int status);
