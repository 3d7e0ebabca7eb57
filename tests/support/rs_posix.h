// Small POSIX helpers for the stream and record-input tests: an owned descriptor,
// a scratch directory, whole-file reads and a thread that drains a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace rs {

// A descriptor closed when it goes out of scope, unless released first.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd &operator=(Fd &&other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A fresh directory under the system's temporary directory, removed with all it holds.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trakcsv-rs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path &path() const { return path_; }
  std::string file(const char *name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of the file at path, read from its first byte.
inline std::string read_file(const std::string &path) {
  std::string text;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Writes text into a new file at path (replacing any), answering whether all of it went in.
inline bool write_file(const std::string &path, std::string_view text) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;
  return ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Reads the read end of a pipe in a thread until the end of the data, pausing after
// every chunk when asked to (a slow reader). The thread blocks every signal, so a
// timer signal meant for a writer reaches the writer. A deadline bounds the wait: when it
// passes, the read end is closed, so a writer that still waits gets an error, not a hang.
class PipeDrain {
 public:
  explicit PipeDrain(int read_fd, std::size_t chunk = 65536, std::chrono::microseconds pause = {})
      : fd_(read_fd), thread_([this, chunk, pause] { run(chunk, pause); }) {}
  ~PipeDrain() {
    if (thread_.joinable()) thread_.join();
  }
  PipeDrain(const PipeDrain &) = delete;
  PipeDrain &operator=(const PipeDrain &) = delete;

  // Waits for the end of the data (every write end closed) and answers what arrived.
  std::string take() {
    if (thread_.joinable()) thread_.join();
    return std::move(data_);
  }
  bool timed_out() const { return timed_out_; }

 private:
  void run(std::size_t chunk, std::chrono::microseconds pause) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string buffer(chunk, '\0');
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_.get(), POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      data_.append(buffer.data(), static_cast<std::size_t>(n));
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    timed_out_ = true;
    fd_.reset();
  }

  Fd fd_;
  std::string data_;
  bool timed_out_ = false;
  std::thread thread_;
};

}  // namespace rs
