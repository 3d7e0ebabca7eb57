// The kinds of file that are not track files, or not yet: each has its magic bytes or its
// shape in the first line, and the way to make a track file of it.
#include "check/file_kind.h"

#include <cstring>

namespace {

struct packed_kind {
  const char *magic;
  int length;
  const char *name;
  const char *decompress;  // the command that writes the track file it holds
};

constexpr packed_kind packed_kinds[] = {
    {"\x1f\x8b", 2, "gzip", "gzip -dc"},
    {"PK\x03\x04", 4, "zip", "unzip -p"},
    {"BZh", 3, "bzip2", "bzip2 -dc"},
    {"\xfd"
     "7zXZ\x00",
     6, "xz", "xz -dc"},
    {"\x28\xb5\x2f\xfd", 4, "zstd", "zstd -dc"},
};

bool starts_with(const char *bytes, int n, const char *magic, int length) {
  return n >= length && std::memcmp(bytes, magic, static_cast<std::size_t>(length)) == 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The first line of a HURDAT2 file: a basin and storm code such as AL011851, a comma,
// then the name and the number of entries, comma-separated.
bool hurdat2_first_line(const char *bytes, int n) {
  if (n < 9 || !is_upper(bytes[0]) || !is_upper(bytes[1])) return false;
  for (int i = 2; i < 8; ++i)
    if (!is_digit(bytes[i])) return false;
  return bytes[8] == ',';
}

}  // namespace

bool check_file_kind(diagnostics &d, const char *bytes, int n) {
  const char *const first = bytes;
  for (const packed_kind &kind : packed_kinds) {
    if (!starts_with(bytes, n, kind.magic, kind.length)) continue;
#ifdef _WIN32
    // Windows has no decompressors of its own for most of these, and no /dev/stdin.
    diagnose(d, 1, 1, SEVERITY_ERROR,
             "this is a %s-compressed file, not a track file: decompress it (7-Zip opens every one of these) and "
             "give trakcsv the file it holds",
             kind.name);
#else
    diagnose(d, 1, 1, SEVERITY_ERROR,
             "this is a %s-compressed file, not a track file: decompress it and give trakcsv what it holds "
             "(%s %s > track.txt, or %s %s | trakcsv /dev/stdin)",
             kind.name, kind.decompress, d.file, kind.decompress, d.file);
#endif
    return false;
  }
  if (starts_with(bytes, n, "\xff\xfe", 2) || starts_with(bytes, n, "\xfe\xff", 2)) {
    diagnose(d, 1, 1, SEVERITY_ERROR,
             "this is UTF-16 text (it starts with a UTF-16 byte-order mark): every other byte is a NUL, which no "
             "card field reads; save it again as ASCII or UTF-8 without a byte-order mark");
    return false;
  }
  if (starts_with(bytes, n, "\xef\xbb\xbf", 3)) {
    diagnose(d, 1, 1, SEVERITY_ERROR,
             "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which trakcsv does not skip: it takes "
             "the first three columns of the first card, so every field of that card is read three columns to the "
             "left; save the file again as UTF-8 without the mark");
    bytes += 3;
    n -= 3;
  }
  if (hurdat2_first_line(bytes, n)) {
    diagnose(d, 1, 1, SEVERITY_ERROR,
             "this is the comma-separated HURDAT2 layout (a first line such as \"AL011851, UNNAMED, 14,\"): "
             "trakcsv reads only the older fixed-column card layout of HURDAT");
    return false;
  }
  const bool has_lf = std::memchr(bytes, '\n', static_cast<std::size_t>(n)) != nullptr;
  // Text has control bytes only for its line ends and tabs: a NUL, or many of the others,
  // is data of another kind.
  const auto *nul = static_cast<const char *>(std::memchr(bytes, '\0', static_cast<std::size_t>(n)));
  const char *control = nul;
  int controls = 0;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) {
      if (control == nullptr) control = bytes + i;
      ++controls;
    }
  }
  if (nul != nullptr || controls > n / 10) {
    diagnose(d, 0, 0, SEVERITY_ERROR, "the file holds binary data, not the text of a track file: a %s byte at byte %d",
             nul != nullptr ? "NUL" : "control", static_cast<int>(control - first) + 1);
    return false;
  }
  if (!has_lf && std::memchr(bytes, '\r', static_cast<std::size_t>(n)) != nullptr) {
    diagnose(d, 1, 0, SEVERITY_ERROR,
             "the lines end in CR alone: trakcsv ends lines only at LF (or CR LF), so it reads the whole file as "
             "one line; convert the line ends first (tr '\\r' '\\n')");
    return false;
  }
  return true;
}
