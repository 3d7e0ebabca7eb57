// Edit formats: the lexer and the parser that turn a statement's format text into a
// tree of nodes, and the report of a malformed format.
#include "io/format.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

#include "runtime/error.h"

namespace {

// Parser state, valid during one parse.
struct {
  const char *format_string;  // the cursor in the statement's format text
  int format_string_len;      // characters left
  format_token saved_token;
  int value;
  const char *string;
  const char *error;
} fmt;

void record_error(const char *message) {
  if (fmt.error == nullptr) fmt.error = message;
}

// --- Reading the text ---

int next_char(bool literal) {
  int c;
  do {
    if (fmt.format_string_len == 0) return -1;
    --fmt.format_string_len;
    c = static_cast<unsigned char>(*fmt.format_string++);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';  // toupper of the C locale, without the call
  } while (!literal && c == ' ');
  return c;
}

void unget_char() {
  --fmt.format_string;
  ++fmt.format_string_len;
}

// Reads the digits that follow a first digit c into fmt.value.
void read_number(int c) {
  long long v = c - '0';
  for (;;) {
    c = next_char(false);
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > INT_MAX) v = INT_MAX;  // no count of the language comes near
  }
  if (c != -1) unget_char();
  fmt.value = static_cast<int>(v);
}

// The second letter of a two-letter descriptor, when it is there.
format_token two_letter(format_token one, int second, format_token two, int second_b = 0,
                        format_token two_b = FMT_NONE) {
  int c = next_char(false);
  if (c == second) return two;
  if (second_b != 0 && c == second_b) return two_b;
  if (c != -1) unget_char();
  return one;
}

format_token lex_literal(int delimiter) {
  fmt.string = fmt.format_string;
  fmt.value = 0;
  for (;;) {
    int c = next_char(true);
    if (c == -1) break;
    if (c != delimiter) {
      ++fmt.value;
      continue;
    }
    c = next_char(true);
    if (c == -1) break;
    if (c == delimiter) {
      ++fmt.value;
      continue;
    }
    unget_char();
    return FMT_STRING;
  }
  record_error("Unterminated character constant in format");
  return FMT_BADSTRING;
}

format_token format_lex() {
  if (fmt.saved_token != FMT_NONE) {
    format_token t = fmt.saved_token;
    fmt.saved_token = FMT_NONE;
    return t;
  }
  const int c = next_char(false);
  if (c >= '0' && c <= '9') {
    read_number(c);
    return fmt.value == 0 ? FMT_ZERO : FMT_POSINT;
  }
  switch (c) {
    case -1: return FMT_END;
    case '\'':
    case '"': return lex_literal(c);
    case '+':
    case '-': {
      int d = next_char(false);
      if (d < '0' || d > '9') {
        if (d != -1) unget_char();
        return FMT_UNKNOWN;
      }
      read_number(d);
      if (c == '-') fmt.value = -fmt.value;
      return FMT_SIGNED_INT;
    }
    case '(': return FMT_LPAREN;
    case ')': return FMT_RPAREN;
    case ',': return FMT_COMMA;
    case '.': return FMT_PERIOD;
    case ':': return FMT_COLON;
    case '/': return FMT_SLASH;
    case '$': return FMT_DOLLAR;
    case 'X': return FMT_X;
    case 'I': return FMT_I;
    case 'F': return FMT_F;
    case 'A': return FMT_A;
    case 'P': return FMT_P;
    case 'O': return FMT_O;
    case 'Z': return FMT_Z;
    case 'G': return FMT_G;
    case 'L': return FMT_L;
    case 'D': return FMT_D;
    case 'H': return FMT_H;
    case 'T': return two_letter(FMT_T, 'L', FMT_TL, 'R', FMT_TR);
    case 'S': return two_letter(FMT_S, 'S', FMT_SS, 'P', FMT_SP);
    case 'B': return two_letter(FMT_B, 'N', FMT_BN, 'Z', FMT_BZ);
    case 'E': return two_letter(FMT_E, 'N', FMT_EN, 'S', FMT_ES);
    default: return FMT_UNKNOWN;
  }
}

// --- Building the tree ---

fnode *get_fnode(fnode **head, fnode **tail, format_token kind) {
  fnode *f = new_fnode();
  if (*head == nullptr)
    *head = f;
  else
    (*tail)->next = f;
  *tail = f;
  f->format = kind;
  f->repeat = -1;
  f->source = fmt.format_string;
  return f;
}

bool is_width(format_token t) { return t == FMT_ZERO || t == FMT_POSINT; }

// Reads "w[.m]" of I.
void parse_integer_descriptor(fnode *f) {
  format_token t = format_lex();
  if (g.mode == READING ? t != FMT_POSINT : !is_width(t)) {
    record_error(g.mode == READING ? "Positive width required in format" : "Nonnegative width required in format");
    return;
  }
  f->u.integer.w = fmt.value;
  f->u.integer.m = -1;
  t = format_lex();
  if (t == FMT_PERIOD) {
    if (!is_width(format_lex())) {
      record_error("Nonnegative width required in format");
      return;
    }
    f->u.integer.m = fmt.value;
  } else {
    fmt.saved_token = t;
  }
  if (f->u.integer.w != 0 && f->u.integer.m > f->u.integer.w) record_error("Minimum digits exceeds field width");
}

// Reads "w.d[Ee]" of F.
void parse_real_descriptor(fnode *f) {
  if (!is_width(format_lex())) {
    record_error("Nonnegative width required in format");
    return;
  }
  f->u.real.w = fmt.value;
  if (format_lex() != FMT_PERIOD) {
    record_error("Period required in format");
    return;
  }
  if (!is_width(format_lex())) {
    record_error("Nonnegative width required in format");
    return;
  }
  f->u.real.d = fmt.value;
  f->u.real.e = -1;
  format_token t = format_lex();
  if (t == FMT_E) {
    if (format_lex() != FMT_POSINT) {
      record_error("Positive exponent width required in format");
      return;
    }
    f->u.real.e = fmt.value;
  } else {
    fmt.saved_token = t;
  }
}

// Reads the optional width of A.
void parse_character_descriptor(fnode *f) {
  const format_token t = format_lex();
  if (t == FMT_POSINT) {
    f->u.w = fmt.value;
  } else {
    fmt.saved_token = t;
    f->u.w = -1;
  }
}

// The list being built, and where the parse goes on after one of its elements.
struct node_list {
  fnode *head;
  fnode *tail;
};
enum list_state { ITEM, BETWEEN, OPTIONAL_COMMA };

fnode *parse_format_list();

// The language's other descriptors and controls: the lexer knows them, the layer takes
// none of them.
bool unsupported_descriptor(format_token t) {
  constexpr format_token others[] = {FMT_SIGNED_INT, FMT_SLASH, FMT_DOLLAR, FMT_T,  FMT_TR, FMT_TL, FMT_S, FMT_SS,
                                     FMT_SP,         FMT_P,     FMT_B,      FMT_BN, FMT_BZ, FMT_O,  FMT_Z, FMT_E,
                                     FMT_EN,         FMT_ES,    FMT_G,      FMT_L,  FMT_D,  FMT_H};
  return std::find(std::begin(others), std::end(others), t) != std::end(others);
}

// The element that begins with token t, with the repeat count written before it (1 for
// none); answers the state the list goes on in.
list_state parse_element(node_list &list, format_token t, int repeat) {
  switch (t) {
    case FMT_LPAREN: {
      fnode *group = get_fnode(&list.head, &list.tail, FMT_LPAREN);
      group->repeat = repeat;
      group->u.child = parse_format_list();
      return BETWEEN;
    }
    case FMT_X: {
      fnode *x = get_fnode(&list.head, &list.tail, FMT_X);
      x->repeat = 1;
      x->u.n = repeat;  // "11x" is one node of 11 positions
      return BETWEEN;
    }
    case FMT_I:
    case FMT_F:
    case FMT_A: {
      fnode *f = get_fnode(&list.head, &list.tail, t);
      f->repeat = repeat;
      if (t == FMT_I)
        parse_integer_descriptor(f);
      else if (t == FMT_F)
        parse_real_descriptor(f);
      else
        parse_character_descriptor(f);
      return BETWEEN;
    }
    default:  // a literal after a repeat count too
      record_error(unsupported_descriptor(t) ? "Descriptor not supported in format" : "Unexpected element in format");
      return ITEM;
  }
}

// One list between parentheses; the first error stops it and every enclosing list.
fnode *parse_format_list() {
  node_list list{};
  list_state state = ITEM;
  while (fmt.error == nullptr) {
    const format_token t = format_lex();
    if (state == BETWEEN) {
      if (t == FMT_COMMA) {
        state = ITEM;
        continue;
      }
      if (t != FMT_RPAREN) record_error(t == FMT_END ? "Unexpected end of format string" : "Missing comma in format");
      break;
    }
    if (state == OPTIONAL_COMMA) {
      state = ITEM;
      if (t == FMT_COMMA) continue;
    }
    if (t == FMT_RPAREN || t == FMT_BADSTRING) break;  // a bad literal has said what is wrong
    if (t == FMT_END) {
      record_error("Unexpected end of format string");
      break;
    }
    if (t == FMT_STRING) {
      fnode *s = get_fnode(&list.head, &list.tail, FMT_STRING);
      s->repeat = 1;
      s->u.string.p = fmt.string;
      s->u.string.length = fmt.value;
      state = OPTIONAL_COMMA;
    } else if (t == FMT_COLON) {
      // Stops the walk where no item is left.
      get_fnode(&list.head, &list.tail, FMT_COLON)->repeat = 1;
      state = OPTIONAL_COMMA;
    } else if (t == FMT_POSINT) {
      // A repeat count stands before a group, an X or a data descriptor.
      const int repeat = fmt.value;
      state = parse_element(list, format_lex(), repeat);
    } else {
      state = parse_element(list, t, 1);
    }
  }
  return list.head;
}

}  // namespace

fnode *parse_format() {
  fmt.format_string = ioparm.format;
  fmt.format_string_len = ioparm.format_len;
  fmt.saved_token = FMT_NONE;
  fmt.error = nullptr;
  fnode *tree = new_fnode();
  tree->format = FMT_LPAREN;
  tree->repeat = 1;
  if (format_lex() != FMT_LPAREN)
    record_error("Missing initial left parenthesis in format");
  else
    tree->u.child = parse_format_list();
  if (fmt.error == nullptr) return tree;
  format_error(nullptr, fmt.error);
  return nullptr;
}

const char *format_parse_end() { return fmt.format_string; }

void resume_format(const char *parse_end) { fmt.format_string = parse_end; }

void format_error(const fnode *node, const char *message) {
  static char report[512];
  const char *position = node != nullptr ? node->source : fmt.format_string;
  const char *text = ioparm.format;
  const int p = static_cast<int>(position - text);
  const int start = p > 60 ? p - 40 : 0;
  int excerpt = ioparm.format_len - start;
  if (excerpt > 80) excerpt = 80;
  if (excerpt < 0) excerpt = 0;
  int caret = p - start - 1;
  if (caret < 0) caret = 0;
  std::snprintf(report, sizeof report, "%s\n%.*s\n%*s^", message, excerpt, text + start, caret, "");
  release_statement_nodes();
  generate_error(ERROR_FORMAT, report);
}
