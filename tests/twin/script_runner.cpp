// The statements of a script through the layer's statement interface. Each transcript
// line holds what the caller can see of a statement: its outcome, its status variable
// and, for a read, every byte of every item.
#include "twin/script_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io/io.h"
#include "io/open.h"
#include "io/transfer.h"

namespace twin {

namespace {

// The status variable before a statement: a value no failure sets.
constexpr int kStatusUntouched = -12345;

// The slots' buffers, each as long as the longest text it holds in the script, so that a
// read past a text's end is a read past its buffer under the address sanitizer. Static,
// so that what a fatal exit leaves is still reachable.
std::vector<std::unique_ptr<char[]>> slot_buffers;
std::vector<int> slot_lengths;
// The items of the statement in progress, each in a block of exactly its size.
std::vector<std::unique_ptr<char[]>> items;

// All of text, or an abort: a transcript or an input with a hole would compare as a difference.
void put(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

void set_slot(std::size_t slot, const std::string &text) {
  std::memcpy(slot_buffers[slot].get(), text.data(), text.size());
  slot_lengths[slot] = static_cast<int>(text.size());
}

void prepare_slots(const Script &script) {
  std::vector<std::size_t> capacity;
  for (const std::string &text : script.slots) capacity.push_back(text.size());
  for (const Statement &s : script.statements)
    if (s.action == Action::edit_format)
      capacity[static_cast<std::size_t>(s.slot)] = std::max(capacity[static_cast<std::size_t>(s.slot)], s.text.size());
  for (std::size_t i = 0; i < script.slots.size(); ++i) {
    slot_buffers.push_back(std::make_unique<char[]>(capacity[i]));
    slot_lengths.push_back(0);
    set_slot(i, script.slots[i]);
  }
}

// Connects unit 3 to an unlinked temporary file holding the input, as the converter's
// open does; the outcome goes to the transcript.
void open_input(const std::string &input, int transcript_fd) {
  const char *dir = std::getenv("TMPDIR");
  std::string name = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/trakcsv-twin-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) std::abort();
  put(fd, input);
  ::close(fd);
  ioparm.unit = 3;
  ioparm.file = name.c_str();
  ioparm.file_len = static_cast<int>(name.size());
  ioparm.status = "old";
  ioparm.status_len = 3;
  ioparm.err = 1;
  st_open();
  ::unlink(name.c_str());
  put(transcript_fd, "open " + std::to_string(ioparm.library_return) + "\n");
}

void transfer(const ScriptItem &item, char *p) {
  switch (item.kind) {
    case ItemKind::integer: transfer_integer(p, item.size); break;
    case ItemKind::real: transfer_real(p, item.size); break;
    case ItemKind::character: transfer_character(p, item.size); break;
  }
}

std::string hex(const char *p, int n) {
  std::string out;
  char two[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(p[i]));
    out += two;
  }
  return out;
}

void run_statement(const Statement &s, std::size_t number, int transcript_fd) {
  if (s.action == Action::edit_format) {
    set_slot(static_cast<std::size_t>(s.slot), s.text);
    return;
  }
  filename = "script";
  line = static_cast<int>(number);
  static int status;
  status = kStatusUntouched;
  ioparm.unit = s.unit;
  if (s.action == Action::list_write) {
    ioparm.list_format = 1;
  } else {
    ioparm.format = slot_buffers[static_cast<std::size_t>(s.slot)].get();
    ioparm.format_len = slot_lengths[static_cast<std::size_t>(s.slot)];
  }
  if (s.branches.iostat) ioparm.iostat = &status;
  ioparm.err = s.branches.err ? 1 : 0;
  ioparm.end = s.branches.end ? 1 : 0;
  ioparm.eor = s.branches.eor ? 1 : 0;

  const bool reading = s.action == Action::read;
  items.clear();
  for (const ScriptItem &item : s.items) {
    items.push_back(std::make_unique<char[]>(static_cast<std::size_t>(item.size)));
    if (reading)
      std::memset(items.back().get(), kUnread, static_cast<std::size_t>(item.size));
    else
      std::memcpy(items.back().get(), item.bytes.data(), static_cast<std::size_t>(item.size));
  }

  if (reading)
    st_read();
  else
    st_write();
  for (std::size_t i = 0; i < s.items.size(); ++i) transfer(s.items[i], items[i].get());
  if (reading)
    st_read_done();
  else
    st_write_done();

  std::string line_text = "#";
  line_text += std::to_string(number);
  line_text += " return ";
  line_text += std::to_string(ioparm.library_return);
  if (s.branches.iostat) {
    line_text += " iostat ";
    line_text += std::to_string(status);
  }
  if (reading) {
    line_text += " items";
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      line_text += ' ';
      line_text += hex(items[i].get(), s.items[i].size);
    }
  }
  line_text += '\n';
  put(transcript_fd, line_text);
}

}  // namespace

void run_script(const Script &script, std::size_t limit, int transcript_fd) {
  prepare_slots(script);
  open_input(script.input, transcript_fd);
  for (std::size_t k = 0; k < script.statements.size() && k < limit; ++k)
    run_statement(script.statements[k], k + 1, transcript_fd);
}

}  // namespace twin
