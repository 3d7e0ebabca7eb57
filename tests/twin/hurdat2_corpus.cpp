// HURDAT2 files made here, line by line from the layout's columns, so the twin test of
// trakcsv-tidy needs no files of its own beyond the fuzz corpus.
#include "twin/hurdat2_corpus.h"

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "e2e/cards.h"

namespace twin {

namespace {

// One fix of a data line. Positions in tenths of a degree; the radii are the 34-, 50- and
// 64-knot ones NE, SE, SW, NW; a line without a radius of maximum wind has 120 columns.
struct Fix {
  const char *date;
  const char *time;
  char record;
  const char *status;
  int lat_tenths;
  char north_south;
  int lon_tenths;
  char west_east;
  int wind;
  int pressure;
  std::array<int, 12> radii;
  bool has_max_wind_radius;
  int max_wind_radius;
};

constexpr std::array<int, 12> kNoRadii = {-999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999};

// "EP011949,            UNNAMED,      7,": the id in columns 1-8, the name right-aligned in
// 10-28, the count of data lines in 30-36.
std::string header_line(const char *id, const char *name, int lines) {
  return e2e::printf_string("%.8s,%19s,%7d,", id, name, lines);
}

// Every field followed by a comma and a blank; the last radius ends at column 119, its
// comma stands in column 120 and the radius of maximum wind in 122-125.
std::string data_line(const Fix &f) {
  std::string line = e2e::printf_string("%.8s, %.4s, %c, %.2s, %2d.%d%c, %3d.%d%c, %3d, %4d", f.date, f.time, f.record,
                                        f.status, f.lat_tenths / 10, f.lat_tenths % 10, f.north_south,
                                        f.lon_tenths / 10, f.lon_tenths % 10, f.west_east, f.wind, f.pressure);
  for (const int radius : f.radii) line += e2e::printf_string(", %4d", radius);
  line += ',';
  if (f.has_max_wind_radius) line += e2e::printf_string(" %4d", f.max_wind_radius);
  return line;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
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

// The line as a spreadsheet saves it again: every field without its blanks.
std::string resaved(std::string_view line) {
  std::string out;
  for (const char c : line)
    if (c != ' ') out += c;
  return out;
}

// A header line has a comma in column 9 and the count of data lines in 30-36.
bool is_header(const std::string &line) { return line.size() == 37 && line[8] == ',' && line[28] == ','; }

void add_layout_damage(std::string_view text, std::vector<NamedTrack> &out) {
  const std::vector<std::string> lines = lines_of(text);
  const auto changed = [&](std::size_t i, std::size_t column, std::size_t n, const std::string &bytes) {
    std::vector<std::string> copy = lines;
    copy[i].replace(column - 1, n, bytes);
    return joined(copy);
  };
  // The bytes that CSV quotes, in a storm's texts: the fixes table's one pass quotes them as
  // its general road does.
  const std::pair<char, const char *> quoted[] = {{',', "comma"}, {'"', "quote"}, {'\r', "cr"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // Not on the first line, whose comma would make the file a table of another kind.
    for (const auto &[byte, word] : quoted) {
      const std::string one(1, byte);
      if (i > 0 && is_header(lines[i])) {
        out.push_back({name_of({"line-", number, "-basin-", word}), changed(i, 2, 1, one)});
        out.push_back({name_of({"line-", number, "-name-", word}), changed(i, 27, 1, one)});
      } else if (i > 0 && is_header(lines[i - 1])) {
        out.push_back({name_of({"line-", number, "-record-", word}), changed(i, 17, 1, one)});
        out.push_back({name_of({"line-", number, "-status-", word}), changed(i, 21, 1, one)});
      }
    }
    if (is_header(lines[i])) {
      out.push_back({name_of({"line-", number, "-re-saved"}), changed(i, 1, lines[i].size(), resaved(lines[i]))});
      const int count = std::atoi(lines[i].c_str() + 29);
      for (const std::string &wrong : {std::to_string(count + 1), std::to_string(count - 1), std::string("0"),
                                       std::string("-1"), std::string("x")})
        out.push_back({name_of({"line-", number, "-count-", wrong}),
                       changed(i, 30, 7, e2e::printf_string("%7s", wrong.c_str()))});
      continue;
    }
    if (i == 0 || !is_header(lines[i - 1])) continue;
    // The first data line of each storm: its hemispheres, the line cut around its end, and
    // the line saved again without its blanks.
    out.push_back({name_of({"line-", number, "-re-saved"}), changed(i, 1, lines[i].size(), resaved(lines[i]))});
    for (const auto &[column, letter] : {std::pair{28, 'S'}, {28, 'n'}, {36, 'E'}, {36, 'X'}})
      out.push_back({name_of({"line-", number, "-column-", std::to_string(column), "-", std::string(1, letter)}),
                     changed(i, static_cast<std::size_t>(column), 1, std::string(1, letter))});
    for (const std::size_t column : {119u, 120u, 121u, 123u}) {
      if (column >= lines[i].size()) continue;
      std::vector<std::string> cut = lines;
      cut[i].resize(column);
      out.push_back({name_of({"line-", number, "-cut-at-", std::to_string(column)}), joined(cut)});
    }
  }
  std::string lower(text);
  lower[0] = 'a';
  lower[1] = 'l';
  out.push_back({"basin-in-small-letters", lower});
}

constexpr std::size_t kBlock = 8192;
constexpr int kLinesPerStorm = 30;

// Two storms of 30 data lines, their ids numbered from `storm`, padded to `length` bytes
// by blanks after a data line in the middle of the first, which the line's format does
// not reach. With `short_last`, the last data line has 120 columns.
std::string storm_pair(int &storm, std::string_view end, std::size_t length, bool short_last) {
  std::vector<std::string> lines;
  for (int s = 0; s < 2; ++s) {
    ++storm;
    const std::string id = e2e::printf_string("AL%02d%04d", storm % 100, 1950 + storm / 100 % 70);
    lines.push_back(header_line(id.c_str(), storm % 3 == 0 ? "UNNAMED" : "EDGE", kLinesPerStorm));
    for (int k = 0; k < kLinesPerStorm; ++k) {
      const std::string date = e2e::printf_string("%.4s08%02d", id.c_str() + 4, 1 + k / 4);
      const std::string time = e2e::printf_string("%02d00", k % 4 * 6);
      const int wind = 25 + (storm + 5 * k) % 120;
      std::array<int, 12> radii = kNoRadii;
      if (k % 3 == 1)
        for (std::size_t r = 0; r < radii.size(); ++r) radii[r] = static_cast<int>(10 * (12 - r)) + k;
      const bool last = s == 1 && k == kLinesPerStorm - 1;
      lines.push_back(
          data_line({date.c_str(), time.c_str(), k == 7 ? 'L' : ' ', wind < 34 ? "TD" : "TS", 100 + 3 * k + storm % 50,
                     'N', 800 + 7 * k + storm % 90, 'W', wind, k % 5 == 0 ? -999 : 1010 - k, radii,
                     !(short_last && last), k % 2 == 0 ? -999 : 15 + k}));
    }
  }
  const std::string natural = joined(lines, end);
  if (natural.size() < length) lines[kLinesPerStorm / 2].append(length - natural.size(), ' ');
  return joined(lines, end);
}

// The bytes from `size` to a block edge at least a whole storm pair away.
std::size_t to_a_block_edge(std::size_t size) { return (size / kBlock + 2) * kBlock - size; }

}  // namespace

std::string small_hurdat2() {
  const std::array<int, 12> radii = {200, 200, 110, 110, 120, 120, 75, 75, 90, 90, 45, 45};
  const std::vector<std::string> lines = {
      header_line("AL122005", "KATRINA", 4),
      data_line({"20050823", "1800", ' ', "TD", 231, 'N', 751, 'W', 30, 1008, kNoRadii, true, 60}),
      data_line({"20050829", "1110", 'L', "HU", 293, 'N', 896, 'W', 110, 920, radii, true, 20}),
      data_line({"20050829", "1200", ' ', "HU", 295, 'N', 896, 'W', 110, 923, radii, true, 20}),
      data_line({"20050831", "0600", ' ', "EX", 401, 'N', 829, 'W', 25, 996, kNoRadii, true, -999}),
      header_line("CP021957", "IONE 2", 3),
      data_line({"19570909", "1200", 'L', "HU", 201, 'N', 1798, 'W', 75, 950, kNoRadii, false, 0}),
      data_line({"19570909", "1800", ' ', "HU", 197, 'N', 1790, 'E', -99, -999, kNoRadii, false, 0}),
      data_line({"19570910", "0000", ' ', "TS", 50, 'S', 1785, 'E', 45, -999, kNoRadii, false, 0}),
      header_line("EP011949", "LI ", 1),
      data_line({"19490611", "0000", ' ', "TS", 202, 'N', 1063, 'W', 45, -999, kNoRadii, true, -999}),
  };
  return joined(lines);
}

std::string resaved_hurdat2(std::string_view text) {
  std::vector<std::string> lines = lines_of(text);
  for (std::string &line : lines) line = resaved(line);
  return joined(lines);
}

std::vector<NamedTrack> damaged_hurdat2_copies(std::string_view text, int per_kind) {
  std::vector<NamedTrack> out = damaged_copies(text, per_kind);
  add_layout_damage(text, out);
  return out;
}

// Each section starts on a block edge. In a section of pairs one byte longer than a block,
// each block edge falls one byte earlier in its pair than the one before: they walk back
// through the last data line (of 125 columns, or of 120 in the second section). In pairs
// one byte shorter, they walk forward through the header line and the first data line.
std::vector<NamedTrack> hurdat2_block_edge_tracks() {
  std::vector<NamedTrack> out;
  for (const std::string_view end : {"\n", "\r\n"}) {
    std::string text;
    int storm = 0;
    const auto section = [&](int pairs, std::size_t length, bool short_last) {
      text += storm_pair(storm, end, to_a_block_edge(text.size()), false);
      for (int i = 0; i < pairs; ++i) text += storm_pair(storm, end, length, short_last);
    };
    section(128, kBlock + 1, false);
    section(124, kBlock + 1, true);
    section(168, kBlock - 1, false);
    out.push_back(
        {end.size() == 1 ? "hurdat2-lf-line-ends-at-every-phase" : "hurdat2-crlf-line-ends-at-every-phase", text});
  }
  return out;
}

}  // namespace twin
