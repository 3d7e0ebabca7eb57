// Descriptor streams against real descriptors: when buffered output reaches the
// operating system and in what pieces, failed and partial writes, where output lands,
// text-mode input over a pipe, which access open_external obtains, and a stream's kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/io.h"
#include "io/unix.h"
#include "runtime/main.h"
#include "support/rs_posix.h"
#include "support/shim_stream.h"

// Every write call of this program comes here. Calls on the watched descriptor are
// recorded, and a fault hook may answer in place of the kernel; all other calls go
// straight to the kernel. This is the seam for faults no real descriptor produces
// on demand (a write that takes no byte, an error after part of a flush).
namespace {

using fault_hook = ssize_t (*)(int fd, const void *buffer, std::size_t n, std::size_t call);

struct WriteWatch {
  int fd = -1;
  fault_hook fault = nullptr;
  std::vector<std::size_t> asked;  // bytes handed to each call
  std::vector<ssize_t> answered;   // what each call answered
};
WriteWatch watch;

ssize_t kernel_write(int fd, const void *buffer, std::size_t n) {
  return static_cast<ssize_t>(::syscall(SYS_write, fd, buffer, n));
}

}  // namespace

extern "C" ssize_t write(int fd, const void *buf, size_t n) {
  if (fd != watch.fd) return kernel_write(fd, buf, n);
  const std::size_t call = watch.asked.size();
  const ssize_t result = watch.fault != nullptr ? watch.fault(fd, buf, n, call) : kernel_write(fd, buf, n);
  const int saved_errno = errno;
  watch.asked.push_back(n);
  watch.answered.push_back(result);
  errno = saved_errno;
  return result;
}

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;
using ::testing::Le;

// Watches one descriptor's write calls for the life of the object.
class Watching {
 public:
  explicit Watching(int fd, fault_hook fault = nullptr) { watch = WriteWatch{fd, fault, {}, {}}; }
  ~Watching() { watch = WriteWatch{}; }
  Watching(const Watching &) = delete;
  Watching &operator=(const Watching &) = delete;
};

unix_stream *as_unix(stream *s) { return reinterpret_cast<unix_stream *>(s); }

// A stream closed when it goes out of scope (a close releases it even when it fails).
struct StreamCloser {
  void operator()(stream *s) const { s->close(s); }
};
using OwnedStream = std::unique_ptr<stream, StreamCloser>;

// Asks for room for text and fills it, as the record layer does with a field.
bool put(stream *s, std::string_view text) {
  int n = static_cast<int>(text.size());
  char *room = s->alloc_w_at(s, &n, -1);
  if (room == nullptr) return false;
  std::memcpy(room, text.data(), text.size());
  return true;
}

// Bytes that tell their position: a misplaced, lost or repeated run shows.
std::string numbered_bytes(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; text.size() < n; ++i) text += std::to_string(i) + ',';
  text.resize(n);
  return text;
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_options();
    ASSERT_TRUE(dir_.ok());
  }

  // A pipe whose read end is drained by a thread; the write end becomes a stream.
  struct Pipe {
    int write_end;
    std::unique_ptr<rs::PipeDrain> reader;
  };
  static Pipe make_pipe(std::size_t chunk = 65536, std::chrono::microseconds pause = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, nullptr};
    return {fds[1], std::make_unique<rs::PipeDrain>(fds[0], chunk, pause)};
  }

  rs::TempDir dir_;
};

// Buffering on a pipe: a burst ends without a write; a request that does not fit
// into the rest of the 8192-byte window hands over everything before it in one call.
TEST_F(StreamTest, PipeOutputLeavesInWholeWindowsOfAtMost8192Bytes) {
  Pipe pipe = make_pipe();
  ASSERT_GE(pipe.write_end, 0);
  OwnedStream s(fd_to_stream(pipe.write_end, ACTION_WRITE));
  Watching watching(pipe.write_end);

  std::string all;
  std::vector<std::size_t> expected;
  std::size_t window = 0;
  for (int i = 0; all.size() < 40000; ++i) {
    // The first two pieces fill the window exactly: still no write until the third.
    const std::size_t size = i == 0 ? BUFFER_SIZE - 100 : i == 1 ? 100 : 1 + (i * 37) % 97;
    const std::string piece(size, static_cast<char>('a' + i % 26));
    if (window + piece.size() > BUFFER_SIZE) {
      expected.push_back(window);
      window = 0;
    }
    window += piece.size();
    ASSERT_TRUE(put(s.get(), piece));
    ASSERT_EQ(s->sfree(s.get()), SUCCESS);
    ASSERT_EQ(watch.asked, expected) << "after piece " << i;
    all += piece;
  }
  expected.push_back(window);

  stream *raw = s.release();
  ASSERT_EQ(raw->close(raw), SUCCESS);
  EXPECT_EQ(watch.asked, expected);
  EXPECT_THAT(watch.asked, Each(Le(static_cast<std::size_t>(BUFFER_SIZE))));
  EXPECT_EQ(pipe.reader->take(), all);
}

// A request larger than the buffer gets a block of its own, which the next sfree
// hands over at once, on a pipe as anywhere; the bytes before it leave first.
TEST_F(StreamTest, RequestOver8192BytesIsWrittenByTheNextSfree) {
  Pipe pipe = make_pipe();
  ASSERT_GE(pipe.write_end, 0);
  OwnedStream s(fd_to_stream(pipe.write_end, ACTION_WRITE));
  Watching watching(pipe.write_end);
  const std::string before(100, 'a'), large(10000, 'b'), after(50, 'c');

  ASSERT_TRUE(put(s.get(), before));
  ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre());
  ASSERT_TRUE(put(s.get(), large));
  EXPECT_THAT(watch.asked, ElementsAre(100u));
  ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre(100u, 10000u));

  ASSERT_TRUE(put(s.get(), after));
  ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre(100u, 10000u));
  stream *raw = s.release();
  ASSERT_EQ(raw->close(raw), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre(100u, 10000u, 50u));
  EXPECT_EQ(pipe.reader->take(), before + large + after);
}

// Where output lands: at the descriptor's own position, never moved by the stream,
// also across several flushes.
struct PositionCase {
  const char *name;
  const char *existing;
  int flags;
  off_t moved_to;  // -1: the position is left where the open put it
  std::size_t written;
  const char *kept;   // the part of the old content before the new bytes
  const char *after;  // the part of the old content after them
};

constexpr PositionCase position_cases[] = {
    {"AppendKeepsExistingContent", "existing\n", O_WRONLY | O_APPEND, -1, 10000, "existing\n", ""},
    {"MovedOffsetShortOutput", "0123456789", O_WRONLY, 4, 3, "0123", "789"},
    {"MovedOffsetSeveralFlushes", "0123456789", O_RDWR, 4, 20000, "0123", ""},
};

class OutputPosition : public StreamTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(OutputPosition, ContinuesWhereTheDescriptorStands) {
  const PositionCase &c = GetParam();
  const std::string path = dir_.file("out");
  ASSERT_TRUE(rs::write_file(path, c.existing));
  const int fd = ::open(path.c_str(), c.flags | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  if (c.moved_to >= 0) {
    ASSERT_EQ(::lseek(fd, c.moved_to, SEEK_SET), c.moved_to);
  }

  OwnedStream s(fd_to_stream(fd, ACTION_WRITE));
  const std::string data = numbered_bytes(c.written);
  for (std::size_t at = 0; at < data.size(); at += 100) {
    ASSERT_TRUE(put(s.get(), std::string_view(data).substr(at, 100)));
    ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  }
  stream *raw = s.release();
  ASSERT_EQ(raw->close(raw), SUCCESS);
  EXPECT_EQ(rs::read_file(path), std::string(c.kept) + data + c.after);
}

INSTANTIATE_TEST_SUITE_P(Files, OutputPosition, ::testing::ValuesIn(position_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Faults of the write call inside one flush. After each, the hook is removed and a
// second flush must complete the output: nothing lost, nothing written twice.
struct WriteFaultCase {
  const char *name;
  fault_hook fault;
  try_result result;
  int error;          // errno after a failed flush
  std::size_t calls;  // write calls made by the first flush
};

constexpr std::size_t fault_data_size = 5000;

const WriteFaultCase write_fault_cases[] = {
    {"ShortCountsAreCompleted",
     [](int fd, const void *b, std::size_t n, std::size_t) { return kernel_write(fd, b, n < 1000 ? n : 1000); },
     SUCCESS, 0, 5},
    {"InterruptedCallIsRepeated",
     [](int fd, const void *b, std::size_t n, std::size_t call) -> ssize_t {
       if (call == 0) {
         errno = EINTR;
         return -1;
       }
       return kernel_write(fd, b, n);
     },
     SUCCESS, 0, 2},
    {"CallTakingNothingFails",
     // After a thousand calls the hook reports an error, so a flush that would
     // repeat the call forever ends and shows up in the count.
     [](int, const void *, std::size_t, std::size_t call) -> ssize_t {
       if (call < 1000) return 0;
       errno = EPIPE;
       return -1;
     },
     FAILURE, EIO, 1},
    {"ErrorAfterPartOfTheBytes",
     [](int fd, const void *b, std::size_t n, std::size_t call) -> ssize_t {
       if (call == 0) return kernel_write(fd, b, n < 1000 ? n : 1000);
       errno = ENOSPC;
       return -1;
     },
     FAILURE, ENOSPC, 2},
};

class WriteFault : public StreamTest, public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(WriteFault, FlushOutcomeAndNothingLost) {
  const WriteFaultCase &c = GetParam();
  const std::string path = dir_.file("out");
  ASSERT_TRUE(rs::write_file(path, ""));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  OwnedStream s(fd_to_stream(fd, ACTION_WRITE));
  const std::string data = numbered_bytes(fault_data_size);
  ASSERT_TRUE(put(s.get(), data));
  {
    Watching watching(fd, c.fault);
    errno = 0;
    EXPECT_EQ(fd_flush(as_unix(s.get())), c.result);
    if (c.result == FAILURE) {
      EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
    EXPECT_EQ(watch.asked.size(), c.calls);
  }
  EXPECT_EQ(fd_flush(as_unix(s.get())), SUCCESS);
  EXPECT_EQ(rs::read_file(path), data);
}

INSTANTIATE_TEST_SUITE_P(Hooks, WriteFault, ::testing::ValuesIn(write_fault_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A timer signal without SA_RESTART, for the life of the object; the old handler,
// the old timer and the old SIGPIPE disposition come back afterwards.
class InterruptingTimer {
 public:
  InterruptingTimer() {
    struct sigaction on_alarm {};
    on_alarm.sa_handler = [](int) {};  // only to interrupt
    sigemptyset(&on_alarm.sa_mask);
    on_alarm.sa_flags = 0;  // no SA_RESTART: a blocked write returns early
    ::sigaction(SIGALRM, &on_alarm, &old_alarm_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_pipe_);
    itimerval every{{0, 2000}, {0, 2000}};
    ::setitimer(ITIMER_REAL, &every, &old_timer_);
  }
  ~InterruptingTimer() {
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old_alarm_, nullptr);
    ::sigaction(SIGPIPE, &old_pipe_, nullptr);
    ::setitimer(ITIMER_REAL, &old_timer_, nullptr);
  }
  InterruptingTimer(const InterruptingTimer &) = delete;
  InterruptingTimer &operator=(const InterruptingTimer &) = delete;

 private:
  struct sigaction old_alarm_ {};
  struct sigaction old_pipe_ {};
  itimerval old_timer_{};
};

// A small blocking pipe, a slow reader and a timer signal that interrupts the
// blocked writer: the kernel answers with short counts and EINTR, and every flush
// still hands over all of its bytes.
TEST_F(StreamTest, InterruptedWritesOnASlowPipeLoseNothing) {
  Pipe pipe = make_pipe(512, std::chrono::microseconds(300));
  ASSERT_GE(pipe.write_end, 0);
  ASSERT_GE(::fcntl(pipe.write_end, F_SETPIPE_SZ, 4096), 4096);
  OwnedStream s(fd_to_stream(pipe.write_end, ACTION_WRITE));
  const std::string data = numbered_bytes(16 * static_cast<std::size_t>(BUFFER_SIZE));
  {
    Watching watching(pipe.write_end);
    InterruptingTimer timer;
    for (std::size_t at = 0; at < data.size(); at += BUFFER_SIZE)
      ASSERT_TRUE(put(s.get(), std::string_view(data).substr(at, BUFFER_SIZE)));
    ASSERT_EQ(fd_flush(as_unix(s.get())), SUCCESS);
    int short_counts = 0;
    for (std::size_t i = 0; i < watch.asked.size(); ++i)
      if (watch.answered[i] >= 0 && static_cast<std::size_t>(watch.answered[i]) < watch.asked[i]) ++short_counts;
    EXPECT_GT(short_counts, 0) << "no write was cut short; the scenario did not exercise partial writes";
  }
  stream *raw = s.release();
  ASSERT_EQ(raw->close(raw), SUCCESS);
  EXPECT_EQ(pipe.reader->take(), data);
  EXPECT_FALSE(pipe.reader->timed_out());
}

// A device that is full: the flush fails with the host's error and keeps the bytes
// dirty for a later attempt, and room that needs a flush is refused without
// changing the stream.
TEST_F(StreamTest, FullDeviceFailsTheFlushAndKeepsTheBytes) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "/dev/full is not available here";
  OwnedStream s(fd_to_stream(fd, ACTION_WRITE));
  unix_stream *u = as_unix(s.get());
  ASSERT_TRUE(put(s.get(), std::string(BUFFER_SIZE, 'x')));
  EXPECT_EQ(s->sfree(s.get()), SUCCESS);  // buffered: nothing written yet

  errno = 0;
  EXPECT_EQ(fd_flush(u), FAILURE);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(u->ndirty, BUFFER_SIZE);
  EXPECT_EQ(u->dirty_offset, 0);
  EXPECT_EQ(fd_flush(u), FAILURE);  // tried again, fails again
  EXPECT_EQ(u->ndirty, BUFFER_SIZE);

  int one = 1;
  EXPECT_EQ(s->alloc_w_at(s.get(), &one, -1), nullptr);
  EXPECT_EQ(u->logical_offset, BUFFER_SIZE);
  EXPECT_EQ(u->ndirty, BUFFER_SIZE);

  // The close reports the flush's failure, and still closes the descriptor and
  // releases the stream.
  stream *raw = s.release();
  errno = 0;
  EXPECT_EQ(raw->close(raw), FAILURE);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// Room taken inline, as the record layer takes it, against room asked of the operation
// table for every request: the same write calls, the same bytes, and the same offsets
// once the stream is asked anything.
struct Outcome {
  std::vector<std::size_t> writes;
  std::string bytes;
  file_offset logical, physical, dirty;
  int ndirty;
};

Outcome run_requests(const std::string &path, bool inline_room) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  OwnedStream s(fd_to_stream(fd, ACTION_WRITE));
  Outcome out{};
  {
    Watching watching(fd);
    std::mt19937 generator(7);
    std::size_t written = 0;
    for (int i = 0; i < 3000; ++i) {
      // Fields, literals and line ends; now and then a request larger than the buffer.
      const int n = i % 997 == 0 ? 9000 : static_cast<int>(generator() % 12);
      const std::string text = numbered_bytes(written + static_cast<std::size_t>(n)).substr(written);
      char *room = inline_room ? alloc_room(s.get(), n) : [&] {
        int length = n;
        return s->alloc_w_at(s.get(), &length, -1);
      }();
      if (room == nullptr) ADD_FAILURE() << "no room at request " << i;
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result): room in the stream's buffer, not a string
      if (room != nullptr && n > 0) std::memcpy(room, text.data(), text.size());
      written += static_cast<std::size_t>(n);
      if (i % 50 == 0 && s->sfree(s.get()) != SUCCESS) ADD_FAILURE() << "sfree failed at request " << i;
    }
    unix_stream *u = as_unix(s.get());
    EXPECT_EQ(fd_flush(u), SUCCESS);
    out.writes = watch.asked;
    out.logical = u->logical_offset;
    out.physical = u->physical_offset;
    out.dirty = u->dirty_offset;
    out.ndirty = u->ndirty;
  }
  s.reset();
  out.bytes = rs::read_file(path);
  return out;
}

TEST_F(StreamTest, RoomTakenInlineIsRoomAskedOfTheTable) {
  const Outcome asked = run_requests(dir_.file("asked"), false);
  const Outcome inline_room = run_requests(dir_.file("inline"), true);
  EXPECT_EQ(inline_room.writes, asked.writes);
  EXPECT_EQ(inline_room.bytes, asked.bytes);
  EXPECT_EQ(inline_room.logical, asked.logical);
  EXPECT_EQ(inline_room.physical, asked.physical);
  EXPECT_EQ(inline_room.dirty, asked.dirty);
  EXPECT_EQ(inline_room.ndirty, asked.ndirty);
  EXPECT_EQ(asked.bytes.size(), static_cast<std::size_t>(asked.logical));
}

// A stream whose table is another's (a test's shim) gets every request through it.
TEST_F(StreamTest, AStreamWithAnotherTableIsAskedEveryTime) {
  static int asked = 0;
  static char *(*real)(stream *, int *, file_offset) = nullptr;
  OwnedStream inner(fd_to_stream(::open("/dev/null", O_WRONLY | O_CLOEXEC), ACTION_WRITE));
  ShimStream shim(inner.get());
  stream *s = &shim.st;
  real = s->alloc_w_at;
  s->alloc_w_at = [](stream *strm, int *length, file_offset where) {
    ++asked;
    return real(strm, length, where);
  };
  for (int i = 0; i < 10; ++i) ASSERT_NE(alloc_room(s, 3), nullptr);
  EXPECT_EQ(asked, 10);
}

// The kind of a stream is told by its table: a shim around a descriptor stream is not
// one, and fd_all_consumed answers false for it, even with the file inside read to its end.
TEST_F(StreamTest, AShimIsNotADescriptorStreamAndCannotTellTheEnd) {
  const std::string path = dir_.file("track");
  ASSERT_TRUE(rs::write_file(path, "card\n"));
  unit_action action = ACTION_READ;
  OwnedStream inner(open_external(path.c_str(), &action));
  ASSERT_NE(inner, nullptr) << std::strerror(errno);
  ShimStream shim(inner.get());
  EXPECT_TRUE(is_descriptor_stream(inner.get()));
  EXPECT_TRUE(is_descriptor_stream(init_error_stream()));  // the write side of a table only
  EXPECT_FALSE(is_descriptor_stream(&shim.st));

  std::string text;
  for (int guard = 0; guard < 100; ++guard) {
    int one = 1;
    const char *p = shim.st.alloc_r_at(&shim.st, &one, -1);
    ASSERT_NE(p, nullptr);
    if (one == 0) break;
    text += *p;
  }
  EXPECT_EQ(text, "card\n");
  EXPECT_FALSE(fd_all_consumed(&shim.st));
  EXPECT_TRUE(fd_all_consumed(inner.get()));
}

#ifndef NDEBUG
// The queries of a reader that follows positions take a descriptor stream only; a debug
// build stops at another kind before its record would be read.
TEST_F(StreamTest, PositionQueriesRefuseAStreamOfAnotherKind) {
  OwnedStream inner(fd_to_stream(::open("/dev/null", O_RDONLY | O_CLOEXEC), ACTION_READ));
  ShimStream shim(inner.get());
  refill_watch watch_of_refills{};
  int n = 0;
  file_offset at = 0;
  EXPECT_DEATH(fd_watch_refills(&shim.st, &watch_of_refills), "is_descriptor_stream");
  EXPECT_DEATH(fd_handed_out(&shim.st), "is_descriptor_stream");
  EXPECT_DEATH(fd_buffered(&shim.st, &n, &at), "is_descriptor_stream");
}
#endif

// A terminal gets every burst at once; the same burst on a pipe stays buffered.
TEST_F(StreamTest, TerminalGetsEachBurstAtItsSfree) {
  rs::Fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0)
    GTEST_SKIP() << "no pseudo-terminal available";
  const int terminal = ::open(::ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  OwnedStream s(fd_to_stream(terminal, ACTION_WRITE));
  EXPECT_EQ(as_unix(s.get())->unbuffered, 1u);
  Watching watching(terminal);

  ASSERT_TRUE(put(s.get(), "line one"));
  ASSERT_TRUE(put(s.get(), "\n"));
  EXPECT_THAT(watch.asked, ElementsAre());
  ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre(9u));
  ASSERT_TRUE(put(s.get(), "two\n"));
  ASSERT_EQ(s->sfree(s.get()), SUCCESS);
  EXPECT_THAT(watch.asked, ElementsAre(9u, 4u));
}

// Text-mode input over a pipe, where each read brings what the writer has sent so
// far: a carriage return at the end of one read is dropped only when the next read
// begins with a line feed, and delivered when the data ends after it.
TEST_F(StreamTest, CarriageReturnAtTheEndOfAReadWaitsForTheNextOne) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  OwnedStream s(fd_to_stream(fds[0], ACTION_READ));
  std::counting_semaphore<8> received(0);
  std::jthread writer([&] {
    rs::Fd out(fds[1]);
    const std::string_view parts[] = {"AB\r", "\nCD\r", "XY\r"};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
      // Each part waits until the reader has taken the bytes before it, so that
      // it arrives in a read of its own; the wait is bounded.
      if (i > 0) (void)received.try_acquire_for(std::chrono::seconds(5));
      (void)kernel_write(out.get(), parts[i].data(), parts[i].size());
    }
  });

  std::string text;
  for (int guard = 0; guard < 100; ++guard) {
    int one = 1;
    const char *p = s->alloc_r_at(s.get(), &one, -1);
    ASSERT_NE(p, nullptr);
    if (one == 0) break;
    text += *p;
    if (text == "AB" || text == "AB\nCD") received.release();
  }
  EXPECT_EQ(text, "AB\nCD\rXY\r");
}

// open_external asks for read-write access first; a FIFO is opened for reading only,
// since holding its write side would keep its data from ever ending.
TEST_F(StreamTest, RegularFileOpensForReadingAndWriting) {
  const std::string path = dir_.file("track");
  ASSERT_TRUE(rs::write_file(path, "card\n"));
  unit_action action = ACTION_WRITE;
  OwnedStream s(open_external(path.c_str(), &action));
  ASSERT_NE(s, nullptr) << std::strerror(errno);
  EXPECT_EQ(action, ACTION_READWRITE);
  EXPECT_EQ(as_unix(s.get())->file_length, 5);
  const int flags = ::fcntl(as_unix(s.get())->fd, F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
}

// A stream written and then read before its bytes were handed over: the refill hands
// them over first, in their place, and the read goes on after them.
TEST_F(StreamTest, AReadAfterAWriteHandsTheWrittenBytesOverFirst) {
  const std::string path = dir_.file("track");
  ASSERT_TRUE(rs::write_file(path, "abcdefghij\n"));
  unit_action action = ACTION_READ;
  OwnedStream s(open_external(path.c_str(), &action));
  ASSERT_NE(s, nullptr) << std::strerror(errno);
  char *room = alloc_room(s.get(), 3);
  ASSERT_NE(room, nullptr);
  std::string_view("XYZ").copy(room, 3);
  int one = 1;
  const char *byte = s->alloc_r_at(s.get(), &one, -1);
  ASSERT_NE(byte, nullptr);
  EXPECT_EQ(*byte, 'd');
  s.reset();
  EXPECT_EQ(rs::read_file(path), "XYZdefghij\n");
}

// A look before the first statement: the first block, after the text-mode rules, with
// nothing handed out; the reading then takes every byte from the first.
TEST_F(StreamTest, LookAheadShowsTheFirstBlockAndTakesNothing) {
  struct Case {
    std::string_view content;
    std::string_view seen;  // what the look shows
    std::string_view read;  // what the reading then takes
  };
  const Case cases[] = {
      {"AB\r\nCD", "AB\nCD", "AB\nCD"},
      {"", "", ""},
      {"AB\x1a\nCD", "AB", "AB"},
      // A lone carriage return at the block's end waits for what follows: the look shows
      // nothing yet, and the reading takes it as an ordinary byte.
      {"\r", "", "\r"},
  };
  for (const Case &c : cases) {
    const std::string path = dir_.file("track");
    ASSERT_TRUE(rs::write_file(path, std::string(c.content)));
    unit_action action = ACTION_READ;
    OwnedStream s(open_external(path.c_str(), &action));
    ASSERT_NE(s, nullptr) << std::strerror(errno);
    const char *at = nullptr;
    const int n = fd_look_ahead(s.get(), &at);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string_view(at, static_cast<std::size_t>(n)), c.seen) << c.content;
    EXPECT_EQ(fd_handed_out(s.get()), 0);
    std::string text;
    for (int guard = 0; guard < 100; ++guard) {
      int one = 1;
      const char *p = s->alloc_r_at(s.get(), &one, -1);
      ASSERT_NE(p, nullptr);
      if (one == 0) break;
      text += *p;
    }
    EXPECT_EQ(text, c.read) << c.content;
  }
}

// A file whose lines end in CR alone, taken so after the look (and a mark passed over):
// every CR that no LF follows is handed out as an LF, at a block's end too, and a CR LF
// is one line end even where the blocks part it.
TEST_F(StreamTest, LinesEndingInCrAloneAreHandedOutAsLineFeeds) {
  const std::string x(8191, 'x');
  const std::string y(8191, 'y');
  struct Case {
    const char *name;
    std::string content;
    int mark;
    std::string read;
  };
  const Case cases[] = {
      {"Lines", "AB\rCD\r", 0, "AB\nCD\n"},
      {"CrLfAmongThem", "A\rB\r\nC\r\r", 0, "A\nB\nC\n\n"},
      {"AfterAMark",
       "\xef\xbb\xbf"
       "A\rB",
       3, "A\nB"},
      {"CrEndsTheFirstBlock", x + "\rD\r", 0, x + "\nD\n"},
      {"CrLfPartedByTheFirstBlock", x + "\r\nD", 0, x + "\nD"},
      {"CrLfPartedByTheSecondBlock", x + "\r" + y + "\r\nZ\r", 0, x + "\n" + y + "\nZ\n"},
      {"LfAloneAfterTheSecondBlock", x + "\r" + y + "\r\n", 0, x + "\n" + y + "\n"},
      {"CrEndsTheFile", x + "\r", 0, x + "\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file("track");
    ASSERT_TRUE(rs::write_file(path, c.content));
    unit_action action = ACTION_READ;
    OwnedStream s(open_external(path.c_str(), &action));
    ASSERT_NE(s, nullptr) << std::strerror(errno);
    const char *at = nullptr;
    ASSERT_GE(fd_look_ahead(s.get(), &at), 0);
    fd_pass_over(s.get(), c.mark);
    fd_end_lines_at_cr(s.get());
    std::string text;
    for (std::size_t guard = 0; guard < c.content.size() + 2; ++guard) {
      int one = 1;
      const char *p = s->alloc_r_at(s.get(), &one, -1);
      ASSERT_NE(p, nullptr);
      if (one == 0) break;
      text += *p;
    }
    EXPECT_TRUE(text == c.read) << text.size() << " bytes, not " << c.read.size();
    EXPECT_EQ(fd_handed_out(s.get()), static_cast<file_offset>(c.mark + c.read.size()));
  }
}

TEST_F(StreamTest, DirectoryDoesNotOpen) {
  unit_action action = ACTION_READ;
  errno = 0;
  EXPECT_EQ(open_external(dir_.path().c_str(), &action), nullptr);
  EXPECT_EQ(errno, EISDIR);
}

// Runs in a child bounded by alarm(): a writer thread sends two lines and closes its
// end; the stream must read them and then meet the end of the data.
[[noreturn]] void read_fifo_to_its_end(const std::string &path) {
  ::alarm(10);
  std::thread writer([&] {
    rs::Fd out(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    (void)kernel_write(out.get(), "line one\nline two\n", 18);
  });
  unit_action action = ACTION_WRITE;
  stream *s = open_external(path.c_str(), &action);
  if (s == nullptr) std::_Exit(10);
  std::string text;
  for (;;) {
    int one = 1;
    const char *p = s->alloc_r_at(s, &one, -1);
    if (p == nullptr) std::_Exit(11);
    if (one == 0) break;
    text += *p;
  }
  writer.join();
  if (action != ACTION_READ) std::_Exit(12);
  if ((::fcntl(as_unix(s)->fd, F_GETFL) & O_ACCMODE) != O_RDONLY) std::_Exit(13);
  if (text != "line one\nline two\n") std::_Exit(14);
  std::_Exit(0);
}

TEST_F(StreamTest, FifoOpensReadOnlyAndReadsToItsEnd) {
  const std::string path = dir_.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
  // Exit 10: no stream; 11: a read failed; 12/13: not read-only; 14: wrong bytes;
  // killed by SIGALRM: the data never ended.
  EXPECT_EXIT(read_fifo_to_its_end(path), ExitedWithCode(0), "");
}

}  // namespace
