// Field output: every field, literal and separator is one request for room in the
// record and is edited straight into the stream's buffer.
#include "io/write.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "io/transfer.h"
#include "runtime/error.h"

namespace {

// 1 when the previous list-directed item of the statement was of character type.
int char_flag;

void fill(char *p, char c, int n) {
  if (n > 0) std::memset(p, c, static_cast<std::size_t>(n));
}

}  // namespace

char *write_block(int length) {
  unit_record *u = current_unit;
  if (u->bytes_left < length) {
    generate_error(ERROR_EOR, nullptr);
    return nullptr;
  }
  u->bytes_left -= length;
  char *p = u->s->alloc_w_at(u->s, &length, -1);
  // No room means the flush before it failed: the field must not vanish silently.
  if (p == nullptr) generate_error(ERROR_OS, nullptr);
  return p;
}

void write_x(const fnode *f) {
  if (char *p = write_block(f->u.n); p != nullptr) fill(p, ' ', f->u.n);
}

void write_constant_string(const fnode *f) {
  const int length = f->u.string.length;
  if (length == 0) return;
  char *p = write_block(length);
  if (p == nullptr) return;
  const char *q = f->u.string.p;
  const char delimiter = q[-1];
  for (int i = 0; i < length; ++i) {
    const char c = *q++;
    p[i] = c;
    if (c == delimiter && c != 'H' && c != 'h') ++q;  // the doubled partner
  }
}

sign_t calculate_sign(int negative_flag) {
  if (negative_flag) return SIGN_MINUS;
  switch (g.sign_status) {
    case SIGN_SP: return SIGN_PLUS;
    case SIGN_SS: return SIGN_NONE;
    default: return options.optional_plus ? SIGN_PLUS : SIGN_NONE;
  }
}

std::int64_t extract_int(const void *source, int kind) {
  switch (kind) {
    case 1: { std::int8_t v; std::memcpy(&v, source, 1); return v; }
    case 2: { std::int16_t v; std::memcpy(&v, source, 2); return v; }
    case 4: { std::int32_t v; std::memcpy(&v, source, 4); return v; }
    case 8: { std::int64_t v; std::memcpy(&v, source, 8); return v; }
    default: internal_error("bad integer kind");
  }
}

void write_i(const fnode *f, const void *source, int kind) {
  int w = f->u.integer.w;
  const int m = f->u.integer.m;
  const std::int64_t v = extract_int(source, kind);

  if (m == 0 && v == 0) {
    if (w == 0) w = 1;
    if (char *p = write_block(w); p != nullptr) fill(p, ' ', w);
    return;
  }
  const sign_t sign = calculate_sign(v < 0);
  // The magnitude in 64 bits: the most negative value keeps all its digits.
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digits[24];
  const int ndigits = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  const int nsign = sign == SIGN_NONE ? 0 : 1;
  if (w == 0) w = (m > ndigits ? m : ndigits) + nsign;

  char *p = write_block(w);
  if (p == nullptr) return;
  const int nzero = m > ndigits ? m - ndigits : 0;
  const int nblank = w - ndigits - nzero - nsign;
  if (nblank < 0) {
    fill(p, '*', w);
    return;
  }
  fill(p, ' ', nblank);
  p += nblank;
  if (sign == SIGN_MINUS) *p++ = '-';
  if (sign == SIGN_PLUS) *p++ = '+';
  fill(p, '0', nzero);
  std::memcpy(p + nzero, digits, static_cast<std::size_t>(ndigits));
}

void write_f(const fnode *f, const void *source, int kind) { write_float(f, source, kind); }

void write_float(const fnode *f, const void *source, int kind) {
  double x;
  if (kind == 4) {
    float v;
    std::memcpy(&v, source, 4);
    x = v;
  } else if (kind == 8) {
    std::memcpy(&x, source, 8);
  } else {
    internal_error("bad real kind");
  }
  if (std::isfinite(x)) {
    output_float(f, x);
    return;
  }
  const int w = f->u.real.w;
  char *p = write_block(w);
  if (p == nullptr) return;
  if (w <= 2) {
    fill(p, '*', w);
    return;
  }
  fill(p, ' ', w);
  if (std::isnan(x)) {
    std::memcpy(p + w - 3, "NaN", 3);
  } else {
    std::memcpy(p + w - 3, "Inf", 3);
    p[w - 4] = x < 0 ? '-' : '+';
  }
}

void output_float(const fnode *f, double value) {
  int w = f->u.real.w;
  const int d = f->u.real.d;
  if (d < 0) internal_error("Unspecified precision");

  sign_t sign = calculate_sign(value < 0.0);
  value = std::fabs(value);  // a negative zero too: its digits carry no sign

  // 25 significant digits, laid out as the printf-style "%+-#31.24e" gives them:
  // sign, digit, point, 24 digits, "e", exponent sign, exponent digits.
  constexpr int precision = 24;
  char buffer[40];
  buffer[0] = '+';
  const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
  *result.ptr = '\0';
  if (buffer[2] != '.' || buffer[27] != 'e') internal_error("printf is broken");
  int printed_exponent = 0;
  std::from_chars(buffer[28] == '+' ? buffer + 29 : buffer + 28, result.ptr, printed_exponent);

  char digits[26];
  digits[0] = buffer[1];
  std::memcpy(digits + 1, buffer + 3, precision);
  digits[25] = '\0';
  const int e = value == 0.0 ? 0 : printed_exponent + 1;

  int nbefore = e;
  int nzero;
  int nafter;
  int nzero_real;
  if (nbefore < 0) {
    nzero_real = -nbefore;
    nzero = d < nzero_real ? d : nzero_real;
    nafter = d - nzero;
    nbefore = 0;
  } else {
    nzero = 0;
    nafter = d;
    nzero_real = -1;
  }

  int ndigits;
  if (nbefore + nafter == 0) {
    ndigits = 0;
    if (nzero_real == d && digits[0] >= '5') {
      // The first significant digit stands just past the field: it rounds up
      // to one unit in the last place.
      nzero = d - 1;
      nafter = 1;
      digits[0] = '1';
      ndigits = 1;
    }
  } else if (nbefore + nafter < 25) {
    ndigits = nbefore + nafter;
    if (digits[ndigits] >= '5') {
      int i = ndigits - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // The carry passed the first digit: one more significant place in front.
        std::memmove(digits + 1, digits, static_cast<std::size_t>(ndigits));
        digits[0] = '1';
        if (nzero > 0) {
          --nzero;
          ++nafter;
        } else {
          ++nbefore;
        }
      }
    }
  } else {
    ndigits = 25;
  }

  if (w == 0) w = nbefore + nzero + nafter + 2;
  char *p = write_block(w);
  if (p == nullptr) return;

  bool all_zero = true;
  for (int i = 0; i < ndigits; ++i)
    if (digits[i] != '0') all_zero = false;
  if (all_zero) sign = calculate_sign(0);  // a value that prints as zero has no minus

  int nblanks = w - (nbefore + nzero + nafter) - 1 - (sign != SIGN_NONE ? 1 : 0);
  if (nblanks < 0) {
    fill(p, '*', w);
    return;
  }
  bool leading_zero = false;
  if (nbefore == 0 && nblanks > 0) {
    --nblanks;
    leading_zero = true;
  }

  auto digit_at = [&](int i) { return i < ndigits ? digits[i] : '0'; };
  fill(p, ' ', nblanks);
  p += nblanks;
  if (sign == SIGN_MINUS) *p++ = '-';
  if (sign == SIGN_PLUS) *p++ = '+';
  if (leading_zero) *p++ = '0';
  int next = 0;
  for (int i = 0; i < nbefore; ++i) *p++ = digit_at(next++);
  *p++ = '.';
  fill(p, '0', nzero);
  p += nzero;
  for (int i = 0; i < nafter; ++i) *p++ = digit_at(next++);
}

void write_a(const fnode *f, const void *source, int length) {
  const int wlen = f->u.w == -1 ? length : f->u.w;
  char *p = write_block(wlen);
  if (p == nullptr) return;
  if (wlen >= length) {
    fill(p, ' ', wlen - length);
    std::memcpy(p + (wlen - length), source, static_cast<std::size_t>(length));
  } else {
    std::memcpy(p, source, static_cast<std::size_t>(wlen));
  }
}

int write_char(char c) {
  char *p = write_block(1);
  if (p == nullptr) return 1;
  *p = c;
  return 0;
}

void write_character(const char *source, int length) {
  const unit_delim delim = current_unit->flags.delim;
  if (delim == DELIM_NONE) {
    if (length == 0) return;
    if (char *p = write_block(length); p != nullptr) std::memcpy(p, source, static_cast<std::size_t>(length));
    return;
  }
  const char quote = delim == DELIM_APOSTROPHE ? '\'' : '"';
  int extra = 0;
  for (int i = 0; i < length; ++i)
    if (source[i] == quote) ++extra;
  char *p = write_block(2 + length + extra);
  if (p == nullptr) return;
  *p++ = quote;
  for (int i = 0; i < length; ++i) {
    *p++ = source[i];
    if (source[i] == quote) *p++ = quote;
  }
  *p = quote;
}

void list_formatted_write(bt type, void *p, int size) {
  if (g.first_item) {
    g.first_item = 0;
    char_flag = 0;
    if (write_char(' ') != 0) return;
  } else if (!(type == BT_CHARACTER && char_flag && current_unit->flags.delim == DELIM_NONE)) {
    char *q = write_block(options.separator_len);
    if (q == nullptr) return;
    std::memcpy(q, options.separator, static_cast<std::size_t>(options.separator_len));
  }
  // The converter writes character items only in list-directed statements.
  if (type != BT_CHARACTER) internal_error("Bad type for list write");
  write_character(static_cast<const char *>(p), size);
  char_flag = type == BT_CHARACTER;
}

void pre_position() {
  if (current_unit->current_record != 0) return;
  current_unit->bytes_left = current_unit->recl;
  current_unit->current_record = 1;
}

void next_record_w(int done) {
  unit_record *u = current_unit;
  u->read_bad = 0;
  int one = 1;
  char *p = u->s->alloc_w_at(u->s, &one, -1);
  if (p != nullptr) *p = '\n';
  if (p == nullptr || u->s->sfree(u->s) == FAILURE) {
    generate_error(ERROR_OS, nullptr);
    return;
  }
  u->flags.position = POSITION_ASIS;
  u->current_record = 0;
  ++u->last_record;
  if (!done) pre_position();
}
