// Random format texts: a small tree drawn first, then spelled with the freedoms the
// parser allows (either case, blanks, commas left out after literals and colons).
#include "twin/format_maker.h"

#include <array>
#include <cctype>
#include <string_view>

namespace twin {

namespace {

struct Node {
  enum Kind { data, skip, literal, colon, group, other } kind = data;
  FormatField field;
  int repeat = 1;       // a data descriptor's or a group's
  bool counted = true;  // the repeat count is written
  int m = -1;           // Iw.m
  std::string chars;    // a literal's characters, or the text of another descriptor
  char delimiter = '\'';
  std::vector<Node> children;
};

constexpr std::size_t kMostFields = 4000;

FormatField data_field(Dice &dice, bool reading) {
  FormatField f;
  const int roll = dice.below(100);
  if (roll < 40) {
    f.kind = ItemKind::integer;
    f.width = dice.percent(2) ? 0 : dice.percent(80) ? dice.between(1, 6) : dice.between(7, 20);
  } else if (roll < 75) {
    f.kind = ItemKind::real;
    f.width = dice.percent(3) ? 0 : dice.percent(80) ? dice.between(1, 9) : dice.between(10, 30);
    f.decimals = dice.percent(85) ? dice.between(0, f.width < 4 ? f.width : 4) : dice.between(0, 12);
  } else {
    f.kind = ItemKind::character;
    f.width = dice.percent(35) ? -1 : dice.between(1, 12);
  }
  if (reading && f.width == 0 && dice.percent(50)) f.width = 1;
  return f;
}

std::string literal_chars(Dice &dice) {
  static constexpr std::string_view alphabet = "ab z-,.'\"|*1(";
  std::string out;
  const int n = dice.percent(10) ? 0 : dice.between(1, 6);
  for (int i = 0; i < n; ++i) out += alphabet[static_cast<std::size_t>(dice.below(alphabet.size()))];
  return out;
}

// Descriptors that parse but that the walk does not carry out.
constexpr std::array<std::string_view, 21> kOtherDescriptors = {"/",   "sp",  "ss", "s",     "bn",   "bz",    "t5",
                                                                "tl2", "tr3", "l2", "e10.3", "g8.2", "d9.2",  "o5",
                                                                "z4",  "b8",  "2p", "-1p",   "$",    "en8.2", "es9.2"};

Node make_node(Dice &dice, int depth, bool reading, bool allow_other);

std::vector<Node> make_list(Dice &dice, int depth, bool reading, bool allow_other) {
  std::vector<Node> list;
  const int n = depth == 0 ? dice.between(1, 6) : dice.between(1, 4);
  list.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) list.push_back(make_node(dice, depth, reading, allow_other));
  return list;
}

Node make_node(Dice &dice, int depth, bool reading, bool allow_other) {
  Node node;
  int roll = dice.below(100);
  if (reading && roll >= 62 && roll < 74 && !dice.percent(5)) roll = 0;  // literals fail a read
  if (roll < 50) {
    node.kind = Node::data;
    node.field = data_field(dice, reading);
    if (node.field.kind == ItemKind::integer && node.field.width > 0 && dice.percent(25))
      node.m = dice.percent(97) ? dice.between(0, node.field.width) : node.field.width + 1;
    node.repeat = dice.percent(20) ? dice.between(2, 4) : 1;
    node.counted = node.repeat > 1 || dice.percent(5);
  } else if (roll < 62) {
    node.kind = Node::skip;
    node.field.skip = true;
    node.field.width = dice.percent(70) ? 1 : dice.between(1, 9);
    node.counted = node.field.width > 1 || dice.percent(30);
  } else if (roll < 74) {
    node.kind = Node::literal;
    node.chars = literal_chars(dice);
    node.delimiter = dice.percent(50) ? '\'' : '"';
  } else if (roll < 80) {
    node.kind = Node::colon;
  } else if (roll < 96 && depth < 3) {
    node.kind = Node::group;
    node.repeat = dice.percent(3) ? dice.between(20, 120) : dice.percent(40) ? 1 : dice.between(2, 4);
    node.counted = node.repeat > 1 || dice.percent(30);
    node.children = make_list(dice, depth + 1, reading, allow_other);
  } else if (allow_other) {
    node.kind = Node::other;
    node.chars = kOtherDescriptors[static_cast<std::size_t>(dice.below(kOtherDescriptors.size()))];
  } else {
    node.kind = Node::data;
    node.field = data_field(dice, reading);
  }
  return node;
}

// Letters in either case, blanks between tokens now and then.
class Speller {
 public:
  Speller(Dice &dice, std::string &out) : dice_(dice), out_(out) {}
  void letters(std::string_view text) {
    blank();
    for (const char c : text) out_ += dice_.percent(50) ? static_cast<char>(std::toupper(c)) : c;
  }
  void number(int n) {
    blank();
    out_ += std::to_string(n);
  }
  void raw(std::string_view text) { out_ += text; }
  void blank() {
    if (dice_.percent(5)) out_ += ' ';
  }

 private:
  Dice &dice_;
  std::string &out_;
};

void spell_list(Speller &s, Dice &dice, const std::vector<Node> &list);

void spell(Speller &s, Dice &dice, const Node &node) {
  switch (node.kind) {
    case Node::data: {
      if (node.counted) s.number(node.repeat);
      const FormatField &f = node.field;
      if (f.kind == ItemKind::integer) {
        s.letters("i");
        s.number(f.width);
        if (node.m >= 0) {
          s.raw(".");
          s.number(node.m);
        }
      } else if (f.kind == ItemKind::real) {
        s.letters("f");
        s.number(f.width);
        s.raw(".");
        s.number(f.decimals);
      } else {
        s.letters("a");
        if (f.width >= 0) s.number(f.width);
      }
      break;
    }
    case Node::skip:
      if (node.counted) s.number(node.field.width);
      s.letters("x");
      break;
    case Node::literal: {
      std::string text(1, node.delimiter);
      for (const char c : node.chars) {
        text += c;
        if (c == node.delimiter) text += c;
      }
      text += node.delimiter;
      s.blank();
      s.raw(text);
      break;
    }
    case Node::colon: s.raw(":"); break;
    case Node::group:
      if (node.counted) s.number(node.repeat);
      s.raw("(");
      spell_list(s, dice, node.children);
      s.raw(")");
      break;
    case Node::other: s.letters(node.chars); break;
  }
}

void spell_list(Speller &s, Dice &dice, const std::vector<Node> &list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    spell(s, dice, list[i]);
    if (i + 1 == list.size()) break;
    // A comma may be left out after a literal or a colon.
    const bool optional = list[i].kind == Node::literal || list[i].kind == Node::colon;
    if (!optional || dice.percent(70)) s.raw(",");
    s.blank();
  }
}

void gather(const std::vector<Node> &list, std::size_t from, std::vector<FormatField> &out) {
  for (std::size_t i = from; i < list.size() && out.size() < kMostFields; ++i) {
    const Node &node = list[i];
    if (node.kind == Node::data || node.kind == Node::skip) {
      for (int r = 0; r < node.repeat; ++r) out.push_back(node.field);
    } else if (node.kind == Node::group) {
      for (int r = 0; r < node.repeat && out.size() < kMostFields; ++r) gather(node.children, 0, out);
    }
  }
}

// Makes a well-formed text malformed: a byte dropped, one put in, or the end cut off.
std::string damaged(Dice &dice, std::string text) {
  static constexpr std::string_view alphabet = "()',.:xXiIfFaA0123456789-+Q/ h\"";
  const auto at = static_cast<std::size_t>(dice.below(static_cast<int>(text.size())));
  switch (dice.below(3)) {
    case 0: text.erase(at, 1); break;
    case 1: text.insert(at, 1, alphabet[static_cast<std::size_t>(dice.below(alphabet.size()))]); break;
    default: text.resize(at); break;
  }
  return text;
}

}  // namespace

MadeFormat make_format(Dice &dice, bool reading) {
  std::vector<Node> list;
  if (dice.percent(2)) {
    // More nodes than the fixed table holds.
    const int n = dice.between(150, 260);
    for (int i = 0; i < n; ++i) {
      Node node;
      node.kind = i % 3 == 2 ? Node::skip : Node::data;
      node.field = node.kind == Node::skip ? FormatField{true, ItemKind::integer, 1, 0} : data_field(dice, reading);
      node.counted = false;
      list.push_back(node);
    }
  } else {
    list = make_list(dice, 0, reading, dice.percent(3));
  }

  MadeFormat made;
  Speller s(dice, made.text);
  s.raw("(");
  spell_list(s, dice, list);
  s.raw(")");
  if (dice.percent(4)) made.text += dice.percent(50) ? " and after" : ",i2)";
  if (dice.percent(3)) made.text = damaged(dice, made.text);

  gather(list, 0, made.pass);
  std::size_t last_group = list.size();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].kind == Node::group) last_group = i;
  gather(list, last_group == list.size() ? 0 : last_group, made.tail);
  return made;
}

std::string with_digit_changed(Dice &dice, const std::string &text) {
  std::vector<std::size_t> digits;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) digits.push_back(i);
  std::string out = text;
  if (digits.empty()) return out;
  char &c = out[digits[static_cast<std::size_t>(dice.below(static_cast<int>(digits.size())))]];
  c = static_cast<char>('0' + (c - '0' + dice.between(1, 9)) % 10);
  return out;
}

}  // namespace twin
