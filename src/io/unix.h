// Buffered byte streams on operating-system file descriptors, and the host calls of
// the layer that the streams stand on: opening files, the standard descriptors, the exit.
// The calls themselves are in unix_posix.cpp (unix_host.h is their seam).
#pragma once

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

// True when a reading stream has handed out every byte its file holds.
bool fd_all_consumed(stream *s);

// Opens an existing file by name; answers the descriptor's stream, or none with
// errno set. *action receives the access that was obtained.
stream *open_external(const char *path, unit_action *action);

// Puts /dev/null, with an access that refuses writing, on every standard
// descriptor that is closed, so no file the program opens can land there.
void occupy_standard_descriptors();

// Ends the process at once with that status, running nothing more.
[[noreturn]] void host_exit_now(int status);
