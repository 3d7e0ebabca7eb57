// Record input: fields are taken byte by byte from the unit's stream into a fixed
// buffer; a line feed ends only the field it is met in, and the end of the data at a
// field with no byte is the end of the file.
#include "io/read.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "io/bytes.h"
#include "io/roads.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"

int sf_seen_eor;
int bad_field_width;

namespace {

constexpr int FIELD_SIZE = 300;
char field_buffer[FIELD_SIZE];
char scratch[FIELD_SIZE];

constexpr char bad_integer[] = "Bad value during integer read";
constexpr char bad_real[] = "Bad value during floating point read";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An integer item of the size of T, its value narrowed as two's complement.
template <typename T>
void store_as(void *dest, std::int64_t value) {
  const auto v = static_cast<T>(value);
  std::memcpy(dest, &v, sizeof v);
}

std::int64_t max_value(int kind) {
  switch (kind) {
    case 1: return 127;
    case 2: return 32767;
    case 4: return 2147483647;
    case 8: return INT64_MAX;
    default: internal_error("Bad integer kind");
  }
}

int skip_blanks(const char *p, int i, int w) {
  while (i < w && p[i] == ' ') ++i;
  return i;
}

bool only_blanks_from(const char *p, int i, int w) { return skip_blanks(p, i, w) == w; }

// A field of w characters whose conversion fails.
void bad_value(int w, error_codes family, const char *message) {
  bad_field_width = w;
  generate_error(family, message);
}

}  // namespace

char *line_buffer;

char *read_block(int *length) {
  const int w = *length;
  stream *s = current_unit->s;

  // The whole field in the read buffer: taken in place, up to a line feed.
  const char *window;
  if (w > 0 && peek_bytes(s, &window) >= w) {
    int k = 0;
    while (k < w && window[k] != '\n') ++k;  // fields are short: no call for the search
    if (k == w) {
      take_bytes(s, w);
      sf_seen_eor = 0;
      return const_cast<char *>(window);
    }
    if (g.pad_status == PAD_YES) {
      take_bytes(s, k + 1);
      sf_seen_eor = 1;
      *length = k;
      return const_cast<char *>(window);
    }
  }

  char *buffer = field_buffer;
  if (w > FIELD_SIZE) {
    free_line_buffer();
    line_buffer = static_cast<char *>(get_mem(static_cast<std::size_t>(w)));
    buffer = line_buffer;
  }
  if (w > 0) std::memset(buffer, 0, static_cast<std::size_t>(w));

  int k = 0;
  while (k < w) {
    int one = 1;
    const char *p = s->alloc_r_at(s, &one, -1);
    if (p == nullptr) {
      // A failed read is never the end of the file: that would end a
      // conversion early and call it a success.
      generate_error(ERROR_OS, nullptr);
      return nullptr;
    }
    if (one == 0) {
      if (k == 0) {
        generate_error(ERROR_END, nullptr);
        return nullptr;
      }
      sf_seen_eor = 1;
      break;
    }
    if (*p == '\n') {
      if (g.pad_status == PAD_NO) {
        generate_error(ERROR_EOR, nullptr);
        return nullptr;
      }
      sf_seen_eor = 1;
      break;
    }
    buffer[k++] = *p;
    sf_seen_eor = 0;
  }
  *length = k;
  return buffer;
}

const char *peek_record_bytes(int n, int slack) {
  const char *bytes;
  const int available = peek_bytes(current_unit->s, &bytes);
  if (available < n + slack) return nullptr;
  if (n <= 16 ? has_line_feed(bytes, n, available) : std::memchr(bytes, '\n', static_cast<std::size_t>(n)) != nullptr)
    return nullptr;
  return bytes;
}

void take_record_bytes(int n) {
  take_bytes(current_unit->s, n);
  if (n > 0) sf_seen_eor = 0;
}

void release_line_buffer() {
  free_mem(line_buffer);
  line_buffer = nullptr;
}

void read_x(const fnode *f) {
  int n = f->u.n;
  read_block(&n);
  free_line_buffer();
}

void set_integer(void *dest, std::int64_t value, int kind) {
  switch (kind) {
    case 1: return store_as<std::int8_t>(dest, value);
    case 2: return store_as<std::int16_t>(dest, value);
    case 4: return store_as<std::int32_t>(dest, value);
    case 8: return store_as<std::int64_t>(dest, value);
    default: internal_error("Bad integer kind");
  }
}

void read_decimal(const fnode *f, void *dest, int kind) {
  int w = f->u.w;
  if (const char *p = read_block(&w); p != nullptr) convert_decimal(p, w, dest, kind);
}

void convert_decimal(const char *p, int w, void *dest, int kind) {
  const std::int64_t max = max_value(kind);

  if (std::int64_t value; fast_roads && kind >= 4 && usual_integer_field(p, w, &value)) {
    set_integer(dest, value, kind);
    return;
  }

  int i = skip_blanks(p, 0, w);
  if (i == w) {
    set_integer(dest, 0, kind);
    return;
  }
  bool negative = false;
  if (p[i] == '+' || p[i] == '-') {
    negative = p[i] == '-';
    if (++i == w) {
      bad_value(w, ERROR_READ_VALUE, bad_integer);
      return;
    }
  }
  std::int64_t value = 0;
  for (; i < w; ++i) {
    char c = p[i];
    if (c == ' ') {
      if (g.blank_status == BLANK_ZERO) {
        c = '0';
      } else if (only_blanks_from(p, i, w)) {
        break;
      } else {
        bad_value(w, ERROR_READ_VALUE, bad_integer);
        return;
      }
    }
    if (!is_digit(c)) {
      bad_value(w, ERROR_READ_VALUE, bad_integer);
      return;
    }
    const int d = c - '0';
    if (value > max / 10 || 10 * value > max - d) {
      bad_value(w, ERROR_READ_OVERFLOW, "Value overflowed during integer read");
      return;
    }
    value = 10 * value + d;
  }
  set_integer(dest, negative ? -value : value, kind);
}

void read_f(const fnode *f, void *dest, int kind) {
  int w = f->u.w;
  if (const char *p = read_block(&w); p != nullptr) convert_f(p, w, f->u.real.d, dest, kind);
}

namespace {

// The mantissa of an F field as the scan took it: where its text stands, its digits as
// one integer while they fit, and how many of them stand after the point.
struct scanned_mantissa {
  bool negative = false;
  int start = 0;  // the first character after the sign
  int end = 0;    // where the exponent begins, or the field's width when it has none
  bool point = false;
  int digits = 0;
  int fraction_digits = 0;
  std::uint64_t value = 0;
  bool exact = true;  // false once a digit no longer fits in value
};

bool is_exponent_mark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '+' || c == '-'; }

// The sign and the mantissa from the first character that is not a blank, up to an
// exponent or the end of the field. False for a field that cannot be a number there.
bool scan_mantissa(const char *p, int w, int i, scanned_mantissa *m) {
  if (p[i] == '+' || p[i] == '-') {
    m->negative = p[i] == '-';
    if (++i == w) return false;
  }
  if (!is_digit(p[i]) && p[i] != '.') return false;
  m->start = i;
  const char *q = p + i;  // one pointer walks the field: an index beside it costs a step a character
  for (const char *end = p + w; q != end; ++q) {
    char c = *q;
    if (c == ' ') {
      // Under BLANK_NULL a blank counts for nothing; under BLANK_ZERO it is a 0.
      if (g.blank_status != BLANK_ZERO) continue;
      c = '0';
    }
    if (is_digit(c)) {
      ++m->digits;
      if (m->point) ++m->fraction_digits;
      if (m->value < 100000000000000000u)
        m->value = m->value * 10 + static_cast<unsigned>(c - '0');
      else
        m->exact = false;
    } else if (c == '.') {
      if (m->point) return false;
      m->point = true;
    } else if (is_exponent_mark(c)) {
      break;
    } else {
      return false;
    }
  }
  m->end = static_cast<int>(q - p);
  return true;
}

// The exponent from i, where a letter (then blanks and perhaps a sign) or a sign alone
// begins it: its digits, then only blanks to the end of the field. False otherwise.
bool read_exponent(const char *p, int w, int i, long long *exponent) {
  int sign = 1;
  if (p[i] == '+' || p[i] == '-') {
    sign = p[i++] == '-' ? -1 : 1;
  } else {
    i = skip_blanks(p, i + 1, w);
    if (i < w && (p[i] == '+' || p[i] == '-')) sign = p[i++] == '-' ? -1 : 1;
  }
  if (i >= w || !is_digit(p[i])) return false;
  long long e = 0;
  for (; i < w && is_digit(p[i]); ++i)
    if (e < 1000000000) e = e * 10 + (p[i] - '0');  // far beyond any range already
  if (!only_blanks_from(p, i, w)) return false;
  *exponent = sign * e;
  return true;
}

// The general conversion of a scanned field: its decimal text is sign, mantissa, "e",
// exponent, for example "948e-1" for the field " 948" of F4.1.
void convert_decimal_text(const char *p, int w, const scanned_mantissa &m, long long exponent, void *dest, int kind) {
  const std::size_t needed = static_cast<std::size_t>(w) + 24;
  char *text = needed <= sizeof scratch ? scratch : static_cast<char *>(get_mem(needed));
  int o = 0;
  if (m.negative) text[o++] = '-';
  for (int k = m.start; k < m.end; ++k) {
    if (p[k] != ' ')
      text[o++] = p[k];
    else if (g.blank_status == BLANK_ZERO)
      text[o++] = '0';
  }
  text[o++] = 'e';
  auto [end, ec] = std::to_chars(text + o, text + needed - 1, exponent);
  (void)ec;
  *end = '\0';
  convert_real(dest, text, kind);
  if (text != scratch) free_mem(text);
}

}  // namespace

void convert_f(const char *p, int w, int d, void *dest, int kind) {
  const int i = skip_blanks(p, 0, w);
  if (i == w) {
    store_real(dest, 0.0, kind);
    return;
  }
  if (double value; fast_roads && usual_real_field(p, w, d, &value)) {
    store_real(dest, value, kind);
    return;
  }

  scanned_mantissa m;
  long long exponent = 0;
  if (!scan_mantissa(p, w, i, &m) || (m.end < w && !read_exponent(p, w, m.end, &exponent))) {
    bad_value(w, ERROR_READ_VALUE, bad_real);
    return;
  }
  if (!m.point) exponent -= d;  // the implied decimal point

  double value;
  if (fast_roads && m.digits > 0 && m.exact &&
      exact_decimal(m.value, exponent - m.fraction_digits, m.negative, &value)) {
    store_real(dest, value, kind);
    return;
  }
  convert_decimal_text(p, w, m, exponent, dest, kind);
}

void store_real(void *dest, double value, int kind) {
  if (kind == 4) {
    const auto single = static_cast<float>(value);
    std::memcpy(dest, &single, 4);
  } else if (kind == 8) {
    std::memcpy(dest, &value, 8);
  } else {
    internal_error("Bad real kind");
  }
}

void convert_real(void *dest, const char *text, int kind) {
  errno = 0;
  const double value = std::strtod(text, nullptr);
  const bool range_error = errno == ERANGE;
  store_real(dest, value, kind);
  if (range_error) generate_error(ERROR_READ_VALUE, "Range error during floating point read");
}

void read_a(const fnode *f, void *dest, int length) {
  int w = f->u.w == -1 ? length : f->u.w;
  if (const char *p = read_block(&w); p != nullptr) convert_a(p, w, dest, length);
}

void convert_a(const char *p, int w, void *dest, int length) {
  char *item = static_cast<char *>(dest);
  if (w > length) {
    std::memcpy(item, p + (w - length), static_cast<std::size_t>(length));
  } else {
    std::memcpy(item, p, static_cast<std::size_t>(w));
    std::memset(item + w, ' ', static_cast<std::size_t>(length - w));
  }
}

void next_record_r() {
  if (!sf_seen_eor) {
    stream *s = current_unit->s;
    for (;;) {
      const char *window;
      if (const int n = peek_bytes(s, &window); n > 0) {
        // Most records end with their last field: the line feed is the next byte.
        const auto *lf = *window == '\n'
                             ? window
                             : static_cast<const char *>(std::memchr(window, '\n', static_cast<std::size_t>(n)));
        take_bytes(s, lf != nullptr ? static_cast<int>(lf - window) + 1 : n);
        if (lf != nullptr) break;
        continue;
      }
      int one = 1;
      const char *p = s->alloc_r_at(s, &one, -1);
      if (p == nullptr) {
        generate_error(ERROR_OS, nullptr);
        return;
      }
      if (one == 0) {
        current_unit->endfile = AT_ENDFILE;
        break;
      }
      if (*p == '\n') break;
    }
  }
  test_endfile(current_unit);
}

void test_endfile(unit_record *u) {
  // Bytes in the window are bytes still to come.
  const char *rest;
  if (u->endfile == NO_ENDFILE && peek_bytes(u->s, &rest) == 0 && fd_all_consumed(u->s)) u->endfile = AT_ENDFILE;
}
