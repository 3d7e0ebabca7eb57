// The walk of a formatted statement. Two roads give the same bytes: the general walk,
// node by node through next_format, and the recorded walk of a kept format, which hands
// an item its field and what follows it in one piece where the record allows. (The
// record window, a third road above these, is record_window.cpp.)
#include "io/format_walk.h"

#include <cassert>
#include <cstdio>

#include "io/format.h"
#include "io/format_store.h"
#include "io/read.h"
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
} walk;

fnode colon_node = {FMT_COLON, 1, nullptr, nullptr, {}, 0, nullptr};

const char *type_name(bt type) {
  constexpr const char *names[] = {"unknown", "INTEGER", "LOGICAL", "CHARACTER", "REAL", "COMPLEX"};
  return type >= BT_INTEGER && type <= BT_COMPLEX ? names[type] : names[0];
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
    // The caret stands where the parse of the text ended, also of a kept one.
    if (walk.kept != nullptr) resume_format(walk.kept->parse_end);
    format_error(nullptr, "Exhausted data descriptors in format");
    return nullptr;
  }
  return &colon_node;
}

}  // namespace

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

// An item of a recorded walk off the record window: its field and the glue after it in
// one piece where the record and the stream's window hold them, or else a request for
// the field and the general walk for what follows it.
void write_recorded(bt type, char *p, int size) {
  const int at = walk.at;
  const walk_span &span = walk.spans[at];
  fnode *f = walk.nodes[at];
  if (span.plain && editable_item(type, size)) {
    const int w = span.width == -1 ? size : span.width;
    if (char *room = peek_record_room(w + span.glue_length); room != nullptr) {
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
  if (const char *field = span.plain && w > 0 ? peek_record_bytes(w + span.skip) : nullptr; field != nullptr) {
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

}  // namespace

const item_routines walk_items = {
    [](void *p, int kind) { formatted_transfer(BT_INTEGER, p, kind); },
    [](void *p, int kind) { formatted_transfer(BT_REAL, p, kind); },
    [](void *p, int length) { formatted_transfer(BT_CHARACTER, p, length); },
};

void resume_recorded_walk(int at) {
  walk.at = at;
  if (at == walk.length) end_of_pass();
}

void formatted_transfer(bt type, void *item, int size) {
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
