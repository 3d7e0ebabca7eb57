// A reference for Fw.1 editing of 4-byte reals, built from the exact value of the
// float's bits with integer arithmetic only; it shares no code with the layer.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// A non-negative integer in base 10^9 limbs, least significant first.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint32_t v) : limbs_{v % kBase, v / kBase} { trim(); }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t &limb : limbs_) {
      const std::uint64_t t = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  void multiply_by_power(std::uint32_t base, int exponent) {
    // Chunks that keep every factor below 2^32.
    std::uint32_t chunk = 1;
    int chunk_exponent = 0;
    while (static_cast<std::uint64_t>(chunk) * base < (std::uint64_t{1} << 32)) {
      chunk *= base;
      ++chunk_exponent;
    }
    for (; exponent >= chunk_exponent; exponent -= chunk_exponent) multiply(chunk);
    for (; exponent > 0; --exponent) multiply(base);
  }

  // Decimal digits, most significant first, without leading zeros ("0" for zero).
  std::string digits() const {
    std::string out = std::to_string(limbs_.back());
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      const std::string part = std::to_string(*it);
      out += std::string(9 - part.size(), '0') + part;
    }
    return out;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  void trim() {
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// |v| as 0.D x 10^exponent with D the exact significant digits (no leading zero).
// Zero gives empty digits.
struct ExactDecimal {
  std::string digits;
  int exponent = 0;
};

inline ExactDecimal exact_decimal(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  const std::uint32_t mantissa = biased == 0 ? fraction : fraction | 0x800000;
  const int power_of_two = (biased == 0 ? 1 : biased) - 150;  // |v| = mantissa * 2^power_of_two
  if (mantissa == 0) return {};
  BigDecimal n(mantissa);
  int decimals = 0;  // |v| = n * 10^-decimals
  if (power_of_two >= 0) {
    n.multiply_by_power(2, power_of_two);
  } else {
    // m / 2^k = m * 5^k / 10^k, exactly.
    n.multiply_by_power(5, -power_of_two);
    decimals = -power_of_two;
  }
  ExactDecimal out;
  out.digits = n.digits();
  out.exponent = static_cast<int>(out.digits.size()) - decimals;
  return out;
}

// The exact decimal cut to 25 significant digits, correctly rounded, ties to even.
// Float values widened to double do produce exact ties here: m * 2^-26 with m odd
// has 26 significant digits ending in 5 when it lies in [0.1, 0.25).
inline ExactDecimal twenty_five_digits(const ExactDecimal &exact) {
  constexpr std::size_t kDigits = 25;
  ExactDecimal out = exact;
  if (out.digits.empty()) {
    out.digits.assign(kDigits, '0');
    return out;
  }
  if (out.digits.size() <= kDigits) {
    out.digits.resize(kDigits, '0');
    return out;
  }
  const char first_dropped = out.digits[kDigits];
  const bool rest_nonzero =
      std::any_of(out.digits.begin() + kDigits + 1, out.digits.end(), [](char c) { return c != '0'; });
  out.digits.resize(kDigits);
  const bool odd = (out.digits.back() - '0') % 2 == 1;
  const bool up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || odd));
  if (up) {
    int i = kDigits - 1;
    while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9') out.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++out.digits[static_cast<std::size_t>(i)];
    } else {
      out.digits = "1" + std::string(kDigits - 1, '0');
      ++out.exponent;
    }
  }
  return out;
}

// The field that Fw.1 should give for v (finite): the 25-digit text rounded half up
// to tenths, right-aligned, "0" before the point when a blank can be spared, a minus
// only on a value that does not print as zero, asterisks when it does not fit.
inline std::string fixed_one_decimal(float v, int width) {
  const ExactDecimal text = twenty_five_digits(exact_decimal(v));
  // Digits that stand at tenths and above: the first `kept` of the 25.
  const int kept = text.exponent + 1;
  if (kept > 12) return std::string(static_cast<std::size_t>(width), '*');  // far beyond any width used
  std::uint64_t tenths = 0;
  for (int i = 0; i < kept; ++i)
    tenths = tenths * 10 + static_cast<std::uint64_t>(text.digits[static_cast<std::size_t>(i)] - '0');
  const char dropped = kept >= 0 && kept < 25 ? text.digits[static_cast<std::size_t>(kept)] : '0';
  if (dropped >= '5') ++tenths;

  const bool minus = std::signbit(v) && tenths != 0;
  const std::uint64_t whole = tenths / 10;
  std::string body = (whole == 0 ? std::string() : std::to_string(whole)) + "." + static_cast<char>('0' + tenths % 10);
  const int needed = static_cast<int>(body.size()) + (minus ? 1 : 0);
  if (needed > width) return std::string(static_cast<std::size_t>(width), '*');
  int blanks = width - needed;
  const bool leading_zero = whole == 0 && blanks > 0;
  if (leading_zero) --blanks;
  return std::string(static_cast<std::size_t>(blanks), ' ') + (minus ? "-" : "") + (leading_zero ? "0" : "") + body;
}

}  // namespace fw
