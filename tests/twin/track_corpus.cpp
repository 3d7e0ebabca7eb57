// Damaged and shifted track files, made from the sample and from cards built here, so the
// corpus needs no files of its own beyond the sample and the fuzz corpus.
#include "twin/track_corpus.h"

#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

#include "e2e/cards.h"

namespace twin {

namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    lines.emplace_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

std::string joined(const std::vector<std::string> &lines, std::string_view end = "\n") {
  std::string text;
  for (const std::string &line : lines) {
    text += line;
    text += end;
  }
  return text;
}

// A name from its pieces, appended one by one.
std::string name_of(std::initializer_list<std::string_view> pieces) {
  std::string name;
  for (const std::string_view piece : pieces) name += piece;
  return name;
}

// A header card has a date in columns 7 to 16: "MM/DD/YYYY".
bool is_header(const std::string &line) { return line.size() >= 21 && line[8] == '/' && line[11] == '/'; }

void add_digit_damage(std::string_view sample, int per_kind, std::vector<NamedTrack> &out) {
  constexpr std::array<std::pair<char, const char *>, 9> kinds = {{{'A', "letter"},
                                                                   {'-', "minus"},
                                                                   {'+', "plus"},
                                                                   {'.', "point"},
                                                                   {'E', "E"},
                                                                   {'D', "D"},
                                                                   {'e', "e"},
                                                                   {'d', "d"},
                                                                   {' ', "blank"}}};
  int digits = 0;
  for (const char c : sample) digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
  const int stride = digits / per_kind + 1;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    // Each kind from its own start, so the kinds fall on different columns and cards.
    int digit = stride - 1 - static_cast<int>(k) * 37 % stride;
    for (std::size_t at = 0; at < sample.size(); ++at) {
      if (!std::isdigit(static_cast<unsigned char>(sample[at])) || digit++ % stride != 0) continue;
      std::string text(sample);
      text[at] = kinds[k].first;
      out.push_back({name_of({"digit-to-", kinds[k].second, "-at-", std::to_string(at)}), text});
    }
  }
}

void add_line_damage(std::string_view sample, std::vector<NamedTrack> &out) {
  const std::vector<std::string> lines = lines_of(sample);
  out.push_back({"crlf", joined(lines, "\r\n")});
  std::string no_final_line_feed(sample);
  no_final_line_feed.pop_back();
  out.push_back({"no-final-line-feed", no_final_line_feed});
  constexpr std::array<std::size_t, 7> columns = {6, 11, 20, 36, 45, 60, 75};
  bool first_header = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    if (const std::size_t column = columns[i % columns.size()]; i % 4 == 1 && column < lines[i].size()) {
      std::vector<std::string> cut = lines;
      cut[i].resize(column);
      out.push_back({name_of({"line-", number, "-cut-at-", std::to_string(column)}), joined(cut)});
    }
    if (i % 8 == 2) {
      std::vector<std::string> crlf = lines;
      crlf[i] += '\r';
      out.push_back({name_of({"line-", number, "-crlf"}), joined(crlf)});
    }
    if (i % 9 == 0) {
      std::vector<std::string> empty = lines;
      empty.insert(empty.begin() + static_cast<std::ptrdiff_t>(i), "");
      out.push_back({name_of({"empty-line-before-", number}), joined(empty)});
    }
    if (!is_header(lines[i])) continue;
    // Wrong counts on the first header card.
    if (!first_header) continue;
    first_header = false;
    const int days = std::stoi(lines[i].substr(19, 2));
    std::vector<std::string> counts = {e2e::printf_string("%2d", days + 1), " 0", "99", "-1", " x"};
    if (days > 1) counts.push_back(e2e::printf_string("%2d", days - 1));
    for (const std::string &count : counts) {
      std::vector<std::string> wrong = lines;
      wrong[i].replace(19, 2, count);
      out.push_back({name_of({"line-", number, "-day-count-", count}), joined(wrong)});
    }
  }
  for (std::size_t at = 5; at < sample.size(); at += sample.size() / 2) {
    for (const auto &[byte, name] : {std::pair{'\x1a', "ctrl-z"}, {'\0', "nul"}}) {
      const std::size_t where = byte == '\0' ? at + 30 : at;
      if (where >= sample.size()) continue;
      std::string text(sample);
      text[where] = byte;
      out.push_back({name_of({name, "-at-", std::to_string(where)}), text});
    }
  }
}

constexpr std::size_t kBlock = 8192;

// Two storms of 49 days (the day count is two digits: one storm cannot fill a block),
// their cards numbered from `card`, padded to `length` bytes by blanks after a daily card
// in the middle of the first, which the card's format does not reach. With `cut_last`,
// the last daily card stops after its second fix.
std::string storm_pair(int &card, std::string_view end, std::size_t length, bool cut_last) {
  constexpr int kDays = 49;
  std::vector<std::string> lines;
  for (int storm = 0; storm < 2; ++storm) {
    const int number = card % 100;
    lines.push_back(
        e2e::printf_string("%05d 08/01/2001   %2d %2d           EDGE%02d", ++card % 100000, kDays, number, number));
    for (int day = 1; day <= kDays; ++day) {
      std::string daily = e2e::printf_string("%05d 08/%02d", ++card % 100000, 1 + day % 28);
      for (int slot = 0; slot < 4; ++slot)
        daily += e2e::printf_string("%c%3d%4d %3d %4d", "*SEL"[slot], 100 + day, 950 + 7 * day + slot, 5 * day % 160,
                                    1013 - day);
      if (cut_last && day == kDays) daily.resize(45);
      lines.push_back(daily);
    }
    lines.push_back(e2e::printf_string("%05d HR", ++card % 100000));
  }
  const std::string natural = joined(lines, end);
  if (natural.size() < length) lines[kDays / 2].append(length - natural.size(), ' ');
  return joined(lines, end);
}

// The bytes from `size` to a block edge at least a whole storm pair away.
std::size_t to_a_block_edge(std::size_t size) { return (size / kBlock + 2) * kBlock - size; }

}  // namespace

std::vector<NamedTrack> damaged_copies(std::string_view sample, int per_kind) {
  std::vector<NamedTrack> out;
  add_digit_damage(sample, per_kind, out);
  add_line_damage(sample, out);
  return out;
}

// Each section starts on a block edge. In a section of pairs one byte longer than a block,
// each block edge falls one byte earlier in its pair than the one before: they walk back
// through the trailer and the last daily card (whole, or cut short in the second
// section). In pairs one byte shorter, they walk forward through the header and the first
// daily card.
std::vector<NamedTrack> block_edge_tracks() {
  std::vector<NamedTrack> out;
  for (const std::string_view end : {"\n", "\r\n"}) {
    std::string text;
    int card = 0;
    const auto section = [&](int pairs, std::size_t length, bool cut_last) {
      text += storm_pair(card, end, to_a_block_edge(text.size()), false);
      for (int i = 0; i < pairs; ++i) text += storm_pair(card, end, length, cut_last);
    };
    section(95, kBlock + 1, false);
    section(60, kBlock + 1, true);
    section(130, kBlock - 1, false);
    out.push_back({end.size() == 1 ? "lf-line-ends-at-every-phase" : "crlf-line-ends-at-every-phase", text});
  }
  return out;
}

}  // namespace twin
