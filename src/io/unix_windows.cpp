// The host calls of the descriptor streams on Windows, through the C runtime's
// descriptor calls (mingw-w64, msvcrt).
//
// Line ends: the track file is opened in binary mode, because the stream applies the
// text-mode input rules itself (CR LF gives LF, byte 26 ends the data) and its end-of-file
// test compares the bytes it has read with the file's length, both counted on disk.
// Descriptors 1 and 2 keep the runtime's default text mode, so every line feed written
// there reaches the user as CR LF; _write then answers the bytes taken from our buffer.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "io/unix.h"
#include "io/unix_host.h"

// Last: its ERROR_ macros would rename the layer's failure codes.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// What _get_osfhandle answers for a standard descriptor the process was given no handle for.
constexpr std::intptr_t no_console_handle = -2;

unsigned int clamp_count(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<unsigned int>(n); }

bool has_handle(int fd) {
  const std::intptr_t handle = ::_get_osfhandle(fd);
  return handle != reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE) && handle != no_console_handle;
}

}  // namespace

std::ptrdiff_t host_read(int fd, char *buffer, std::size_t n) { return ::_read(fd, buffer, clamp_count(n)); }

std::ptrdiff_t host_write(int fd, const char *buffer, std::size_t n) { return ::_write(fd, buffer, clamp_count(n)); }

bool host_seek(int fd, file_offset offset) { return ::_lseeki64(fd, offset, SEEK_SET) >= 0; }

bool host_close(int fd) { return ::_close(fd) == 0; }

file_offset host_file_length(int fd) {
  struct _stat64 st;
  return ::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG ? st.st_size : -1;
}

// _isatty holds for every character device, the NUL device too; only a console is a terminal.
bool host_is_terminal(int fd) {
  DWORD mode;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands out the descriptor's handle as an integer
  return ::_isatty(fd) != 0 && ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &mode) != 0;
}

// The runtime refuses a read-only file, and a folder, for lack of permission (EACCES);
// a folder is refused all three accesses and so cannot be opened.
int host_open_existing(const char *path, unit_action *action) {
  constexpr int common = _O_BINARY | _O_NOINHERIT;
  int fd = ::_open(path, _O_RDWR | common);
  *action = ACTION_READWRITE;
  if (fd < 0 && errno == EACCES) {
    fd = ::_open(path, _O_RDONLY | common);
    *action = ACTION_READ;
    if (fd < 0 && errno == EACCES) {
      fd = ::_open(path, _O_WRONLY | common);
      *action = ACTION_WRITE;
    }
  }
  return fd;
}

int host_open_scratch() {
  // In the user's folder for temporary files, deleted by the system when its last handle
  // is closed.
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > sizeof folder || ::GetTempFileNameA(folder, "trk", 0, path) == 0) {
    errno = ENOENT;
    return -1;
  }
  HANDLE file = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(path);
    errno = EACCES;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_RDWR | _O_BINARY);
  if (fd < 0) ::CloseHandle(file);
  return fd;
}

int host_duplicate(int fd) { return ::_dup(fd); }

void occupy_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (has_handle(fd)) continue;
    const int got = ::_open("NUL", _O_RDONLY);
    if (got >= 0 && got != fd) {
      ::_dup2(got, fd);
      ::_close(got);
    }
  }
}

void host_exit_now(int status) { ::_exit(status); }
