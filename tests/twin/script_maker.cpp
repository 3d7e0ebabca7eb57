// Random scripts: formats in slots used again and again (more slots than the kept
// table at times), texts edited in place between statements, items of every kind and
// size that mostly fit their descriptors, input records made to fit each read (with
// short lines, blanks, signs, points, exponents, letters, CR LF, byte 26 and the end of
// the file now and then), and branches that let most failures go on to the next statement.
// A share of them begin by filling one of the layer's fixed stores (store_fill.h).
#include "twin/script_maker.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "twin/dice.h"
#include "twin/format_maker.h"
#include "twin/store_fill.h"

namespace twin {

namespace {

// The share of scripts, in percent, that begin by filling a store.
constexpr int kFillShare = 25;

std::string integer_bytes(Dice &dice, int size) {
  const int roll = dice.below(100);
  std::int64_t v;
  if (roll < 35)
    v = dice.between(0, 99);
  else if (roll < 55)
    v = dice.between(0, 9999);
  else if (roll < 70)
    v = -dice.between(1, 9999);
  else if (roll < 75)
    v = 0;
  else
    v = static_cast<std::int64_t>(dice.bits());
  if (dice.percent(5)) {
    const std::int64_t extreme = size == 1   ? std::numeric_limits<std::int8_t>::max()
                                 : size == 2 ? std::numeric_limits<std::int16_t>::max()
                                 : size == 4 ? std::numeric_limits<std::int32_t>::max()
                                             : std::numeric_limits<std::int64_t>::max();
    v = dice.percent(50) ? extreme : -extreme - 1;
  }
  switch (size) {
    case 1: return bytes_of(static_cast<std::int8_t>(v));
    case 2: return bytes_of(static_cast<std::int16_t>(v));
    case 4: return bytes_of(static_cast<std::int32_t>(v));
    default: return bytes_of(v);
  }
}

double real_value(Dice &dice) {
  const int roll = dice.below(100);
  if (roll < 40) return dice.between(-99999, 99999) / 10.0;
  if (roll < 55) return dice.between(-9999999, 9999999) / 1000.0;
  if (roll < 60) return (dice.between(0, 1999) * 2 + 1) / 20.0;  // halves of a tenth
  if (roll < 65) return 0.0;
  if (roll < 68) return -0.0;
  if (roll < 78) return std::ldexp(static_cast<double>(dice.between(1, 1 << 20)), dice.between(-60, 80));
  if (roll < 80) return -std::ldexp(static_cast<double>(dice.between(1, 1 << 20)), dice.between(-60, 80));
  if (roll < 82) return std::numeric_limits<double>::quiet_NaN();
  if (roll < 84)
    return dice.percent(50) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  return static_cast<double>(dice.between(-1000000, 1000000)) * std::pow(10.0, dice.between(-12, 12));
}

std::string real_bytes(Dice &dice, int size) {
  if (dice.percent(4)) {
    // Any pattern at all: subnormals, NaNs with payloads.
    const std::uint64_t bits = dice.bits();
    return size == 4 ? bytes_of(static_cast<std::uint32_t>(bits)) : bytes_of(bits);
  }
  const double v = real_value(dice);
  return size == 4 ? bytes_of(static_cast<float>(v)) : bytes_of(v);
}

// `n` bytes drawn from `alphabet`.
std::string drawn(Dice &dice, std::string_view alphabet, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += alphabet[static_cast<std::size_t>(dice.below(static_cast<int>(alphabet.size())))];
  return out;
}

std::string character_bytes(Dice &dice, int length) { return drawn(dice, "ABCxyz 0123456789'\",.-+*|\t\xe9", length); }

int integer_size(Dice &dice) {
  const int roll = dice.below(100);
  return roll < 55 ? 4 : roll < 70 ? 8 : roll < 85 ? 2 : 1;
}

// An item for a data descriptor, or when `mismatch` says so one of any kind.
ScriptItem item_for(Dice &dice, const FormatField &field, bool writing, bool mismatch) {
  ItemKind kind = field.kind;
  if (mismatch) kind = static_cast<ItemKind>(dice.below(3));
  ScriptItem item{kind, 0, {}};
  if (kind == ItemKind::integer) {
    item.size = integer_size(dice);
    if (writing) item.bytes = integer_bytes(dice, item.size);
  } else if (kind == ItemKind::real) {
    item.size = dice.percent(60) ? 4 : 8;
    if (writing) item.bytes = real_bytes(dice, item.size);
  } else {
    const int w = field.kind == ItemKind::character ? field.width : -1;
    item.size = w >= 0 && dice.percent(60) ? w + dice.between(-1, 1) : dice.between(0, 12);
    if (item.size < 0) item.size = 0;
    if (writing) item.bytes = character_bytes(dice, item.size);
  }
  return item;
}

// The fields the walk hands the items of a statement: the first pass, then the tail
// again for every restart; each restart begins a new record (a true in `new_record`).
std::vector<FormatField> fields_for_items(const MadeFormat &format, int items, std::vector<bool> &new_record) {
  std::vector<FormatField> out;
  new_record.clear();
  int taken = 0;
  bool first = true;
  while (taken < items) {
    const std::vector<FormatField> &pass = first ? format.pass : format.tail;
    bool any = false;
    for (const FormatField &f : pass) {
      if (taken == items && !f.skip) break;
      out.push_back(f);
      new_record.push_back(!first && &f == &pass.front());
      if (!f.skip) {
        ++taken;
        any = true;
      }
    }
    if (!any) break;
    first = false;
  }
  return out;
}

// The data descriptors of a pass: the items it takes.
int pass_items(const MadeFormat &format) {
  int n = 0;
  for (const FormatField &f : format.pass) n += f.skip ? 0 : 1;
  return n;
}

int item_count(Dice &dice, const MadeFormat &format) {
  const int in_pass = pass_items(format);
  const int roll = dice.below(100);
  if (roll < 5) return 0;
  if (roll < 55 || in_pass == 0) return in_pass == 0 ? dice.between(0, 2) : in_pass;
  if (roll < 75) return dice.between(0, in_pass);
  return in_pass + dice.between(1, in_pass + 3);  // into a restart
}

// --- Input records ---

std::string right_aligned(const std::string &text, int width) {
  if (static_cast<int>(text.size()) >= width) return text.substr(text.size() - static_cast<std::size_t>(width));
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string digits(Dice &dice, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('0' + dice.below(10));
  return out;
}

// A byte put into a field to make it unusual or wrong.
char stray(Dice &dice) {
  static constexpr std::string_view alphabet = "abXYZ.+-eEdD \t\r\x1a";
  if (dice.percent(10)) return '\0';
  return alphabet[static_cast<std::size_t>(dice.below(alphabet.size()))];
}

std::string integer_field(Dice &dice, int w) {
  const int roll = dice.below(100);
  std::string text;
  if (roll < 75) {
    text = digits(dice, dice.between(1, w < 12 ? w : 12));
    if (dice.percent(20)) text.insert(0, 1, dice.percent(60) ? '-' : '+');
    text = right_aligned(text, w);
  } else if (roll < 83) {
    text.assign(static_cast<std::size_t>(w), ' ');
  } else if (roll < 93) {
    text = digits(dice, dice.between(1, w));
    text.resize(static_cast<std::size_t>(w), ' ');
  } else {
    text = right_aligned(digits(dice, w), w);
    if (!text.empty()) text[static_cast<std::size_t>(dice.below(w))] = stray(dice);
  }
  return text;
}

std::string real_field(Dice &dice, int w) {
  static constexpr std::array<std::string_view, 12> exponents = {"e+01", "E3", "d-2",  "D+0",  "+2",    "-1",
                                                                 "e 5",  "E-", "e+0x", "E+99", "e-400", "d400"};
  const int roll = dice.below(100);
  std::string text;
  if (roll < 45) {
    text = digits(dice, dice.between(1, w < 16 ? w : 16));
  } else if (roll < 72) {
    text = digits(dice, dice.between(0, 4)) + "." + digits(dice, dice.between(0, 4));
  } else if (roll < 84) {
    text = digits(dice, dice.between(1, 3)) + (dice.percent(50) ? "." : "") + digits(dice, dice.between(0, 2)) +
           std::string(exponents[static_cast<std::size_t>(dice.below(exponents.size()))]);
  } else if (roll < 94) {
    const std::string_view alone = dice.percent(50) ? "" : dice.percent(50) ? "-" : ".";
    text = std::string(alone);
  } else {
    text = digits(dice, w);
    if (!text.empty()) text[static_cast<std::size_t>(dice.below(w))] = stray(dice);
  }
  if (dice.percent(20) && roll < 84) text.insert(0, 1, dice.percent(60) ? '-' : '+');
  return right_aligned(text, w);
}

std::string any_field(Dice &dice, int w) { return drawn(dice, "ABCxyz 0123456789.-+*", w); }

// The record a read statement's items meet; records end in LF, CR LF now and then, and
// now and then a record is cut short, carries bytes past its fields or holds a stray
// byte 26 or NUL. A record of `record_bytes` (not -1) is its fields, blanks and a line
// feed, as long as that.
void add_records(Dice &dice, const std::vector<FormatField> &fields, const std::vector<bool> &new_record,
                 const std::vector<ScriptItem> &items, std::string &input, bool first_read, int record_bytes) {
  std::string record;
  auto end_record = [&] {
    if (record_bytes >= 0) {
      if (static_cast<int>(record.size()) < record_bytes - 1)
        record.resize(static_cast<std::size_t>(record_bytes - 1), ' ');
      input += record;
      input += '\n';
      record.clear();
      return;
    }
    if (dice.percent(8) && !record.empty())
      record.resize(static_cast<std::size_t>(dice.below(static_cast<int>(record.size()))));
    if (dice.percent(8)) record += any_field(dice, dice.between(1, 20));
    if (first_read && dice.percent(30)) record.append(static_cast<std::size_t>(dice.between(0, 9000)), ' ');
    if (dice.percent(2) && !record.empty())
      record[static_cast<std::size_t>(dice.below(static_cast<int>(record.size())))] = dice.percent(50) ? '\x1a' : '\0';
    input += record;
    input += dice.percent(10) ? "\r\n" : "\n";
    record.clear();
    first_read = false;
  };
  std::size_t item = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (new_record[i]) end_record();
    const FormatField &f = fields[i];
    int w = f.width;
    if (f.skip) {
      record += any_field(dice, w);
      continue;
    }
    if (w == -1) w = item < items.size() ? items[item].size : 1;
    ++item;
    record += f.kind == ItemKind::integer ? integer_field(dice, w)
              : f.kind == ItemKind::real  ? real_field(dice, w)
                                          : any_field(dice, w);
  }
  end_record();
}

// --- Statements ---

struct Slot {
  MadeFormat format;
  bool reading;
};

// Most statements take every failure to a branch, so the script goes on after it; now and
// then a failure of some kind or of any kind ends the run with its report.
Branches branches(Dice &dice) {
  Branches b;
  const int roll = dice.below(100);
  if (roll < 3) return b;
  if (roll < 8) {
    (roll == 3 ? b.err : roll == 4 ? b.end : b.eor) = true;
    return b;
  }
  b.iostat = dice.percent(75);
  b.err = !b.iostat || dice.percent(60);
  b.end = dice.percent(60);
  b.eor = dice.percent(30);
  return b;
}

// How a statement uses its format: freely, or as a fill's statement does, on its own unit
// with every failure taking a branch (a fatal report would end the script before the
// store is full); with one pass of items, each of the kind its descriptor takes, when
// `one_pass`; and a read's record of `record_bytes` when that is not -1.
struct Use {
  bool fill = false;
  bool one_pass = false;
  int record_bytes = -1;
};

class Maker {
 public:
  explicit Maker(std::uint64_t seed) : dice_(seed) {}

  Script make() {
    // A share of the scripts begin by filling one of the layer's fixed stores: its
    // formats take the first slots, the random ones follow.
    const bool filling = dice_.percent(kFillShare);
    Fill fill;
    if (filling) fill = plan_fill(dice_);
    for (FillFormat &f : fill.formats) add_slot(std::move(f.format), f.reading);
    const int slot_count = dice_.percent(60) ? dice_.between(1, 8) : dice_.between(9, 24);
    for (int i = 0; i < slot_count; ++i) {
      const bool reading = dice_.percent(45);
      add_slot(make_format(dice_, reading), reading);
    }
    if (filling) {
      // Each fill format in turn, then a random one that finds the store as they left it.
      const int fills = static_cast<int>(fill.formats.size());
      for (int i = 0; i < fills; ++i)
        script_.statements.push_back(use(i, slots_[static_cast<std::size_t>(i)].reading,
                                         Use{true, fill.one_pass, i == 0 ? fill.first_record_bytes : -1}));
      const int later = fills + dice_.below(slot_count);
      script_.statements.push_back(
          use(later, fill.later_reads || slots_[static_cast<std::size_t>(later)].reading, Use{}));
    }
    const int statements = dice_.between(20, 60);
    for (int k = 0; k < statements; ++k) script_.statements.push_back(statement());
    // Bytes past the last record, or a last record without its line feed.
    if (dice_.percent(10)) script_.input += any_field(dice_, dice_.between(1, 30));
    return script_;
  }

 private:
  int choose_slot() {
    if (!recent_.empty() && dice_.percent(70))
      return recent_[static_cast<std::size_t>(dice_.below(static_cast<int>(recent_.size())))];
    return dice_.below(static_cast<int>(slots_.size()));
  }

  void add_slot(MadeFormat format, bool reading) {
    script_.slots.push_back(format.text);
    slots_.push_back(Slot{std::move(format), reading});
  }

  Statement statement() {
    const int roll = dice_.below(100);
    if (roll < 6) return edit();
    if (roll < 10) return list_write();
    const int slot = choose_slot();
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    return use(slot, dice_.percent(95) ? s.reading : !s.reading, Use{});
  }

  // A read or a write through a slot's format.
  Statement use(int slot, bool reading, Use how) {
    if (recent_.size() == 3) recent_.erase(recent_.begin());
    recent_.push_back(slot);
    const Slot &s = slots_[static_cast<std::size_t>(slot)];
    Statement st;
    st.action = reading ? Action::read : Action::write;
    st.unit = reading ? 3 : 6;
    if (!how.fill && dice_.percent(2)) st.unit = std::array{0, 3, 5, 6, 9}[static_cast<std::size_t>(dice_.below(5))];
    st.slot = slot;
    st.branches = how.fill ? Branches{true, true, true, true} : branches(dice_);
    std::vector<bool> new_record;
    const int wanted = how.one_pass ? pass_items(s.format) : item_count(dice_, s.format);
    const std::vector<FormatField> fields = fields_for_items(s.format, wanted, new_record);
    // Now and then one item of any kind, most often not the one its descriptor takes.
    const int mismatch = !how.one_pass && dice_.percent(6) ? dice_.below(static_cast<int>(fields.size())) : -1;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!fields[i].skip) st.items.push_back(item_for(dice_, fields[i], !reading, static_cast<int>(i) == mismatch));
    // Items that a walk without data descriptors, or without any after its restart, has
    // no descriptor for.
    while (static_cast<int>(st.items.size()) < wanted) {
      const FormatField any{false, static_cast<ItemKind>(dice_.below(3)), dice_.between(1, 8), 1};
      st.items.push_back(item_for(dice_, any, !reading, false));
    }
    if (reading && st.unit == 3 && (how.fill || dice_.percent(95))) {
      add_records(dice_, fields, new_record, st.items, script_.input, !read_seen_, how.record_bytes);
      read_seen_ = true;
    }
    return st;
  }

  Statement edit() {
    Statement st;
    st.action = Action::edit_format;
    st.slot = choose_slot();
    Slot &s = slots_[static_cast<std::size_t>(st.slot)];
    const int roll = dice_.below(100);
    if (roll < 50) {
      st.text = with_digit_changed(dice_, s.format.text);
    } else {
      const std::size_t length = s.format.text.size();
      s.format = make_format(dice_, s.reading);
      // Half the new texts take the old one's length: blanks after the closing
      // parenthesis are ignored.
      if (roll < 75 && s.format.text.size() < length) s.format.text.append(length - s.format.text.size(), ' ');
      st.text = s.format.text;
    }
    s.format.text = st.text;
    return st;
  }

  Statement list_write() {
    Statement st;
    st.action = Action::list_write;
    st.unit = dice_.percent(95) ? 6 : 0;
    st.branches = branches(dice_);
    const int n = dice_.between(0, 4);
    for (int i = 0; i < n; ++i) {
      const int length = dice_.between(0, 12);
      st.items.push_back(ScriptItem{ItemKind::character, length, character_bytes(dice_, length)});
    }
    if (dice_.percent(1)) st.items.push_back(ScriptItem{ItemKind::integer, 4, integer_bytes(dice_, 4)});
    return st;
  }

  Dice dice_;
  Script script_;
  std::vector<Slot> slots_;
  std::vector<int> recent_;
  bool read_seen_ = false;
};

}  // namespace

Script make_script(std::uint64_t seed) { return Maker(seed).make(); }

}  // namespace twin
