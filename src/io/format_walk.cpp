// The walk of a formatted statement. Three roads give the same bytes: the general walk,
// node by node through next_format; the recorded walk of a kept format, which hands an
// item its field and what follows it in one piece where the record allows; and the
// record window, chosen once at the statement's start when the whole record fits in the
// stream's window, on which each item is only edited or converted in place.
#include "io/format_walk.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "io/format_store.h"
#include "io/read.h"
#include "io/transfer.h"
#include "io/write.h"
#include "runtime/error.h"

namespace {

// The walk of the statement in progress: over its kept format's recorded walk, or over
// its tree node by node (a format parsed for the statement alone, or one too long to
// record).
struct {
  fnode *root;
  fnode *last_group;        // where a restarted tree walk begins; none for the whole format
  const kept_format *kept;  // none for a format parsed for the statement alone
  fnode *const *nodes;      // the recorded walk, or none: the tree is walked node by node
  const walk_span *spans;
  int length;
  int at;          // the next node of the recorded walk
  int pass_start;  // where the recorded walk's current pass began: 0, or the restart
  fnode *saved_format;
  bool reversion_ok;  // a data descriptor handed out since the walk began or restarted
  // The record window, while the statement is on it: where the record stands in it, to
  // be written (out) or read (in), and the span of each item by its number. An item's
  // place comes from its number, not from the item before: no item waits for another.
  char *out;
  const char *in;
  const walk_span *const *item_spans;
} walk;

fnode colon_node = {FMT_COLON, 1, nullptr, nullptr, {}, 0, nullptr};

const char *type_name(bt type) {
  switch (type) {
    case BT_INTEGER: return "INTEGER";
    case BT_LOGICAL: return "LOGICAL";
    case BT_CHARACTER: return "CHARACTER";
    case BT_REAL: return "REAL";
    case BT_COMPLEX: return "COMPLEX";
    default: return "unknown";
  }
}

bool require_type(bt wanted, bt given, const fnode *f) {
  if (wanted == given) return true;
  static char message[100];
  std::snprintf(message, sizeof message, "Expected %s for item %d in formatted transfer, got %s", type_name(wanted),
                g.item_count, type_name(given));
  format_error(f, message);
  return false;
}

void begin_walk(fnode *root, const kept_format *k) {
  walk.root = root;
  walk.kept = k;
  walk.at = 0;
  walk.pass_start = 0;
  walk.saved_format = nullptr;
  walk.reversion_ok = false;
  walk.out = nullptr;
  walk.in = nullptr;
}

// The end of a pass through the format. When the pass handed out no data descriptor
// the walk is over, and the next request begins the format again; otherwise the format
// restarts at its last group, on the next record, and a colon is handed out first, so
// that a statement with no item left stops there.
fnode *end_of_pass() {
  if (walk.nodes != nullptr)
    walk.reversion_ok = walk.pass_start == 0 ? walk.kept->data_in_walk : walk.kept->data_in_tail;
  if (!walk.reversion_ok) {
    walk.at = walk.pass_start = 0;
    return nullptr;
  }
  g.reversion_flag = 1;
  walk.reversion_ok = false;
  fnode *f;
  if (walk.nodes != nullptr) {
    walk.at = walk.pass_start = walk.kept->restart_at;
    f = walk.at < walk.length ? walk.nodes[walk.at] : nullptr;
  } else {
    walk.root->current = walk.last_group;
    walk.root->count = 0;
    f = walk.saved_format = next_format0(walk.root);
  }
  if (f == nullptr) {
    format_error(nullptr, "Exhausted data descriptors in format");
    return nullptr;
  }
  return &colon_node;
}

}  // namespace

fnode *find_last_group(const fnode *tree) {
  fnode *group = nullptr;
  for (fnode *p = tree->u.child; p != nullptr; p = p->next)
    if (p->format == FMT_LPAREN) group = p;
  return group;
}

void begin_tree_walk(fnode *root) {
  begin_walk(root, nullptr);
  walk.last_group = root != nullptr ? find_last_group(root) : nullptr;
  walk.nodes = nullptr;
  walk.spans = nullptr;
  walk.length = 0;
}

void begin_kept_walk(const kept_format &k) {
  begin_walk(k.root, &k);
  walk.last_group = k.last_group;
  walk.nodes = k.walk;
  walk.spans = k.spans;
  walk.length = k.walk_length;
  // A tree walked node by node may have been left in the middle of a walk.
  if (k.walk == nullptr) clear_kept_walk_state(k);
}

fnode *format_root() { return walk.root; }

fnode *next_format0(fnode *f) {
  if (f == nullptr) return nullptr;
  if (f->format != FMT_LPAREN) {
    if (++f->count <= f->repeat) return f;
    f->count = 0;
    return nullptr;
  }
  for (; f->count < f->repeat; ++f->count) {
    if (f->current == nullptr) f->current = f->u.child;
    for (; f->current != nullptr; f->current = f->current->next)
      if (fnode *r = next_format0(f->current); r != nullptr) return r;
  }
  f->count = 0;
  return nullptr;
}

fnode *next_format() {
  if (fnode *f = walk.saved_format; f != nullptr) {
    walk.saved_format = nullptr;
    if (is_data_descriptor(f->format)) walk.reversion_ok = true;
    return f;
  }
  if (walk.nodes != nullptr) {
    if (walk.at < walk.length) return walk.nodes[walk.at++];
  } else if (fnode *f = next_format0(walk.root); f != nullptr) {
    if (is_data_descriptor(f->format)) walk.reversion_ok = true;
    return f;
  }
  return end_of_pass();
}

void unget_format(fnode *node) {
  // In a recorded walk the node handed out last is pushed back by a step back.
  if (walk.nodes != nullptr && walk.at > 0 && walk.nodes[walk.at - 1] == node)
    --walk.at;
  else
    walk.saved_format = node;
}

namespace {

// Applies a data descriptor to one item: false when the item's type does not fit.
bool transfer_one(const fnode *f, format_token kind, bt type, char *p, int size) {
  const bool reading = g.mode == READING;
  if (kind == FMT_I) {
    if (!require_type(BT_INTEGER, type, f)) return false;
    if (reading)
      read_decimal(f, p, size);
    else
      write_i(f, p, size);
  } else if (kind == FMT_F) {
    if (!require_type(BT_REAL, type, f)) return false;
    if (reading)
      read_f(f, p, size);
    else
      write_f(f, p, size);
  } else {
    if (!require_type(BT_CHARACTER, type, f)) return false;
    if (reading)
      read_a(f, p, size);
    else
      write_a(f, p, size);
  }
  if (reading) free_line_buffer();
  return true;
}

// The general walk, node by node through next_format, for any format and any item:
// n items at p, each of that size.
[[gnu::noinline]] void walk_general(int n, bt type, char *p, int size) {
  // Tests in the order of how often the nodes occur: a chain of predictable branches.
  for (;;) {
    if (n > 0 && g.reversion_flag) {
      g.reversion_flag = 0;
      next_record(0);
    }
    if (ioparm.library_return != LIBRARY_OK) return;
    fnode *f = next_format();
    if (f == nullptr) return;
    const format_token kind = f->format;

    if (kind == FMT_STRING) {
      if (g.mode == READING) {
        format_error(f, "Constant string in input format");
        return;
      }
      write_constant_string(f);
    } else if (kind == FMT_I || kind == FMT_F || kind == FMT_A) {
      // With no item left the descriptor waits for the next one.
      if (n == 0) {
        unget_format(f);
        return;
      }
      if (!transfer_one(f, kind, type, p, size)) return;
      --n;
      p += size;
    } else if (kind == FMT_X) {
      if (g.mode == READING)
        read_x(f);
      else
        write_x(f);
    } else if (kind == FMT_COLON) {
      if (n == 0) return;
    } else {
      internal_error("Bad format node");
    }
  }
}

// What follows a span: the data descriptor at its next, which waits for the next item,
// or else the general walk with no item, which carries out what the span did not and
// meets the end of the pass as it always does.
void after_span(const walk_span &span, bt type, char *next_item, int size) {
  walk.at = span.next;
  if (!span.data_next) walk_general(0, type, next_item, size);
}

// Whether the editing takes an item of that type and size: integers of 1, 2, 4 and 8
// bytes, reals of 4 and 8, characters of any length. Any other ends the run in the
// general editing, which the general walk reaches.
bool editable(bt type, int size) {
  if (type == BT_INTEGER) return size == 1 || size == 2 || size == 4 || size == 8;
  if (type == BT_REAL) return size == 4 || size == 8;
  return type == BT_CHARACTER;
}

// An item of a recorded walk off the record window: its field and the glue after it in
// one piece where the record and the stream's window hold them, or else a request for
// the field and the general walk for what follows it.
void write_recorded(bt type, char *p, int size) {
  const int at = walk.at;
  const walk_span &span = walk.spans[at];
  fnode *f = walk.nodes[at];
  if (span.plain && editable(type, size)) {
    const int w = span.width == -1 ? size : span.width;
    if (char *room = record_room(w + span.glue_length); room != nullptr) {
      if (type == BT_INTEGER)
        edit_i(room, w, f->u.integer.m, extract_int(p, size));
      else if (type == BT_REAL)
        edit_real(room, w, f->u.real.d, p, size);
      else
        edit_a(room, w, p, size);
      copy_bytes(room + w, span_glue + span.glue_at, span.glue_length);
      take_record_room(w + span.glue_length);
      return after_span(span, type, p + size, size);
    }
  }
  walk.at = at + 1;
  if (transfer_one(f, f->format, type, p, size) && ioparm.library_return == LIBRARY_OK)
    walk_general(0, type, p + size, size);
}

// The same for a read: the field and the skips after it taken whole where the read
// window holds them with no line feed among them.
void read_recorded(bt type, char *p, int size) {
  const int at = walk.at;
  const walk_span &span = walk.spans[at];
  fnode *f = walk.nodes[at];
  const int w = span.width == -1 ? size : span.width;
  if (const char *field = span.plain && w > 0 ? record_window(w + span.skip) : nullptr; field != nullptr) {
    take_record_bytes(w);
    if (type == BT_INTEGER)
      convert_decimal(field, w, p, size);
    else if (type == BT_REAL)
      convert_f(field, w, f->u.real.d, p, size);
    else
      convert_a(field, w, p, size);
    // A failed field ends the statement there: the skips after it are not taken.
    if (ioparm.library_return != LIBRARY_OK) {
      walk.at = at + 1;
      return;
    }
    take_record_bytes(span.skip);
    return after_span(span, type, p + size, size);
  }
  walk.at = at + 1;
  if (transfer_one(f, f->format, type, p, size) && ioparm.library_return == LIBRARY_OK)
    walk_general(0, type, p + size, size);
}

// ---- The record window ----

// The item routines of the general and recorded walks.
constexpr item_routines general_items = {
    [](void *p, int kind) { formatted_transfer(BT_INTEGER, p, kind); },
    [](void *p, int kind) { formatted_transfer(BT_REAL, p, kind); },
    [](void *p, int length) { formatted_transfer(BT_CHARACTER, p, length); },
};

// The statement's item routines while it is on the window; the general ones once it
// has left it.
item_routines statement_items;

// What the items on the window have taken goes to the stream: the record up to the end
// of what goes with the last item done.
void leave_window(int items_done) {
  if (walk.out != nullptr) {
    take_record_room(walk.item_spans[items_done + 1]->offset);
    walk.out = nullptr;
  } else if (walk.in != nullptr) {
    take_record_bytes(walk.item_spans[items_done + 1]->offset);
    walk.in = nullptr;
  }
}

// An item the window road does not take: the window is left as if every item before had
// made its own requests, the walk stands at the item's span, the end of the pass that
// the item before reached is met as the general walk would have met it then, and the
// item and those after it go on by the recorded walk.
[[gnu::noinline]] void leave_window_with(bt type, void *item, int size) {
  const walk_span *span = walk.item_spans[g.item_count];
  leave_window(g.item_count - 1);
  statement_items = general_items;
  walk.at = static_cast<int>(span - walk.spans);
  if (walk.at == walk.length) end_of_pass();
  formatted_transfer(type, item, size);
}

// The span of the item in hand, on the window.
[[gnu::always_inline]] inline const walk_span *item_span() { return walk.item_spans[g.item_count]; }

// The glue after a field written on the window: the window holds sixteen bytes beyond
// the record for it.
[[gnu::always_inline]] inline void store_glue(char *out, const walk_span *span) {
  store_word(out + span->width, span->glue_words[0]);
  store_word(out + span->width + 8, span->glue_words[1]);
}

// The item routines on the window. The usual item is edited or converted in place by a
// leaf routine; every other goes to the general routine of the window, which leaves
// the window, before anything has changed, for an item the window road does not take.
[[gnu::noinline]] void write_window_field(bt type, void *item, int size) {
  const walk_span *span = item_span();
  if (span->type != type || !editable(type, size)) return leave_window_with(type, item, size);
  char *out = walk.out + span->offset;
  const int w = span->width;
  if (type == BT_INTEGER)
    edit_i(out, w, span->m, extract_int(item, size));
  else if (type == BT_REAL)
    edit_real(out, w, span->m, item, size);
  else
    edit_a(out, w, item, size);
  copy_bytes(out + w, span_glue + span->glue_at, span->glue_length);
}

void write_integer_item(void *item, int size) {
  const walk_span *span = item_span();
  std::int32_t v;
  if (span->leaf_type != BT_INTEGER || size != 4) return write_window_field(BT_INTEGER, item, size);
  std::memcpy(&v, item, 4);
  if (static_cast<std::uint32_t>(v) >= static_cast<std::uint32_t>(span->limit))
    return write_window_field(BT_INTEGER, item, size);
  char *out = walk.out + span->offset;
  store_word(out, small_i_word(static_cast<unsigned>(v), span->zeros) >> span->shift);
  store_glue(out, span);
}

void write_real_item(void *item, int size) {
  const walk_span *span = item_span();
  float value;
  std::uint64_t word;
  if (span->leaf_type != BT_REAL || size != 4) return write_window_field(BT_REAL, item, size);
  std::memcpy(&value, item, 4);
  if (!small_f1_word(value, span->width, SIGN_NONE, &word)) return write_window_field(BT_REAL, item, size);
  char *out = walk.out + span->offset;
  store_word(out, word >> span->shift);
  store_glue(out, span);
}

void write_character_item(void *item, int length) {
  const walk_span *span = item_span();
  if (span->leaf_type != BT_CHARACTER || length != span->width) return write_window_field(BT_CHARACTER, item, length);
  char *out = walk.out + span->offset;
  copy_small(out, static_cast<const char *>(item), length);
  store_glue(out, span);
}

[[gnu::noinline]] void read_window_field(bt type, void *item, int size) {
  const walk_span *span = item_span();
  if (span->type != type) return leave_window_with(type, item, size);
  const char *in = walk.in + span->offset;
  const int w = span->width;
  std::int64_t v;
  double value;
  if (type == BT_INTEGER && (size == 4 || size == 8) && usual_integer_field(in, w, &v))
    set_integer(item, v, size);
  else if (type == BT_REAL && (size == 4 || size == 8) && usual_real_field(in, w, span->m, &value))
    store_real(item, value, size);
  else if (type == BT_CHARACTER)
    convert_a(in, w, item, size);
  else
    return leave_window_with(type, item, size);
}

void read_integer_item(void *item, int size) {
  const walk_span *span = item_span();
  std::int64_t v;
  if (span->leaf_type != BT_INTEGER || size != 4 || !usual_integer_word(walk.in + span->offset, span->width, &v))
    return read_window_field(BT_INTEGER, item, size);
  const auto single = static_cast<std::int32_t>(v);
  std::memcpy(item, &single, 4);
}

void read_real_item(void *item, int size) {
  const walk_span *span = item_span();
  std::int64_t tenths;
  if (span->leaf_type != BT_REAL || size != 4 || !usual_integer_word(walk.in + span->offset, span->width, &tenths))
    return read_window_field(BT_REAL, item, size);
  std::memcpy(item, &single_tenths_table[static_cast<std::size_t>(tenths)], 4);
}

void read_character_item(void *item, int length) {
  const walk_span *span = item_span();
  if (span->leaf_type != BT_CHARACTER || length != span->width) return read_window_field(BT_CHARACTER, item, length);
  copy_small(static_cast<char *>(item), walk.in + span->offset, length);
}

constexpr item_routines write_window_items = {write_integer_item, write_real_item, write_character_item};
constexpr item_routines read_window_items = {read_integer_item, read_real_item, read_character_item};

// Whether the statement can go on the record window: a kept format whose whole pass goes
// in one piece, in a statement that asks for no sign or scale of its own.
const kept_format *window_format() {
  const kept_format *k = walk.kept;
  if (k == nullptr || k->record_length < 0 || calculate_sign(0) != SIGN_NONE || g.scale_factor != 0) return nullptr;
  return k;
}

}  // namespace

const item_routines *begin_formatted_transfer() {
  if (const kept_format *k = window_format(); k != nullptr) {
    // The whole record in the window, and room for whole words beyond it: what the format
    // writes within the room of the run and the record, or the rest of the line read in
    // the buffer.
    if (g.mode == WRITING) {
      if (char *room = record_room(k->record_length, 16); room != nullptr) {
        copy_bytes(room, span_glue + k->lead.glue_at, k->lead.glue_length);
        walk.out = room;
        walk.item_spans = k->item_spans;
        statement_items = write_window_items;
        return &statement_items;
      }
    } else if (const char *bytes = record_window(k->record_length, 8); bytes != nullptr) {
      walk.in = bytes;
      walk.item_spans = k->item_spans;
      statement_items = read_window_items;
      return &statement_items;
    }
  }
  formatted_transfer(BT_NULL, nullptr, 0);
  return &general_items;
}

void end_formatted_transfer() { leave_window(g.item_count); }

void formatted_transfer(bt type, void *item, int size) {
  assert(walk.out == nullptr && walk.in == nullptr);
  char *p = static_cast<char *>(item);
  if (type == BT_COMPLEX) {  // two reals of half the size
    walk_general(2, BT_REAL, p, size / 2);
    return;
  }
  // An item whose descriptor's span is at hand, on a recorded walk that no restart has
  // sent to a new record.
  if (type != BT_NULL && walk.nodes != nullptr && !g.reversion_flag && walk.spans[walk.at].type == type) {
    assert(walk.saved_format == nullptr);
    if (g.mode == WRITING)
      write_recorded(type, p, size);
    else
      read_recorded(type, p, size);
    return;
  }
  walk_general(type == BT_NULL ? 0 : 1, type, p, size);
}
