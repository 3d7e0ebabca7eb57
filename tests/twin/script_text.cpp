// A script as text: what --print-script shows, and what the twin test quotes of the
// first statement whose outcome differs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "twin/script.h"

namespace twin {

namespace {

// Sizes 1, 2 and 4 are widened with their sign; every other size is copied as 8 bytes, so the item
// must hold at least that many. memcpy is used because the bytes need not be aligned for an
// integer.
std::string integer_value(const ScriptItem &item) {
  std::int64_t value = 0;
  switch (item.size) {
    case 1:
      // The byte's two's complement value.
      value = static_cast<unsigned char>(item.bytes[0]);
      // 0xff is 255 here and becomes -1; 0x80 becomes -128, while 0x7f stays 127.
      if (value > 127) value -= 256;
      break;
    case 2: {
      std::int16_t v;
      std::memcpy(&v, item.bytes.data(), 2);
      value = v;
      break;
    }
    case 4: {
      std::int32_t v;
      std::memcpy(&v, item.bytes.data(), 4);
      value = v;
      break;
    }
    default: std::memcpy(&value, item.bytes.data(), 8); break;
  }
  return std::to_string(value);
}

// The value, and its bits too, as a NaN's payload or a negative zero would not show.
std::string real_value(const ScriptItem &item) {
  // The longest double takes 24 characters and its bits in parentheses 20, so 45 bytes with the
  // terminator.
  char text[64];
  if (item.size == 4) {
    float v;
    std::uint32_t bits;
    std::memcpy(&v, item.bytes.data(), 4);
    std::memcpy(&bits, item.bytes.data(), 4);
    // Nine significant digits tell any two floats apart, as 17 do for doubles below.
    std::snprintf(text, sizeof text, "%.9g(0x%08x)", static_cast<double>(v), bits);
  } else {
    double v;
    std::uint64_t bits;
    std::memcpy(&v, item.bytes.data(), 8);
    std::memcpy(&bits, item.bytes.data(), 8);
    std::snprintf(text, sizeof text, "%.17g(0x%016llx)", v, static_cast<unsigned long long>(bits));
  }
  return text;
}

// Gives "i4=-1" with the value and "i4" without it.
std::string item_text(const ScriptItem &item, bool with_value) {
  const char letter = item.kind == ItemKind::integer ? 'i' : item.kind == ItemKind::real ? 'r' : 'c';
  std::string out = letter + std::to_string(item.size);
  if (!with_value) return out;
  if (item.kind == ItemKind::integer) return out + "=" + integer_value(item);
  if (item.kind == ItemKind::real) return out + "=" + real_value(item);
  return out + "=\"" + escaped(item.bytes) + "\"";
}

std::string branches_text(const Branches &b) {
  std::string out;
  // The first pair spells out its type so that the braced ones after it can convert to it. With
  // iostat and end set the result is "[iostat end]", with none "[]".
  for (const auto &[on, name] : {std::pair{b.iostat, "iostat"}, {b.err, "err"}, {b.end, "end"}, {b.eor, "eor"}}) {
    if (!on) continue;
    out += out.empty() ? "" : " ";
    out += name;
  }
  return "[" + out + "]";
}

const char *action_name(Action action) {
  switch (action) {
    case Action::write: return "write";
    case Action::read: return "read";
    case Action::list_write: return "list-write";
    default: return "edit";
  }
}

}  // namespace

std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Without the cast a byte such as 0xe9 could be negative where char is signed, and would print
    // as ffffffe9 instead of e9.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

std::string describe(const Script &script) {
  std::string out;
  // A working copy that the edits below change, so each statement is shown with the format text in
  // force when it runs.
  std::vector<std::string> slots = script.slots;
  // Appended piece by piece: a literal in front of a temporary string makes GCC 12 warn
  // of an overlap that cannot happen (-Wrestrict).
  auto slot_text = [&out](std::size_t slot, std::string_view text) {
    out += "slot ";
    out += std::to_string(slot);
    out += " \"";
    out += escaped(text);
    out += '"';
  };
  // The newline ending the last slot line also lets the twin test's search for a newline and "#1 "
  // find the first statement.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slot_text(i, slots[i]);
    out += '\n';
  }
  for (std::size_t k = 0; k < script.statements.size(); ++k) {
    const Statement &s = script.statements[k];
    out += '#';
    // Counted from 1 as in the transcript, edits included, so the number also serves as the
    // --statements limit that ends with this statement.
    out += std::to_string(k + 1);
    out += ' ';
    out += action_name(s.action);
    out += ' ';
    if (s.action == Action::edit_format) {
      slots[static_cast<std::size_t>(s.slot)] = s.text;
      slot_text(static_cast<std::size_t>(s.slot), s.text);
      out += '\n';
      continue;
    }
    out += "unit ";
    out += std::to_string(s.unit);
    out += ' ';
    // A negative slot means no format text, and as an index it would wrap to a huge value.
    if (s.slot >= 0) {
      slot_text(static_cast<std::size_t>(s.slot), slots[static_cast<std::size_t>(s.slot)]);
      out += ' ';
    }
    out += branches_text(s.branches);
    out += ':';
    for (const ScriptItem &item : s.items) {
      out += ' ';
      // A read's items show only kind and size, since the runner overwrites their bytes with a
      // filler before the read.
      out += item_text(item, s.action != Action::read);
    }
    out += "\n";
  }
  out += "input \"" + escaped(script.input) + "\"\n";
  return out;
}

}  // namespace twin
