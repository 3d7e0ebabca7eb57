// Random format texts: a small tree drawn first, then spelled with the freedoms the
// parser allows (either case, blanks, commas left out after literals and colons).
#include "twin/format_maker.h"

#include <algorithm>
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
  // `exact`: never two literals of one delimiter without a comma between, which the
  // parser takes as one literal holding the delimiter.
  Speller(Dice &dice, std::string &out, bool exact = false) : dice_(dice), out_(out), exact_(exact) {}
  bool exact() const { return exact_; }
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
  bool exact_;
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
    const bool merges = list[i].kind == Node::literal && list[i + 1].kind == Node::literal &&
                        list[i].delimiter == list[i + 1].delimiter;
    if (!optional || dice.percent(70) || (merges && s.exact())) s.raw(",");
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

// --- Costs, and formats made to a measure ---

long long capped(long long v) { return std::min(v, 1LL << 40); }

FormatCost cost_of(const std::vector<Node> &list, bool reading) {
  FormatCost cost;
  for (const Node &node : list) {
    ++cost.nodes;
    switch (node.kind) {
      case Node::data: cost.walk += node.repeat; break;
      case Node::skip:
        ++cost.walk;
        if (!reading) cost.glue += node.field.width;
        break;
      case Node::literal:
        ++cost.walk;
        if (!reading) cost.glue += static_cast<long long>(node.chars.size());
        break;
      case Node::group: {
        const FormatCost inner = cost_of(node.children, reading);
        cost.nodes += inner.nodes;
        cost.walk = capped(cost.walk + node.repeat * inner.walk);
        cost.glue = capped(cost.glue + node.repeat * inner.glue);
        break;
      }
      default: ++cost.walk; break;
    }
  }
  return cost;
}

// The text of a tree, with the fields of its passes and what it costs once kept (when the
// text is `exact`: then the parser builds the same tree).
MadeFormat spelled(Dice &dice, const std::vector<Node> &list, bool reading, bool exact = true) {
  MadeFormat made;
  Speller s(dice, made.text, exact);
  s.raw("(");
  spell_list(s, dice, list);
  s.raw(")");
  made.cost = cost_of(list, reading);
  made.cost.nodes += 1;  // the root
  gather(list, 0, made.pass);
  std::size_t last_group = list.size();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].kind == Node::group) last_group = i;
  gather(list, last_group == list.size() ? 0 : last_group, made.tail);
  return made;
}

// A data descriptor that parses in either direction: a positive width for a read, no
// Iw.m; `plain` gives it a fixed width in a write too.
Node data_node(Dice &dice, bool reading, bool plain) {
  Node node;
  node.field = data_field(dice, reading);
  if ((reading || plain) && node.field.width <= 0) node.field.width = dice.between(1, 8);
  if (node.field.kind == ItemKind::real && node.field.decimals > node.field.width) node.field.decimals = 0;
  node.counted = dice.percent(5);
  return node;
}

Node skip_node(int width) {
  Node node;
  node.kind = Node::skip;
  node.field = FormatField{true, ItemKind::integer, width, 0};
  node.counted = width > 1;
  return node;
}

Node literal_node(Dice &dice, int length) {
  static constexpr std::string_view alphabet = "ab z-,.'\"|*1(";
  Node node;
  node.kind = Node::literal;
  for (int i = 0; i < length; ++i) node.chars += alphabet[static_cast<std::size_t>(dice.below(alphabet.size()))];
  node.delimiter = dice.percent(50) ? '\'' : '"';
  return node;
}

// One node of a walk: a data descriptor mostly, else an X, a literal (writes only) or a
// colon; only data descriptors when `plain`.
Node leaf(Dice &dice, bool reading, bool plain) {
  const int roll = plain ? 0 : dice.below(100);
  if (roll < 60) return data_node(dice, reading, plain);
  if (roll < 80) return skip_node(dice.percent(70) ? 1 : dice.between(2, 9));
  if (roll < 92 && !reading) return literal_node(dice, dice.between(0, 5));
  Node node;
  node.kind = Node::colon;
  return node;
}

Node group_of(Dice &dice, int repeat, std::vector<Node> children) {
  Node node;
  node.kind = Node::group;
  node.repeat = repeat;
  node.counted = repeat > 1 || dice.percent(30);
  node.children = std::move(children);
  return node;
}

// Exactly `elements` nodes, groups among them.
std::vector<Node> list_of_nodes(Dice &dice, bool reading, int elements, int depth, bool plain) {
  std::vector<Node> list;
  while (elements > 0) {
    if (elements >= 2 && depth < 3 && dice.percent(15)) {
      const int inner = dice.between(1, std::min(elements - 1, 40));
      list.push_back(group_of(dice, dice.percent(50) ? 1 : dice.between(2, 3),
                              list_of_nodes(dice, reading, inner, depth + 1, plain)));
      elements -= 1 + inner;
    } else {
      list.push_back(leaf(dice, reading, plain));
      --elements;
    }
  }
  return list;
}

// A walk of exactly `length` entries in a few nodes: a group of a few leaves repeated, and
// the rest as leaves before or after it or as one repeated data descriptor.
std::vector<Node> list_of_walk(Dice &dice, bool reading, int length, bool plain) {
  std::vector<Node> inner;
  for (int n = dice.between(1, 3); n > 0 && static_cast<int>(inner.size()) < length; --n)
    inner.push_back(leaf(dice, reading, plain));
  std::vector<Node> list;
  if (inner.empty()) return list;  // "()": a walk of no entries
  const int width = static_cast<int>(inner.size());
  const int repeat = length / width;
  const int rest = length % width;
  std::vector<Node> others;
  if (rest > 1 && dice.percent(50)) {
    Node d = data_node(dice, reading, plain);
    d.repeat = rest;
    d.counted = true;
    others.push_back(d);
  } else {
    for (int i = 0; i < rest; ++i) others.push_back(leaf(dice, reading, plain));
  }
  const bool rest_first = dice.percent(50);
  if (rest_first) list = others;
  list.push_back(group_of(dice, repeat, std::move(inner)));
  if (!rest_first) list.insert(list.end(), others.begin(), others.end());
  return list;
}

// Write glue of exactly `bytes`: X widths and literals between a few data descriptors.
std::vector<Node> list_of_glue(Dice &dice, int bytes, bool plain) {
  std::vector<Node> list;
  for (int pieces = dice.between(1, 3); bytes > 0; --pieces) {
    const int piece = pieces <= 1 ? bytes : dice.between(1, bytes);
    for (int n = dice.between(0, 2); n > 0; --n) list.push_back(data_node(dice, false, plain));
    list.push_back(piece <= 12 && dice.percent(40) ? literal_node(dice, piece) : skip_node(piece));
    bytes -= piece;
  }
  list.push_back(data_node(dice, false, plain));
  return list;
}

// One pass of a write of exactly `bytes` (one at least): fields of fixed widths, and an X
// that makes up the rest before the last of them.
std::vector<Node> list_of_record(Dice &dice, int bytes) {
  std::vector<Node> list;
  int left = bytes;
  for (int n = dice.between(0, 4); n > 0; --n) {
    Node node = dice.percent(80) ? data_node(dice, false, true) : literal_node(dice, dice.between(1, 5));
    const int width = node.kind == Node::literal ? static_cast<int>(node.chars.size()) : node.field.width;
    if (width + 2 > left) break;
    left -= width;
    list.push_back(node);
  }
  Node last = data_node(dice, false, true);
  last.field.width = std::min(last.field.width, left);
  if (last.field.kind == ItemKind::real) last.field.decimals = std::min(last.field.decimals, last.field.width);
  left -= last.field.width;
  if (left > 0) list.insert(list.begin() + dice.below(static_cast<int>(list.size()) + 1), skip_node(left));
  list.push_back(last);
  return list;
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

  MadeFormat made = spelled(dice, list, reading, false);
  if (dice.percent(4)) made.text += dice.percent(50) ? " and after" : ",i2)";
  if (dice.percent(3)) made.text = damaged(dice, made.text);
  return made;
}

MadeFormat make_measured_format(Dice &dice, bool reading, Measure measure, int amount, bool plain) {
  switch (measure) {
    case Measure::nodes: return spelled(dice, list_of_nodes(dice, reading, amount - 1, 0, plain), reading);
    case Measure::walk: return spelled(dice, list_of_walk(dice, reading, amount, plain), reading);
    case Measure::glue: return spelled(dice, list_of_glue(dice, amount, plain), reading);
    case Measure::record: return spelled(dice, list_of_record(dice, amount), reading);
    case Measure::text: break;
  }
  // A small format, then blanks up to the length: after the closing parenthesis, or
  // before it, where the parser skips them as it does between any two tokens.
  MadeFormat made;
  for (int elements = 4; elements >= 0; --elements) {
    made = spelled(dice, list_of_nodes(dice, reading, elements, 0, plain), reading);
    if (static_cast<int>(made.text.size()) <= amount) break;
  }
  const auto blanks = static_cast<std::size_t>(std::max(0, amount - static_cast<int>(made.text.size())));
  made.text.insert(dice.percent(50) ? made.text.size() : made.text.size() - 1, blanks, ' ');
  return made;
}

MadeFormat make_read_format_at(Dice &dice, int skip, ItemKind kind, int width) {
  std::vector<Node> list;
  if (skip > 0) list.push_back(skip_node(skip));
  Node first = data_node(dice, true, true);
  first.field.kind = kind;
  first.field.width = width;
  first.field.decimals = kind == ItemKind::real ? dice.between(0, 4) : 0;
  list.push_back(first);
  for (int n = dice.between(0, 3); n > 0; --n) list.push_back(data_node(dice, true, true));
  return spelled(dice, list, true);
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
