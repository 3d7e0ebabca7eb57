// A test fixture for the record layer: unit 6 writes into a temporary file and unit 3
// reads one, so statements can be run and their bytes compared.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "io/io.h"
#include "io/open.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/main.h"

// The layer's state as at start-up, with no unit connected; tests connect their own.
class LayerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    close_units();
    ioparm = st_parameter{};
    g = global_t{};
    g.max_offset = 2147483647;
    line = 0;
    filename = nullptr;
    init_options();
  }

  void TearDown() override { close_units(); }

  // Connects unit 3 to a temporary file holding content, as the converter's open does.
  // The file is unlinked at once (the descriptor keeps it): a death test's child never
  // reaches TearDown.
  static void open_input(std::string_view content) {
    char name[] = "/tmp/trakcsv-test-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const bool written =
        content.empty() || ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    ioparm = st_parameter{};
    ioparm.unit = 3;
    ioparm.file = name;
    ioparm.file_len = static_cast<int>(std::strlen(name));
    ioparm.status = "old";
    ioparm.status_len = 3;
    st_open();
    ::unlink(name);
    ASSERT_TRUE(written);
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  }
};

// Adds unit 6, writing into an unlinked temporary file that output() reads back.
class LayerTest : public LayerStateTest {
 protected:
  void SetUp() override {
    LayerStateTest::SetUp();
    char name[] = "/tmp/trakcsv-test-XXXXXX";
    output_fd_ = ::mkstemp(name);
    ASSERT_GE(output_fd_, 0);
    ::unlink(name);
    unit_record *u = insert_unit(6);
    u->s = fd_to_stream(output_fd_, ACTION_WRITE);
    u->flags = unit_flags{ACCESS_SEQUENTIAL, ACTION_WRITE,  BLANK_ZERO, DELIM_NONE,
                          FORM_FORMATTED,    POSITION_ASIS, STATUS_OLD, PAD_YES};
    u->recl = options.default_recl;
    u->endfile = AT_ENDFILE;
  }

  // Everything unit 6 has written so far, flushed out of its buffer.
  std::string output() const {
    unit_record *u = find_unit(6);
    if (u != nullptr) fd_flush(reinterpret_cast<unix_stream *>(u->s));
    std::string text;
    char buffer[4096];
    ssize_t n;
    off_t at = 0;
    while ((n = ::pread(output_fd_, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
    return text;
  }

 private:
  int output_fd_ = -1;
};
