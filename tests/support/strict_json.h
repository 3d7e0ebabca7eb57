// A strict reader of JSON as RFC 8259 has it, for the tests that read the GeoJSON back:
// one value, UTF-8 throughout, no control character within a string, only the escapes
// JSON has and no unpaired surrogate, numbers as its grammar writes them, no object with a
// key twice, nothing after the value but blanks. A text that breaks a rule is told, not
// guessed at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strict_json {

// One type serves for every kind. For an object, keys[i] belongs to items[i], so the two must grow
// together; an array leaves keys empty.
struct value {
  enum kind_t { null, boolean, number, string, array, object } kind = null;
  std::string text;               // a string's characters (UTF-8), a number as written, true or false
  std::vector<value> items;       // an array's items; an object's values
  std::vector<std::string> keys;  // an object's keys, in order, beside its values

  // The value of an object's key, or none.
  const value *find(std::string_view key) const {
    // A value that is not an object has no keys, so the search falls through to nullptr.
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

struct reading {
  // Filled in place during the parse, so after an error it may hold part of a value; look at error
  // first.
  value root;
  std::string error;  // what breaks a rule and where; empty for a text read whole
};

namespace detail {

// The code point of the UTF-8 sequence at text[i], its length in n; -1 where none is.
inline std::int32_t decode_utf8(std::string_view text, std::size_t i, std::size_t &n) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  std::int32_t code;
  std::int32_t least;
  if (lead < 0x80) {
    n = 1;
    return static_cast<std::int32_t>(lead);
  }
  if ((lead & 0xE0) == 0xC0) {
    // least is the smallest code point that needs this many bytes; the check at the end uses it to
    // refuse overlong forms.
    n = 2, code = static_cast<std::int32_t>(lead & 0x1F), least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, code = static_cast<std::int32_t>(lead & 0x0F), least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, code = static_cast<std::int32_t>(lead & 0x07), least = 0x10000;
  } else {
    return -1;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence that is cut
  // short.
  if (text.size() - i < n) return -1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return -1;
    code = code << 6 | static_cast<std::int32_t>(byte(i + k) & 0x3F);
  }
  // C0 80 decodes to 0, below its least of 0x80, and is refused as overlong; ED A0 80 decodes to
  // 0xD800, a surrogate, which UTF-8 may not carry.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

// Takes a whole code point, so surrogates must be joined before the call. U+00E9 takes the second
// branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
inline void append_utf8(std::string &out, std::int32_t code) {
  const auto put = [&out](std::int32_t b) { out += static_cast<char>(b); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F)), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  }
}

// A recursive descent over one text, good for a single read(). The methods share the position i_
// and stop at the first failure without moving it again, so read() can add the place to the
// message once.
class parser {
 public:
  explicit parser(std::string_view text) : t_(text) {}

  reading read() {
    reading r;
    // The whole text is checked before parsing, so string() can copy bytes above ASCII as they
    // are. A bad byte is thus told ahead of any grammar error, even one that stands earlier.
    for (std::size_t i = 0, n = 0; i < t_.size(); i += n) {
      if (decode_utf8(t_, i, n) < 0) {
        r.error = "a byte that is not UTF-8 at byte " + std::to_string(i);
        return r;
      }
    }
    blanks();
    if (parse(r.root, 0)) {
      blanks();
      if (i_ != t_.size()) error_ = "text after the value";
    }
    if (!error_.empty()) r.error = error_ + " at byte " + std::to_string(i_);
    return r;
  }

 private:
  bool fail(std::string_view what) {
    error_ = what;
    return false;
  }
  bool at_end() const { return i_ == t_.size(); }
  // The '\0' at the end matches no character the grammar looks for, so callers need no end check
  // of their own; string() asks at_end() to tell the end from a real NUL.
  char peek() const { return at_end() ? '\0' : t_[i_]; }
  void blanks() {
    while (!at_end() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }

  bool parse(value &v, int depth) {
    // Bounds the recursion, so a long run of opening brackets ends in an error and not in an
    // exhausted stack. The root is at depth 0.
    if (depth > 64) return fail("values nested too deep");
    const char c = peek();
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') {
      v.kind = value::string;
      return string(v.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(v);
    for (const auto &[word, kind] :
         {std::pair{std::string_view("true"), value::boolean}, std::pair{std::string_view("false"), value::boolean},
          std::pair{std::string_view("null"), value::null}}) {
      // Only the word itself is matched: "truex" passes here as true, and the x is refused by
      // whoever reads on. At the end of the text substr is empty and no word matches.
      if (t_.substr(i_, word.size()) == word) {
        i_ += word.size();
        v.kind = kind;
        v.text = kind == value::boolean ? std::string(word) : std::string();
        return true;
      }
    }
    return fail("no value");
  }

  bool object(value &v, int depth) {
    v.kind = value::object;
    ++i_;
    blanks();
    // The only place where a brace may close without a member before it; after a comma the loop
    // demands another key, so {"a":1,} fails.
    if (take('}')) return true;
    for (;;) {
      blanks();
      std::string key;
      if (peek() != '"') return fail("an object's key that is not a string");
      if (!string(key)) return false;
      if (v.find(key) != nullptr) return fail("an object with a key twice");
      blanks();
      if (!take(':')) return fail("a key without its colon");
      blanks();
      // Parsed apart and stored only when whole, which keeps keys and items the same length.
      value member;
      if (!parse(member, depth + 1)) return false;
      v.keys.push_back(std::move(key));
      v.items.push_back(std::move(member));
      blanks();
      if (take('}')) return true;
      if (!take(',')) return fail("an object's members not parted by commas");
    }
  }

  bool array(value &v, int depth) {
    v.kind = value::array;
    ++i_;
    blanks();
    if (take(']')) return true;
    for (;;) {
      blanks();
      value item;
      // After a comma a value must follow, so "[1,]" fails here with "no value" at the bracket.
      if (!parse(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      blanks();
      if (take(']')) return true;
      if (!take(',')) return fail("an array's items not parted by commas");
    }
  }

  // Four hexadecimal digits.
  bool hex4(std::int32_t &code) {
    code = 0;
    // i_ moves with each good digit, so a failure points at the first character that is not one.
    for (int k = 0; k < 4; ++k, ++i_) {
      const char c = peek();
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return fail("a \\u escape without four hexadecimal digits");
      code = code << 4 | digit;
    }
    return true;
  }

  bool string(std::string &out) {
    ++i_;  // the opening quote
    for (;;) {
      if (at_end()) return fail("a string that does not close");
      // Unsigned, because where char is signed the bytes of a UTF-8 sequence would be negative and
      // fail the control character test below.
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return fail("a control character within a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++i_;
        continue;
      }
      ++i_;
      const char e = peek();
      // Passed before it is judged, so an unknown escape is told one byte after its letter.
      ++i_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::int32_t code;
          if (!hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return fail("a low surrogate alone");
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::int32_t low;
            // The tests run in order and each moves i_ on. This message replaces the one hex4()
            // leaves when the second escape is malformed.
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
              return fail("a high surrogate without its low one");
            // Each half carries 10 bits: for D83C DF00, 0x3C << 10 is 0xF000, plus 0x300 and
            // 0x10000 gives 0x1F300.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, code);
          break;
        }
        default: return fail("an escape that JSON does not have");
      }
    }
  }

  bool number(value &v) {
    const std::size_t start = i_;
    const auto digits = [this] {
      const std::size_t from = i_;
      while (peek() >= '0' && peek() <= '9') ++i_;
      return i_ - from;
    };
    take('-');
    // A leading 0 must stand alone before the point or exponent: "-0.5" goes on to its point,
    // while "01" stops at the 1.
    if (take('0')) {
      if (peek() >= '0' && peek() <= '9') return fail("a number with a leading zero");
    } else if (digits() == 0) {
      return fail("a number without digits");
    }
    if (take('.') && digits() == 0) return fail("a number without digits after its point");
    if (take('e') || take('E')) {
      // At most one sign is taken, so "2e+-3" finds no digits and fails.
      if (!take('+')) take('-');
      if (digits() == 0) return fail("a number without digits in its exponent");
    }
    v.kind = value::number;
    // Kept as text and not converted, so "2e3" and "2000" stay distinct and no digit is lost to
    // rounding.
    v.text = std::string(t_.substr(start, i_ - start));
    return true;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::string error_;
};

}  // namespace detail

// Each call makes a new parser. The result owns its strings, so it may outlive the text.
inline reading read(std::string_view text) { return detail::parser(text).read(); }

}  // namespace strict_json
