// The kinds of file that are not track files, or not yet: each has its magic bytes or its
// shape in the first line; the way to make a track file of it is the host's remedy.
#include "reading/file_kind.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "reading/host_remedies.h"
#include "reading/message_text.h"

namespace {

constexpr packed_kind packed_kinds[] = {
    {"\x1f\x8b", 2, "a gzip", "gzip -dc", "7-Zip"},
    {"PK\x03\x04", 4, "a zip", "unzip -p", "Explorer's Extract All, or 7-Zip"},
    {"BZh", 3, "a bzip2", "bzip2 -dc", "7-Zip"},
    {"\xfd"
     "7zXZ\x00",
     6, "an xz", "xz -dc", "7-Zip"},
    {"\x28\xb5\x2f\xfd", 4, "a zstd", "zstd -dc", "7-Zip (from version 23)"},
};

bool starts_with(const char *bytes, int n, const char *magic, int length) {
  return n >= length && std::memcmp(bytes, magic, static_cast<std::size_t>(length)) == 0;
}

// UTF-16 text without a mark: ASCII letters with a NUL beside each, after it (little
// endian) or before it (big endian). 1 or 2 for the byte that holds the NULs, 0 for none.
int utf16_nul_side(const char *bytes, int n) {
  const int pairs = n / 2;
  if (pairs < 4) return 0;
  int nul_second = 0;
  int nul_first = 0;
  for (int i = 0; i + 1 < n; i += 2) {
    const bool a = bytes[i] == '\0';
    const bool b = bytes[i + 1] == '\0';
    nul_second += !a && b ? 1 : 0;
    nul_first += a && !b ? 1 : 0;
  }
  // Nearly every pair one way: binary data has NULs on both sides or in runs.
  if (nul_second * 10 >= pairs * 9) return 2;
  if (nul_first * 10 >= pairs * 9) return 1;
  return 0;
}

// A finding's message, made in pieces: each printf-style piece follows the one before.
struct message_maker {
  file_kind_finding &f;
  std::size_t n = 0;

  [[gnu::format(printf, 2, 3)]] void add(const char *format, ...) {
    if (n >= sizeof f.message - 1) return;
    va_list values;
    va_start(values, format);
    // The analyzer loses the va_start just above on some of its paths.
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    const int k = std::vsnprintf(f.message + n, sizeof f.message - n, format, values);
    va_end(values);
    if (k > 0) n = std::min(n + static_cast<std::size_t>(k), sizeof f.message - 1);
  }
  // The host's remedy, after the rest.
  template <typename Remedy, typename... Args>
  void remedy(Remedy write, const Args &...args) {
    if (n < sizeof f.message - 1) write(f.message + n, sizeof f.message - n, args...);
  }
};

// Text has control bytes only for its line ends and tabs: a NUL, or many of the others,
// is data of another kind. Answers the first NUL's index, or else the first control
// byte's, or -1 for text.
int binary_byte(const char *bytes, int n) {
  const auto *nul = static_cast<const char *>(std::memchr(bytes, '\0', static_cast<std::size_t>(n)));
  int first = -1;
  int controls = 0;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) {
      if (first < 0) first = i;
      ++controls;
    }
  }
  if (nul != nullptr) return static_cast<int>(nul - bytes);
  return controls > n / 10 ? first : -1;
}

}  // namespace

file_kind_finding check_file_kind(const track_reader &reader, const char *file, const char *bytes, int n) {
  file_kind_finding f{};
  message_maker say{f};
  f.found = true;
  f.line = 1;
  f.column = 1;
  for (const packed_kind &kind : packed_kinds) {
    if (!starts_with(bytes, n, kind.magic, kind.length)) continue;
    say.add("this is %s-compressed file, not a track file: ", kind.name);
    say.remedy(compressed_remedy, kind, reader, file);
    return f;
  }
  const bool le_mark = starts_with(bytes, n, "\xff\xfe", 2);
  const bool be_mark = starts_with(bytes, n, "\xfe\xff", 2);
  const int nul_side = le_mark || be_mark ? 0 : utf16_nul_side(bytes, n);
  if (le_mark || be_mark || nul_side != 0) {
    const bool little = le_mark || nul_side == 2;
    const bool marked = nul_side == 0;
    say.add("this is UTF-16 text (%s, %s): every other byte is a NUL, which no card field reads; ",
            little ? "little-endian" : "big-endian", marked ? "with a byte-order mark" : "without a byte-order mark");
    say.remedy(utf16_remedy, little, marked, file);
    return f;
  }
  // A file whose body bears a layout the reader reads: a byte-order mark and lines that end
  // in CR alone are taken as they come (the checker notes them), blank lines before the
  // first line too; a line of another kind there is not, since nothing tells whether it
  // is a title or a line of the layout damaged.
  if (const layout_probe probe = probe_layout(bytes, n);
      probe.layout->starts != nullptr && reader.reads_layout(probe.layout->layout)) {
    if (probe.other_line == 0) {
      f.found = false;
      return f;
    }
    char other[64];
    quote_bytes(bytes + probe.other_at, std::min(probe.other_length, 40), other, sizeof other);
    f.line = probe.other_line;
    f.column = 0;
    f.stops_reading = true;
    say.add(
        "this is a HURDAT2 file whose first header line is line %d, after a line of another kind, %s (a title, or "
        "a spreadsheet's column names): %s reads a HURDAT2 file from its first line; ",
        probe.first_line, other, reader.name);
    say.remedy(lines_before_remedy, reader, file, probe.first_line);
    return f;
  }
  if (starts_with(bytes, n, "\xef\xbb\xbf", 3)) {
    f.track_text = true;
    say.add(
        "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which %s does not skip: it takes the first "
        "three columns of the first card, so every field of that card is read three columns to the left; ",
        reader.name);
    say.remedy(utf8_mark_remedy, file);
    bytes += 3;
    n -= 3;
  }
  const layout_entry &layout = layout_of(bytes, n);
  if (!reader.reads_layout(layout.layout)) {
    f.track_text = false;
    say.n = 0;
    say.add("this is %s (a first line such as %s): %s reads %s", layout.name, layout.example, reader.name,
            reader.reads_only);
    return f;
  }
  if (f.track_text) return f;
  // A file that bears a layout's own mark is that layout's text: the rest is its reading's.
  if (layout.starts != nullptr) {
    f.found = false;
    return f;
  }
  if (const int binary = binary_byte(bytes, n); binary >= 0) {
    f.line = f.column = 0;
    say.add("the file holds binary data, not the text of a track file: a %s byte at byte %d",
            bytes[binary] == '\0' ? "NUL" : "control", binary + 1);
    return f;
  }
  if (std::memchr(bytes, '\n', static_cast<std::size_t>(n)) == nullptr &&
      std::memchr(bytes, '\r', static_cast<std::size_t>(n)) != nullptr) {
    f.column = 0;
    say.add(
        "the lines end in CR alone: %s ends lines only at LF (or CR LF), so it reads the whole file as one line; "
        "convert the line ends first",
        reader.name);
    say.remedy(cr_line_ends_remedy, file);
    return f;
  }
  // A spreadsheet's table, or a table these programs wrote: commas between its first
  // line's fields, which no card has.
  const auto *first_end = static_cast<const char *>(std::memchr(bytes, '\n', static_cast<std::size_t>(n)));
  const int first_length = first_end != nullptr ? static_cast<int>(first_end - bytes) : n;
  if (std::count(bytes, bytes + first_length, ',') >= 3) {
    char first[64];
    quote_bytes(bytes, std::min(first_length, 40), first, sizeof first);
    const char *whose = starts_with(bytes, n, "\"SYear\",", 8) ? ", the table trakcsv writes"
                        : starts_with(bytes, n, "id,name,", 8) ? ", the table trakcsv-tidy writes"
                                                               : "";
    say.add("this is a comma-separated table%s (its first line begins %s), not a track file: %s reads %s; %s", whose,
            first, reader.name, reader.reads,
            *whose != '\0' ? "give it the track file that the table was made from"
                           : "give it the best-track file the table's rows come from, as published");
    return f;
  }
  f.found = false;
  return f;
}
