// A script of statements for the record layer: format texts in buffers of fixed
// addresses, the file unit 3 reads, and the statements with their items and branches.
// The driver runs one through whichever build it is linked with.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace twin {

enum class ItemKind { integer, real, character };

// One item: its kind and size in bytes (1, 2, 4 or 8 for an integer, 4 or 8 for a real,
// any length for characters), and for a write the bytes of its value.
struct ScriptItem {
  ItemKind kind;
  int size;
  std::string bytes;
};

// The bytes of a value as a written item holds them.
template <typename T>
std::string bytes_of(T value) {
  std::string out(sizeof value, '\0');
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

enum class Action {
  write,        // formatted, through a slot's text
  read,         // formatted, through a slot's text
  list_write,   // list-directed
  edit_format,  // a slot's text overwritten in place: the same address, new content
};

// What a failure of the statement may take instead of the fatal report.
struct Branches {
  bool iostat = false;
  bool err = false;
  bool end = false;
  bool eor = false;
};

struct Statement {
  Action action = Action::write;
  int unit = 6;
  int slot = -1;     // the format's slot; none for a list-directed write
  std::string text;  // edit_format: the slot's new text
  std::vector<ScriptItem> items;
  Branches branches;
};

struct Script {
  std::vector<std::string> slots;  // the format texts at the start
  std::string input;               // the file unit 3 is connected to
  std::vector<Statement> statements;
};

// Room of a slot: no text of a script is longer.
inline constexpr std::size_t kSlotCapacity = 2048;
// The byte a read's item holds before the statement: what is left of it was not read.
inline constexpr char kUnread = '\xA5';

// Bytes as a C string literal would spell them: printable ASCII as it is, the rest \xNN.
std::string escaped(std::string_view bytes);
// The whole script: its slots, then its statements one a line, numbered from 1 as the
// transcript numbers them and each with its format's text as it stands then, then the input.
std::string describe(const Script &script);

}  // namespace twin
