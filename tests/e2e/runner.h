// Runs a program as a child process with its standard streams wired to files, pipes
// or nothing, bounded by a timeout; and a temporary folder that removes itself.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// Every child gets this long before SIGALRM ends it; a pending alarm survives exec.
inline constexpr unsigned kTimeoutSeconds = 30;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const fs::path& base = fs::temp_directory_path()) {
    std::string pattern = (base / "trakcsv-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path write(const fs::path& name, std::string_view content) const {
    write_file(path_ / name, content);
    return path_ / name;
  }

 private:
  fs::path path_;
};

// How the child is started. Streams left at their defaults: stdin /dev/null,
// stdout and stderr captured.
struct Invocation {
  std::vector<std::string> argv;  // argv[0] is the program's path
  fs::path cwd;
  std::optional<fs::path> stdin_file;
  std::optional<std::string> stdin_pipe;  // written into a pipe that is then closed
  bool stdin_closed = false;
  std::optional<fs::path> stdout_file;  // opened with stdout_flags, not read back
  int stdout_flags = O_WRONLY;
  bool stdout_pipe = false;  // a pipe, read as the child writes and captured
  bool stdout_closed = false;
  bool stderr_closed = false;
};

struct Outcome {
  std::string out;  // empty unless stdout was captured
  std::string err;  // empty unless stderr was captured
  int status = -1;  // exit status, or 128 + signal
  bool timed_out = false;
};

namespace detail {

// Descriptors handed to the child sit above the standard three and close on exec,
// so only the dup2 copies reach the program, even when the test's own 0-2 are closed.
inline int lift(int fd) {
  if (fd < 0) throw std::runtime_error(std::string("open failed: ") + std::strerror(errno));
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  if (high < 0) throw std::runtime_error("fcntl failed");
  return high;
}

inline int open_lifted(const fs::path& path, int flags) { return lift(::open(path.c_str(), flags | O_CLOEXEC, 0644)); }

// Writes what is left of content into a pipe's end from a child process, which blocks
// until the reader takes it and ends when the reader goes (SIGPIPE) or by its alarm. The
// child lets go of the reading end, which is the reader's alone.
inline pid_t feed_pipe(int end, int reading_end, std::string_view content) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(kTimeoutSeconds);
    ::close(reading_end);
    ::fcntl(end, F_SETFL, 0);
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t put = ::write(end, content.data() + done, content.size() - done);
      if (put <= 0) ::_exit(1);
      done += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  return pid;
}

// A pipe holding content for the child's standard input. What the pipe cannot hold at
// once is fed by a writer process, whose id *feeder receives (-1 for none).
inline int pipe_with(std::string_view content, pid_t* feeder) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const ssize_t put = ::write(ends[1], content.data(), content.size());
  *feeder = -1;
  if (put < static_cast<ssize_t>(content.size())) {
    *feeder = feed_pipe(ends[1], ends[0], content.substr(put < 0 ? 0 : static_cast<std::size_t>(put)));
    if (*feeder < 0) throw std::runtime_error("fork failed");
  }
  ::close(ends[1]);
  return lift(ends[0]);
}

// In the child: the descriptor lands on `target`, or `target` is closed.
inline void place(int fd, int target) {
  if (fd < 0) {
    ::close(target);
  } else {
    ::dup2(fd, target);
  }
}

}  // namespace detail

inline Outcome run(const Invocation& how) {
  TempDir capture;
  const fs::path out_path = capture.path() / "stdout";
  const fs::path err_path = capture.path() / "stderr";

  int in_fd = -1;
  pid_t feeder = -1;
  if (how.stdin_pipe) {
    in_fd = detail::pipe_with(*how.stdin_pipe, &feeder);
  } else if (!how.stdin_closed) {
    in_fd = detail::open_lifted(how.stdin_file.value_or("/dev/null"), O_RDONLY);
  }
  int out_fd = -1;
  int pipe_read = -1;
  if (how.stdout_pipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pipe_read = ends[0];
    out_fd = detail::lift(ends[1]);
  } else if (how.stdout_file) {
    out_fd = detail::open_lifted(*how.stdout_file, how.stdout_flags);
  } else if (!how.stdout_closed) {
    out_fd = detail::open_lifted(out_path, O_WRONLY | O_CREAT | O_TRUNC);
  }
  const int err_fd = how.stderr_closed ? -1 : detail::open_lifted(err_path, O_WRONLY | O_CREAT | O_TRUNC);

  std::vector<char*> argv;
  for (const std::string& arg : how.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string cwd = how.cwd.empty() ? std::string(".") : how.cwd.string();

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    detail::place(in_fd, 0);
    detail::place(out_fd, 1);
    detail::place(err_fd, 2);
    ::alarm(kTimeoutSeconds);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  for (int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  if (pid < 0) {
    if (pipe_read >= 0) ::close(pipe_read);
    throw std::runtime_error("fork failed");
  }

  // The child's end is its own now: the data ends when the child (or its alarm) ends.
  std::string piped;
  if (pipe_read >= 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(pipe_read, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      piped.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_read);
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (feeder > 0) {
    int fed = 0;
    while (::waitpid(feeder, &fed, 0) < 0 && errno == EINTR) {
    }
  }
  Outcome outcome;
  if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.status = 128 + WTERMSIG(status);
    outcome.timed_out = WTERMSIG(status) == SIGALRM;
  }
  if (how.stdout_pipe) {
    outcome.out = std::move(piped);
  } else if (!how.stdout_file && !how.stdout_closed) {
    outcome.out = read_file(out_path);
  }
  if (!how.stderr_closed) outcome.err = read_file(err_path);
  return outcome;
}

// Writes `content` into a FIFO from a child process, which blocks until a reader
// opens the FIFO and dies by its alarm if none ever does. Returns the child's id.
inline pid_t feed_fifo(const fs::path& fifo, std::string content) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(kTimeoutSeconds);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) ::_exit(1);
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
      if (put <= 0) ::_exit(1);
      done += static_cast<size_t>(put);
    }
    ::_exit(0);
  }
  return pid;
}

inline int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace e2e
