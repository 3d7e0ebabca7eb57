// Field output: every field, literal and separator is one request for room in the
// record and is edited straight into the stream's buffer.
#include "io/write.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/bytes.h"
#include "io/roads.h"
#include "io/unit.h"
#include "io/unix.h"
#include "runtime/error.h"

namespace {

// A real item of kind 4 or 8, widened to double precision.
double load_real(const void *source, int kind) { return kind == 8 ? load_as<double>(source) : load_as<float>(source); }

}  // namespace

char *write_block(int length) {
  unit_record *u = current_unit;
  if (u->bytes_left < length) {
    generate_error(ERROR_EOR, nullptr);
    return nullptr;
  }
  u->bytes_left -= length;
  char *p = alloc_room(u->s, length);
  // No room means the flush before it failed: the field must not vanish silently.
  if (p == nullptr) generate_error(ERROR_OS, nullptr);
  return p;
}

char *peek_record_room(int n, int slack) {
  char *room;
  if (current_unit->bytes_left < n || peek_room(current_unit->s, &room) < n + slack) return nullptr;
  return room;
}

void take_record_room(int n) {
  unit_record *u = current_unit;
  u->bytes_left -= n;
  take_room(u->s, n);
}

void edit_i_general(char *p, int w, int m, std::int64_t v) {
  if (m == 0 && v == 0) {
    fill_bytes(p, ' ', w);
    return;
  }
  const sign_t sign = calculate_sign(v < 0);
  // The magnitude in 64 bits: the most negative value keeps all its digits.
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int ndigits = decimal_digits(magnitude);
  const int nsign = sign == SIGN_NONE ? 0 : 1;
  const int nzero = m > ndigits ? m - ndigits : 0;
  const int nblank = w - ndigits - nzero - nsign;
  if (nblank < 0) {
    fill_bytes(p, '*', w);
    return;
  }
  fill_bytes(p, ' ', nblank);
  p += nblank;
  if (sign == SIGN_MINUS) *p++ = '-';
  fill_bytes(p, '0', nzero);
  digits_before(p + nzero + ndigits, magnitude);
}

void write_float(const fnode *f, const void *source, int kind) {
  if (kind != 4 && kind != 8) internal_error("bad real kind");
  const int w = f->u.real.w;
  if (w > 0) {
    if (char *p = write_block(w); p != nullptr) edit_real(p, w, f->u.real.d, source, kind);
    return;
  }
  // A width of 0: as wide as the value needs.
  if (const double x = load_real(source, kind); std::isfinite(x)) {
    output_float(f, x);
    return;
  }
  write_block(0);
}

bool edit_f1(char *field, int w, float value) {
  std::uint64_t tenths;
  if (!tenths_of(value, &tenths)) return false;
  // A value that prints as zero has no minus.
  const sign_t sign = calculate_sign(std::signbit(value) && tenths != 0);
  const std::uint64_t whole = tenths / 10;
  const int nbefore = whole == 0 ? 0 : decimal_digits(whole);
  int nblanks = w - nbefore - 2 - (sign != SIGN_NONE ? 1 : 0);
  if (nblanks < 0) {
    fill_bytes(field, '*', w);
    return true;
  }
  const bool leading_zero = nbefore == 0 && nblanks > 0;
  if (leading_zero) --nblanks;

  char *p = field;
  fill_bytes(p, ' ', nblanks);
  p += nblanks;
  if (sign == SIGN_MINUS) *p++ = '-';
  if (leading_zero) *p++ = '0';
  p += nbefore;
  if (whole != 0) digits_before(p, whole);
  p[0] = '.';
  p[1] = static_cast<char>('0' + tenths % 10);
  return true;
}

void edit_real_general(char *field, int w, int d, const void *source, int kind) {
  const double x = load_real(source, kind);
  if (std::isfinite(x)) {
    if (d < 0) internal_error("Unspecified precision");
    // A single-precision value with one decimal, as the row's latitude and longitude:
    // exact arithmetic gives the field that the decimal text would (x was that value).
    if (!fast_roads || kind != 4 || d != 1 || !edit_f1(field, w, static_cast<float>(x))) edit_f(field, w, d, x);
    return;
  }
  if (w <= 2) {
    fill_bytes(field, '*', w);
    return;
  }
  fill_bytes(field, ' ', w);
  if (std::isnan(x)) {
    std::memcpy(field + w - 3, "NaN", 3);  // NOLINT(bugprone-not-null-terminated-result): a field, not a string
  } else {
    std::memcpy(field + w - 3, "Inf", 3);  // NOLINT(bugprone-not-null-terminated-result): a field, not a string
    field[w - 4] = x < 0 ? '-' : '+';
  }
}

namespace {

// Where the digits of a finite value go in an F field: nbefore digits before the
// point, then nzero zeros and nafter digits after it; digits past ndigits print as 0.
struct float_layout {
  sign_t sign;
  char digits[26];
  int ndigits;
  int nbefore;
  int nzero;
  int nafter;
};

// The value's first 25 significant digits, by the printf-style conversion, into digits
// with a terminating NUL; answers e, the place of the first of them: the value is
// 0.d1d2... times ten to the e (0 for zero).
int significant_digits(double value, char (&digits)[26]) {
  // Sign, digit, point, 24 digits, "e", exponent sign, exponent digits, then blanks to
  // 31 places.
  constexpr int precision = 24;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%+-#31.*e", precision, value);
  if (buffer[2] != '.' || buffer[27] != 'e') internal_error("printf is broken");
  const char *exponent_end = buffer + 29;
  while (*exponent_end >= '0' && *exponent_end <= '9') ++exponent_end;
  int printed_exponent = 0;
  std::from_chars(buffer + 29, exponent_end, printed_exponent);
  if (buffer[28] == '-') printed_exponent = -printed_exponent;

  digits[0] = buffer[1];
  std::memcpy(digits + 1, buffer + 3, precision);
  digits[25] = '\0';
  return value == 0.0 ? 0 : printed_exponent + 1;
}

// The places of a value whose first digit stands at e, with d after the point. Answers
// nzero_real, the zeros between the point and that digit; -1 when it stands before the point.
int place_digits(int e, int d, float_layout *l) {
  if (e < 0) {
    const int nzero_real = -e;
    l->nbefore = 0;
    l->nzero = d < nzero_real ? d : nzero_real;
    l->nafter = d - l->nzero;
    return nzero_real;
  }
  l->nbefore = e;
  l->nzero = 0;
  l->nafter = d;
  return -1;
}

// Adds one to the last of the first n digits, carrying through nines; false when the
// carry passes the first digit, which leaves them all '0'.
bool add_one_in_last_place(char *digits, int n) {
  int i = n - 1;
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i < 0) return false;
  ++digits[i];
  return true;
}

// Rounds the digits to the field's places and sets how many of them it shows.
void round_to_places(int nzero_real, int d, float_layout *l) {
  char *digits = l->digits;
  const int places = l->nbefore + l->nafter;
  if (places == 0) {
    l->ndigits = 0;
    if (nzero_real == d && digits[0] >= '5') {
      // The first significant digit stands just past the field: it rounds up
      // to one unit in the last place.
      l->nzero = d - 1;
      l->nafter = 1;
      digits[0] = '1';
      l->ndigits = 1;
    }
    return;
  }
  if (places >= 25) {
    l->ndigits = 25;
    return;
  }
  l->ndigits = places;
  if (digits[places] < '5' || add_one_in_last_place(digits, places)) return;
  // The carry passed the first digit: one more significant place in front.
  std::memmove(digits + 1, digits, static_cast<std::size_t>(places));
  digits[0] = '1';
  if (l->nzero > 0) {
    --l->nzero;
    ++l->nafter;
  } else {
    ++l->nbefore;
  }
}

bool shows_only_zeros(const float_layout &l) {
  for (int i = 0; i < l.ndigits; ++i)
    if (l.digits[i] != '0') return false;
  return true;
}

float_layout layout_f(double value, int d) {
  float_layout l{};
  l.sign = calculate_sign(value < 0.0);
  value = std::fabs(value);  // a negative zero too: its digits carry no sign
  const int nzero_real = place_digits(significant_digits(value, l.digits), d, &l);
  round_to_places(nzero_real, d, &l);
  if (shows_only_zeros(l)) l.sign = calculate_sign(0);  // a value that prints as zero has no minus
  return l;
}

void fill_f(char *p, int w, const float_layout &l) {
  int nblanks = w - (l.nbefore + l.nzero + l.nafter) - 1 - (l.sign != SIGN_NONE ? 1 : 0);
  if (nblanks < 0) {
    fill_bytes(p, '*', w);
    return;
  }
  bool leading_zero = false;
  if (l.nbefore == 0 && nblanks > 0) {
    --nblanks;
    leading_zero = true;
  }

  auto digit_at = [&](int i) { return i < l.ndigits ? l.digits[i] : '0'; };
  fill_bytes(p, ' ', nblanks);
  p += nblanks;
  if (l.sign == SIGN_MINUS) *p++ = '-';
  if (leading_zero) *p++ = '0';
  int next = 0;
  for (int i = 0; i < l.nbefore; ++i) *p++ = digit_at(next++);
  *p++ = '.';
  fill_bytes(p, '0', l.nzero);
  p += l.nzero;
  for (int i = 0; i < l.nafter; ++i) *p++ = digit_at(next++);
}

}  // namespace

void output_float(const fnode *f, double value) {
  int w = f->u.real.w;
  const int d = f->u.real.d;
  if (d < 0) internal_error("Unspecified precision");
  const float_layout l = layout_f(value, d);
  if (w == 0) w = l.nbefore + l.nzero + l.nafter + 2;
  char *p = write_block(w);
  if (p == nullptr) return;
  fill_f(p, w, l);
}

void edit_f(char *field, int w, int d, double value) { fill_f(field, w, layout_f(value, d)); }

int write_char(char c) {
  char *p = write_block(1);
  if (p == nullptr) return 1;
  *p = c;
  return 0;
}

void write_character(const char *source, int length) {
  if (length == 0) return;
  if (char *p = write_block(length); p != nullptr) std::memcpy(p, source, static_cast<std::size_t>(length));
}

void list_formatted_write(void *item, int length) {
  // The record begins with a blank; character items follow each other without a
  // separator, undelimited.
  if (g.first_item) {
    g.first_item = 0;
    if (write_char(' ') != 0) return;
  }
  write_character(static_cast<const char *>(item), length);
}

void pre_position() {
  if (current_unit->current_record != 0) return;
  current_unit->bytes_left = current_unit->recl;
  current_unit->current_record = 1;
}

void next_record_w(int done) {
  unit_record *u = current_unit;
  u->read_bad = 0;
  char *p = alloc_room(u->s, 1);
  if (p != nullptr) *p = '\n';
  if (p == nullptr || end_burst(u->s) == FAILURE) {
    generate_error(ERROR_OS, nullptr);
    return;
  }
  u->flags.position = POSITION_ASIS;
  u->current_record = 0;
  ++u->last_record;
  if (!done) pre_position();
}
