// A test fixture for the record layer: unit 6 writes into a temporary file and unit 3
// reads one, so statements can be run and their bytes compared.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <string>

#include "io/io.h"
#include "io/open.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/main.h"

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    close_units();
    ioparm = st_parameter{};
    g = global_t{};
    g.max_offset = 2147483647;
    line = 0;
    filename = nullptr;
    init_options();
    // Files are unlinked as soon as they are open: a death test's child never
    // reaches TearDown.
    char name[] = "/tmp/trakcsv-test-XXXXXX";
    output_fd_ = ::mkstemp(name);
    ASSERT_GE(output_fd_, 0);
    ::unlink(name);
    gfc_unit *u = insert_unit(6);
    u->s = fd_to_stream(output_fd_, ACTION_WRITE);
    u->flags = unit_flags{ACCESS_SEQUENTIAL, ACTION_WRITE, BLANK_ZERO, DELIM_NONE,
                          FORM_FORMATTED, POSITION_ASIS, STATUS_OLD, PAD_YES};
    u->recl = options.default_recl;
    u->endfile = AT_ENDFILE;
  }

  void TearDown() override { close_units(); }

  // Everything unit 6 has written so far, flushed out of its buffer.
  std::string output() {
    gfc_unit *u = find_unit(6);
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

  // Connects unit 3 to a temporary file holding content, as the converter's open does.
  void open_input(const std::string &content) {
    const std::string path = make_temp(content);
    ioparm = st_parameter{};
    ioparm.unit = 3;
    ioparm.file = path.c_str();
    ioparm.file_len = static_cast<int>(path.size());
    ioparm.status = "old";
    ioparm.status_len = 3;
    st_open();
    ::unlink(path.c_str());
    ASSERT_EQ(ioparm.library_return, LIBRARY_OK);
  }

  // A temporary file holding content; the caller unlinks it.
  static std::string make_temp(const std::string &content) {
    char name[] = "/tmp/trakcsv-test-XXXXXX";
    int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    if (!content.empty()) {
      EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    }
    ::close(fd);
    return name;
  }

 private:
  int output_fd_ = -1;
};
