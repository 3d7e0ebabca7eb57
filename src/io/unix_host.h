// The operating-system calls under the descriptor streams: the one seam between the
// record layer and the host. Each host has its own implementation of this header.
#pragma once

#include <cstddef>

#include "io/io.h"

// Reads up to n bytes: the count, 0 at the end of the file, -1 with errno on failure.
std::ptrdiff_t host_read(int fd, char *buffer, std::size_t n);
// Writes up to n bytes: the count taken, -1 with errno on failure.
std::ptrdiff_t host_write(int fd, const char *buffer, std::size_t n);
bool host_seek(int fd, file_offset offset);
bool host_close(int fd);
// The size of a regular file; -1 for anything else.
file_offset host_file_length(int fd);
bool host_is_terminal(int fd);

// A file of the program's own for reading and writing, which nobody else can open and
// which is gone when its last descriptor is closed; -1 with errno set.
int host_open_scratch();
// A second descriptor of the same open file (sharing its offset); -1 with errno set.
int host_duplicate(int fd);

// Opens an existing file without creating it: read-write, else read-only, else
// write-only, moving on only when permission refuses an access. Answers the
// descriptor, or -1 with errno; *action receives the access obtained.
int host_open_existing(const char *path, unit_action *action);
