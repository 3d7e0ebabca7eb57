// The kinds of file that are not track files, or not yet: each has its magic bytes or its
// shape in the first line, and the way to make a track file of it.
#include "check/file_kind.h"
#include "check/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct packed_kind {
  const char *magic;
  int length;
  const char *name;        // with its article
  const char *decompress;  // the command that writes the track file it holds
  const char *windows;     // what a Windows user has to open it
};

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool hurdat2_first_line(const char *bytes, int n) {
  if (n < 9 || !is_upper(bytes[0]) || !is_upper(bytes[1])) return false;
  for (int i = 2; i < 8; ++i)
    if (!is_digit(bytes[i])) return false;
  return bytes[8] == ',';
}

namespace {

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

// The finding's message, printf-style.
[[gnu::format(printf, 2, 3)]] void say(file_kind_finding &f, const char *format, ...) {
  va_list values;
  va_start(values, format);
  // The analyzer loses the va_start just above on some of its paths.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  std::vsnprintf(f.message, sizeof f.message, format, values);
  va_end(values);
}

#ifdef _WIN32
constexpr const char resave[] =
    "open it in Notepad and save it again with Save As, choosing the encoding UTF-8 (not "
    "UTF-8 with BOM)";
#endif

}  // namespace

file_kind_finding check_file_kind(const char *program, const char *file, const char *bytes, int n) {
  file_kind_finding f{};
  f.found = true;
  f.line = 1;
  f.column = 1;
  for (const packed_kind &kind : packed_kinds) {
    if (!starts_with(bytes, n, kind.magic, kind.length)) continue;
#ifdef _WIN32
    (void)file;
    say(f, "this is %s-compressed file, not a track file: open it with %s and give %s the file it holds", kind.name,
        kind.windows, program);
#else
    // trakcsv reads standard input by its name; the programs that take several files, as "-".
    const bool by_name = std::strcmp(program, "trakcsv") == 0;
    say(f,
        "this is %s-compressed file, not a track file: decompress it and give %s what it holds (%s %s > "
        "track.txt, or %s %s | %s %s)",
        kind.name, program, kind.decompress, file, kind.decompress, file, program, by_name ? "/dev/stdin" : "-");
#endif
    return f;
  }
  const bool le_mark = starts_with(bytes, n, "\xff\xfe", 2);
  const bool be_mark = starts_with(bytes, n, "\xfe\xff", 2);
  const int nul_side = le_mark || be_mark ? 0 : utf16_nul_side(bytes, n);
  if (le_mark || be_mark || nul_side != 0) {
    const bool little = le_mark || nul_side == 2;
#ifdef _WIN32
    say(f, "this is UTF-16 text (%s, %s): every other byte is a NUL, which no card field reads; %s",
        little ? "little-endian" : "big-endian", nul_side != 0 ? "without a byte-order mark" : "with a byte-order mark",
        resave);
#else
    say(f,
        "this is UTF-16 text (%s, %s): every other byte is a NUL, which no card field reads; convert it to ASCII or "
        "UTF-8 first (iconv -f %s -t UTF-8 %s > track.txt)",
        little ? "little-endian" : "big-endian", nul_side != 0 ? "without a byte-order mark" : "with a byte-order mark",
        nul_side != 0 ? (little ? "UTF-16LE" : "UTF-16BE") : "UTF-16", file);
#endif
    return f;
  }
  if (starts_with(bytes, n, "\xef\xbb\xbf", 3)) {
    f.track_text = true;
#ifdef _WIN32
    say(f,
        "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which %s does not skip: it takes the "
        "first three columns of the first card, so every field of that card is read three columns to the left; %s",
        program, resave);
#else
    say(f,
        "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which %s does not skip: it takes the "
        "first three columns of the first card, so every field of that card is read three columns to the left; save "
        "the file again as UTF-8 without the mark (tail -c +4 %s > track.txt)",
        program, file);
#endif
    bytes += 3;
    n -= 3;
  }
  if (hurdat2_first_line(bytes, n)) {
    f.track_text = false;
    say(f,
        "this is the comma-separated HURDAT2 layout (a first line such as \"AL011851, UNNAMED, 14,\"): trakcsv reads "
        "only the older fixed-column card layout of HURDAT");
    return f;
  }
  if (f.track_text) return f;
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
    f.line = f.column = 0;
    say(f, "the file holds binary data, not the text of a track file: a %s byte at byte %d",
        nul != nullptr ? "NUL" : "control", static_cast<int>(control - bytes) + 1);
    return f;
  }
  if (!has_lf && std::memchr(bytes, '\r', static_cast<std::size_t>(n)) != nullptr) {
    f.column = 0;
#ifdef _WIN32
    say(f,
        "the lines end in CR alone: %s ends lines only at LF (or CR LF), so it reads the whole file as one "
        "line; convert the line ends first, in PowerShell: (Get-Content -Raw %s) -replace \"`r\", \"`n\" | "
        "Set-Content -NoNewline track.txt",
        program, file);
#else
    say(f,
        "the lines end in CR alone: %s ends lines only at LF (or CR LF), so it reads the whole file as one "
        "line; convert the line ends first (tr '\\r' '\\n' < %s > track.txt)",
        program, file);
#endif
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
    say(f, "this is a comma-separated table%s (its first line begins %s), not a track file: %s reads %s", whose, first,
        program,
        std::strcmp(program, "trakcsv") == 0 ? "the fixed-column card layout of HURDAT"
                                             : "the fixed-column card layout of HURDAT and HURDAT2");
    return f;
  }
  f.found = false;
  return f;
}
