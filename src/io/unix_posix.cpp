// The host calls of the descriptor streams on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "io/unix.h"
#include "io/unix_host.h"

namespace {

// EROFS counts as a refusal too, so a file on a read-only file system still gets the read-only
// attempt.
bool refused_for_permission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

std::ptrdiff_t host_read(int fd, char *buffer, std::size_t n) {
  ssize_t got;
  // A signal that arrives before any byte is moved gives EINTR, which is no failure of the file,
  // so the call is repeated. A short count goes back to the caller as it is.
  do got = ::read(fd, buffer, n);
  while (got < 0 && errno == EINTR);
  return got;
}

std::ptrdiff_t host_write(int fd, const char *buffer, std::size_t n) {
  ssize_t put;
  do put = ::write(fd, buffer, n);
  while (put < 0 && errno == EINTR);
  return put;
}

bool host_seek(int fd, file_offset offset) { return ::lseek(fd, offset, SEEK_SET) >= 0; }

// Not repeated on EINTR, unlike the transfers: the number may already be released, and a second
// close could hit a descriptor opened since.
bool host_close(int fd) { return ::close(fd) == 0; }

file_offset host_file_length(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
}

bool host_is_terminal(int fd) { return ::isatty(fd) != 0; }

int host_open_existing(const char *path, unit_action *action) {
  constexpr int common = O_CLOEXEC | O_NOCTTY;
  struct stat st;
  if (::stat(path, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    // A pipe opened for writing too would never see the end of its data.
    *action = ACTION_READ;
    return ::open(path, O_RDONLY | common);
  }
  int fd = ::open(path, O_RDWR | common);
  *action = ACTION_READWRITE;
  // Any other error, such as ENOENT, ends the attempts with its errno intact; *action then means
  // nothing.
  if (fd < 0 && refused_for_permission(errno)) {
    fd = ::open(path, O_RDONLY | common);
    *action = ACTION_READ;
    if (fd < 0 && refused_for_permission(errno)) {
      fd = ::open(path, O_WRONLY | common);
      *action = ACTION_WRITE;
    }
  }
  return fd;
}

int host_open_scratch() {
  // In the folder the user keeps temporary files in, else /tmp; removed at once, so that
  // only the descriptor holds it.
  char path[4096];
  const char *folder = std::getenv("TMPDIR");
  // snprintf answers the length it needed, so a cut path shows as 4096 or more: the suffix takes
  // 15 characters, so a folder of 4080 fits and one of 4081 falls back to /tmp.
  if (folder == nullptr || *folder == '\0' ||
      std::snprintf(path, sizeof path, "%s/trakcsv-XXXXXX", folder) >= static_cast<int>(sizeof path))
    std::snprintf(path, sizeof path, "/tmp/trakcsv-XXXXXX");
  const int fd = ::mkostemp(path, O_CLOEXEC);
  if (fd >= 0) ::unlink(path);
  return fd;
}

// Plain dup would clear close-on-exec on the copy.
int host_duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// Going upwards matters: open takes the lowest free number, so with those below filled it normally
// lands on fd itself and needs no dup2.
void occupy_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int got = ::open("/dev/null", O_RDONLY);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}

// Skips exit handlers and stdio flushing, so output still held in buffers is lost.
void host_exit_now(int status) { ::_exit(status); }
