// The node store, the formats kept from one statement to the next, and the walk that
// hands out one node at a time in step with the items of a formatted statement.
#include <cstdio>
#include <cstring>

#include "io/format.h"
#include "io/read.h"
#include "io/transfer.h"
#include "io/write.h"
#include "runtime/error.h"

format_store fnode_store;

// A node allocated beyond the fixed table, kept on a list until it is released.
struct extra_node {
  fnode node;
  extra_node *next_extra;
};

namespace {

// A data descriptor of a recorded walk with what follows it up to the next one: the
// item type it takes, the field's width when it is fixed, where the walk goes on and
// whether a data descriptor waits there, and whether the nodes between are plain enough
// to go with the field in one piece: literals and X in a write (their bytes are the glue,
// kept in the text store), X in a read (skipped with the field). Other nodes: BT_NULL.
struct walk_span {
  bt type;
  int width;  // I and F: w; A: w, or -1 for the item's length; 0: no span path
  int m;      // I: the minimum digits; F: the digits after the point
  bool plain;
  int next;
  bool data_next;
  int glue_at;
  int glue_length;
  int skip;
  int rest;  // the bytes from this field to the end of the pass when every span to
             // the end is plain and fixed; -1 otherwise
};

// A format kept after its first successful parse. The same text (its address and
// length) in a statement of the same direction reuses the tree, and the walk recorded
// once from the fresh tree stands in for walking the tree node by node.
struct kept_format {
  const char *text;
  int length;
  unit_mode mode;         // a read checks widths that a write does not
  fnode *root;
  fnode *last_group;      // where a restarted walk begins; none for the whole format
  const char *parse_end;  // the parser's cursor at the end: the caret of later errors
  int first_node, end_node;
  fnode **walk;           // the nodes in the order the walk hands them out; none
  walk_span *spans;       // when it is too long to record; the spans beside them
  int walk_length;
  int restart_at;         // the walk's index where a restart begins
  bool data_in_walk;      // a data descriptor in the whole walk, and in its tail
  bool data_in_tail;      // from restart_at on: whether a used-up walk restarts
  walk_span lead;         // the nodes before the first data descriptor
};

constexpr int GLUE_SIZE = 4096;
constexpr int WALK_SIZE = 1024;

struct {
  kept_format format[KEPT_FORMATS];
  int count;
  char glue[GLUE_SIZE];  // the bytes between the fields of write spans
  int glue_used;
  fnode *walk[WALK_SIZE];
  walk_span spans[WALK_SIZE];  // beside the walk, index for index
  int walk_used;
} kept;

// Walk state, valid during one statement.
fnode *root;
fnode *last_group;
fnode **walk;  // the recorded walk, or none: the tree is walked node by node
walk_span *spans;
const walk_span *lead;
int walk_length;
int walk_at;
int restart_at;
bool data_in_walk;
bool data_in_tail;
bool restarted;  // the walk has restarted since the statement began
// A read whose whole rest of the record lies in the read buffer without a line feed:
// every field to the end is taken whole, with no look for one each.
bool record_in_buffer;
fnode *saved_format;
bool reversion_ok;  // the tree's walk: a data descriptor handed out since the last restart
fnode colon_node = {FMT_COLON, 1, nullptr, nullptr, {}, 0, nullptr};

// One step of the walk through the tree: the next node of f, or none when f has
// been walked through as often as its repeat count says.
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

fnode *find_last_group(const fnode *tree) {
  fnode *group = nullptr;
  for (fnode *p = tree->u.child; p != nullptr; p = p->next)
    if (p->format == FMT_LPAREN) group = p;
  return group;
}

void clear_walk_state(int first, int end) {
  for (int i = first; i < end; ++i) {
    fnode_store.array[i].count = 0;
    fnode_store.array[i].current = nullptr;
  }
}

// Records the order in which a fresh tree hands out its nodes, and the index where a
// restart enters that order; false when the walk does not fit the room left.
bool record_walk(kept_format &k) {
  fnode **out = kept.walk + kept.walk_used;
  const int room = WALK_SIZE - kept.walk_used;
  int n = 0;
  bool fits = true;
  while (fnode *f = next_format0(k.root)) {
    if (n == room) {
      fits = false;
      break;
    }
    out[n++] = f;
  }
  clear_walk_state(k.first_node, k.end_node);
  if (!fits) return false;

  // A restart walks a tail of the same order, from the last group on.
  k.root->current = k.last_group;
  int tail = 0;
  while (next_format0(k.root) != nullptr) ++tail;
  clear_walk_state(k.first_node, k.end_node);

  k.walk = out;
  k.spans = kept.spans + kept.walk_used;
  k.walk_length = n;
  k.restart_at = n - tail;
  for (int i = 0; i < n; ++i) {
    if (!is_data_descriptor(out[i]->format)) continue;
    k.data_in_walk = true;
    if (i >= k.restart_at) k.data_in_tail = true;
  }
  kept.walk_used += n;
  return true;
}

// Works out the span after every data descriptor of a recorded walk; the glue of a
// write goes to the text store, and a span whose glue does not fit is not plain.
// Gathers into a span the nodes of a recorded walk from index from up to the next data
// descriptor: their glue or skips, where the walk goes on, and whether they are plain.
void gather(const kept_format &k, walk_span &span, int from) {
  span.glue_at = kept.glue_used;
  int j = from;
  for (; j < k.walk_length && !is_data_descriptor(k.walk[j]->format); ++j) {
    const fnode *f = k.walk[j];
    const bool literal = f->format == FMT_STRING && k.mode == WRITING;
    const int bytes = literal ? f->u.string.length : f->format == FMT_X ? f->u.n : 0;
    if ((!literal && f->format != FMT_X) || (k.mode == WRITING && bytes > GLUE_SIZE - kept.glue_used)) {
      span.plain = false;
      continue;
    }
    if (k.mode == READING) {
      span.skip += bytes;
      continue;
    }
    char *glue = kept.glue + kept.glue_used;
    if (literal)
      copy_literal(glue, f);
    else
      fill_bytes(glue, ' ', bytes);
    kept.glue_used += bytes;
    span.glue_length += bytes;
  }
  span.next = j;
  const format_token after = j < k.walk_length ? k.walk[j]->format : FMT_NONE;
  span.data_next = after == FMT_I || after == FMT_F || after == FMT_A;
}

// The bytes from a span's start to the end of the pass, when they are all known.
int rest_after(const kept_format &k, const walk_span &span) {
  return span.next == k.walk_length ? 0 : span.data_next ? k.spans[span.next].rest : -1;
}

void record_spans(kept_format &k) {
  for (int i = 0; i < k.walk_length; ++i) {
    const fnode *d = k.walk[i];
    walk_span &span = k.spans[i];
    span = walk_span{};
    if (d->format != FMT_I && d->format != FMT_F && d->format != FMT_A) continue;
    span.type = d->format == FMT_I ? BT_INTEGER : d->format == FMT_F ? BT_REAL : BT_CHARACTER;
    span.width = d->format == FMT_A ? d->u.w : d->u.w > 0 ? d->u.w : 0;
    span.m = d->format == FMT_I ? d->u.integer.m : d->format == FMT_F ? d->u.real.d : 0;
    span.plain = span.width != 0;
    gather(k, span, i + 1);
  }
  // The rest of the pass, from the last span back.
  for (int i = k.walk_length - 1; i >= 0; --i) {
    walk_span &span = k.spans[i];
    if (span.type == BT_NULL) continue;
    const int after = rest_after(k, span);
    span.rest = span.plain && span.width > 0 && after >= 0 ? span.width + span.glue_length + span.skip + after : -1;
  }
  // The nodes before the first data descriptor.
  k.lead = walk_span{};
  k.lead.plain = true;
  gather(k, k.lead, 0);
  const int after = rest_after(k, k.lead);
  k.lead.rest = k.lead.plain && after >= 0 ? k.lead.glue_length + k.lead.skip + after : -1;
}

void begin_walk(const kept_format &k) {
  root = k.root;
  last_group = k.last_group;
  walk = k.walk;
  spans = k.spans;
  lead = &k.lead;
  walk_length = k.walk_length;
  restart_at = k.restart_at;
  data_in_walk = k.data_in_walk;
  data_in_tail = k.data_in_tail;
  walk_at = 0;
  // A tree walked node by node may have been left in the middle of a walk.
  if (walk == nullptr) clear_walk_state(k.first_node, k.end_node);
}

// Keeps the tree just parsed for later statements, when it lies in the table and the
// store has room for it.
const kept_format *keep(fnode *tree, const char *text, int length, const char *parse_end) {
  // A tree that needed nodes beyond the table is not kept; otherwise it all lies there.
  if (fnode_store.extra != nullptr || kept.count == KEPT_FORMATS) return nullptr;
  kept_format &k = kept.format[kept.count];
  k = kept_format{};
  k.text = text;
  k.length = length;
  k.mode = g.mode;
  k.root = tree;
  k.last_group = find_last_group(tree);
  k.parse_end = parse_end;
  k.first_node = static_cast<int>(tree - fnode_store.array);
  k.end_node = fnode_store.avail;
  if (record_walk(k)) record_spans(k);

  fnode_store.kept = fnode_store.avail;
  ++kept.count;
  return &k;
}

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

}  // namespace

// --- The node store ---

fnode *new_fnode() {
  fnode *f;
  if (fnode_store.avail < FARRAY_SIZE) {
    f = &fnode_store.array[fnode_store.avail++];
    *f = fnode{};
  } else {
    auto *extra = static_cast<extra_node *>(get_mem(sizeof(extra_node)));
    extra->next_extra = fnode_store.extra;
    fnode_store.extra = extra;
    f = &extra->node;
  }
  return f;
}

void release_statement_nodes() {
  while (fnode_store.extra != nullptr) {
    extra_node *next = fnode_store.extra->next_extra;
    free_mem(fnode_store.extra);
    fnode_store.extra = next;
  }
  // Only the nodes handed out can be dirty; the rest of the table is still clear.
  const int first = fnode_store.kept;
  if (fnode_store.avail > first)
    std::memset(static_cast<void *>(fnode_store.array + first), 0,
                sizeof(fnode) * static_cast<std::size_t>(fnode_store.avail - first));
  fnode_store.avail = first;
}

void free_fnodes() {
  kept.count = 0;
  kept.glue_used = 0;
  kept.walk_used = 0;
  fnode_store.kept = 0;
  release_statement_nodes();
  root = nullptr;
}

const char *walk_kept_format(const char *text, int length) {
  // Statements come in runs of the same format: the one found last is tried first.
  static int last = 0;
  for (int i = last < kept.count ? last : 0, tried = 0; tried < kept.count; ++tried, i = i + 1 == kept.count ? 0 : i + 1) {
    const kept_format &k = kept.format[i];
    if (k.text == text && k.length == length && k.mode == g.mode) {
      last = i;
      begin_walk(k);
      return k.parse_end;
    }
  }
  return nullptr;
}

void walk_new_format(fnode *tree, const char *text, int length, const char *parse_end) {
  if (const kept_format *k = keep(tree, text, length, parse_end); k != nullptr) {
    begin_walk(*k);
    return;
  }
  // Parsed for this statement alone: walked node by node, released at its end.
  root = tree;
  last_group = find_last_group(tree);
  walk = nullptr;
  walk_length = 0;
  walk_at = 0;
}

fnode *format_root() { return root; }

// --- The walk ---

void begin_statement_walk() {
  saved_format = nullptr;
  reversion_ok = false;
  restarted = false;
  record_in_buffer = false;
  g.reversion_flag = 0;
}

namespace {

// The walk when no recorded node is left: the tree's next node, or the end of a pass.
fnode *next_format_slow() {
  fnode *f = walk == nullptr ? next_format0(root) : nullptr;
  if (f != nullptr) {
    if (is_data_descriptor(f->format)) reversion_ok = true;
    return f;
  }
  // A pass is over: it restarts only when it handed out a data descriptor.
  if (walk != nullptr ? !(restarted ? data_in_tail : data_in_walk) : !reversion_ok) return nullptr;
  // The next record begins with the restart; a colon is handed out first.
  g.reversion_flag = 1;
  reversion_ok = false;
  restarted = true;
  if (walk != nullptr) {
    // The recorded walk goes on from the restart, which the colon comes before.
    if (restart_at == walk_length) {
      format_error(nullptr, "Exhausted data descriptors in format");
      return nullptr;
    }
    walk_at = restart_at;
    return &colon_node;
  }
  root->current = last_group;
  root->count = 0;
  f = next_format0(root);
  if (f == nullptr) {
    format_error(nullptr, "Exhausted data descriptors in format");
    return nullptr;
  }
  saved_format = f;
  return &colon_node;
}

}  // namespace

fnode *next_format() {
  if (fnode *f = saved_format; f != nullptr) {
    saved_format = nullptr;
    if (is_data_descriptor(f->format)) reversion_ok = true;
    return f;
  }
  if (walk_at < walk_length) return walk[walk_at++];
  return next_format_slow();
}

void unget_format(fnode *node) {
  // In a recorded walk the node handed out last is pushed back by a step back.
  if (walk != nullptr && walk_at > 0 && walk[walk_at - 1] == node)
    --walk_at;
  else
    saved_format = node;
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
  record_in_buffer = false;  // a node here may take bytes the rest was counted without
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

// The walk of a recorded format, straight from its array, for a write and for a read:
// the item's descriptor, then the literals (write) or skips (read) that follow it.
// True when the call is done, with the walk at the data descriptor that waits for the
// next item; false when the general walk takes over where this one stopped: at the end
// of a pass, at a descriptor that does not fit the item, or at a rarer kind of node.

// The end of a pass with no item in hand, as the general walk ends it: the walk is over,
// or it restarts (g.reversion_flag) and the colon it hands out ends the call. False
// only for a restart with nothing to walk, whose report is the general walk's.
bool end_of_pass() {
  walk_at = walk_length;
  if (!(restarted ? data_in_tail : data_in_walk)) return true;
  if (restart_at == walk_length) return false;
  g.reversion_flag = 1;
  reversion_ok = false;
  restarted = true;
  walk_at = restart_at;
  return true;
}

[[gnu::always_inline]] inline bool stopped_at_data(int at) {
  walk_at = at;
  if (at == walk_length) return end_of_pass();
  const format_token kind = walk[at]->format;
  return kind == FMT_I || kind == FMT_F || kind == FMT_A;
}

// Room for a field and the glue after it in one piece, when the record and the stream's
// run of room both hold it: none otherwise. Nothing is taken until take_span, after the
// field has been edited in it, so that a failure in between leaves the stream as it was;
// taken in one piece, it gives the same bytes and the same state as a request for each,
// none of which would flush.
[[gnu::always_inline]] inline char *span_room(unit_record *u, int n) {
  return u->bytes_left >= n ? run_room(u->s, n) : nullptr;
}

// Takes the room of a span whose field has been edited in it and adds the glue; glue of
// at most 16 bytes goes without a call.
[[gnu::always_inline]] inline void take_span(unit_record *u, const walk_span &span, char *room, int w,
                                             bool small_glue) {
  const int n = w + span.glue_length;
  run_take(u->s, n);
  u->bytes_left -= n;
  if (small_glue)
    copy_small(room + w, kept.glue + span.glue_at, span.glue_length);
  else
    copy_bytes(room + w, kept.glue + span.glue_at, span.glue_length);
}

[[gnu::noinline]] void write_recorded(int n, bt type, char *p, int size) {
  int at = walk_at;
  if (n > 0) {
    if (at == walk_length) return walk_general(n, type, p, size);
    const walk_span &span = spans[at];
    // Only the descriptor that fits the item: anything else is the general walk's.
    if (span.type != type) return walk_general(n, type, p, size);
    fnode *f = walk[at];
    n = 0;
    // The field and its glue edited into one piece of room, for an item of a kind the
    // editing takes (any other ends the run in the general editing).
    const int w = span.width == -1 ? size : span.width;
    const bool kind_ok = type == BT_INTEGER ? size == 1 || size == 2 || size == 4 || size == 8
                         : type == BT_REAL  ? size == 4 || size == 8
                                            : true;
    unit_record *u = current_unit;
    if (char *room = span.plain && kind_ok ? span_room(u, w + span.glue_length) : nullptr; room != nullptr) {
      if (type == BT_INTEGER)
        edit_i(room, w, f->u.integer.m, extract_int(p, size));
      else if (type == BT_REAL)
        edit_real(room, w, f->u.real.d, p, size);
      else
        edit_a(room, w, p, size);
      take_span(u, span, room, w, false);
      p += size;
      walk_at = span.next;
      if (!span.data_next && !stopped_at_data(span.next)) walk_general(0, type, p, size);
      return;
    }
    walk_at = ++at;
    if (type == BT_INTEGER)
      write_i(f, p, size);
    else if (type == BT_REAL)
      write_f(f, p, size);
    else
      write_a(f, p, size);
    p += size;
    if (ioparm.library_return != LIBRARY_OK) return;
  }
  for (; at < walk_length; ++at) {
    fnode *f = walk[at];
    if (f->format != FMT_STRING) break;
    write_constant_string(f);
    if (ioparm.library_return != LIBRARY_OK) {
      walk_at = at + 1;
      return;
    }
  }
  if (!stopped_at_data(at)) walk_general(n, type, p, size);
}

[[gnu::noinline]] void read_recorded(int n, bt type, char *p, int size) {
  int at = walk_at;
  if (n > 0) {
    if (at == walk_length) return walk_general(n, type, p, size);
    const walk_span &span = spans[at];
    if (span.type != type) return walk_general(n, type, p, size);
    fnode *f = walk[at];
    n = 0;
    if (span.plain) {
      // The field and the skips after it, when the read buffer holds them all and no
      // line feed among them, so that each would be taken whole.
      const int w = span.width == -1 ? size : span.width;
      stream *s = current_unit->s;
      const char *field = nullptr;
      const int total = w + span.skip;
      const int available = window_bytes(s, &field);
      // Once per record: the rest of it in the buffer with no line feed among it.
      if (!record_in_buffer && span.rest > 0 && available >= span.rest &&
          std::memchr(field, '\n', static_cast<std::size_t>(span.rest)) == nullptr)
        record_in_buffer = true;
      if (record_in_buffer || (w > 0 && available >= total && !has_line_feed(field, total, available))) {
        take_bytes(s, w);
        sf_seen_eor = 0;
        if (type == BT_INTEGER)
          convert_decimal(field, w, p, size);
        else if (type == BT_REAL)
          convert_f(field, w, f->u.real.d, p, size);
        else
          convert_a(field, w, p, size);
        p += size;
        // A failed field ends the statement there: the skips after it are not taken.
        if (ioparm.library_return != LIBRARY_OK) {
          walk_at = at + 1;
          return;
        }
        take_bytes(s, span.skip);
        walk_at = span.next;
        if (!span.data_next && !stopped_at_data(span.next)) walk_general(0, type, p, size);
        return;
      }
    }
    walk_at = ++at;
    if (type == BT_INTEGER)
      read_decimal(f, p, size);
    else if (type == BT_REAL)
      read_f(f, p, size);
    else
      read_a(f, p, size);
    free_line_buffer();
    p += size;
    if (ioparm.library_return != LIBRARY_OK) return;
  }
  for (; at < walk_length; ++at) {
    fnode *f = walk[at];
    if (f->format != FMT_X) break;
    read_x(f);
    if (ioparm.library_return != LIBRARY_OK) {
      walk_at = at + 1;
      return;
    }
  }
  if (!stopped_at_data(at)) walk_general(n, type, p, size);
}

}  // namespace

namespace {


}  // namespace

namespace {

// The nodes before a recorded walk's first data descriptor in one piece, as a span
// without a field: true when done. A read finds out here whether the whole record is
// in the buffer.
bool lead_in_one_piece() {
  if (!lead->plain || !lead->data_next) return false;
  if (g.mode == WRITING) {
    unit_record *u = current_unit;
    char *room = span_room(u, lead->glue_length);
    if (room == nullptr) return false;
    take_span(u, *lead, room, 0, false);
  } else {
    stream *s = current_unit->s;
    const char *bytes = nullptr;
    const int available = window_bytes(s, &bytes);
    if (lead->rest > 0 && available >= lead->rest &&
        std::memchr(bytes, '\n', static_cast<std::size_t>(lead->rest)) == nullptr)
      record_in_buffer = true;
    if (!record_in_buffer && (available < lead->skip || has_line_feed(bytes, lead->skip, available))) return false;
    take_bytes(s, lead->skip);
    if (lead->skip > 0) sf_seen_eor = 0;
  }
  walk_at = lead->next;
  return true;
}

}  // namespace

void begin_formatted_transfer() {
  // A recorded walk that begins with a data descriptor has nothing to carry out yet.
  if (walk != nullptr && walk_length > 0 && (spans[0].type != BT_NULL || lead_in_one_piece())) return;
  formatted_transfer(BT_NULL, nullptr, 0);
}

namespace {

// After a span the walk goes on where the span says: at the next data descriptor, which
// waits for the next item, or at what only the walks above deal with.
// The walk after a span that no data descriptor follows.
[[gnu::noinline]] void walk_on(int at, bt type, char *p) {
  if (!stopped_at_data(at)) walk_general(0, type, p, 0);
}

[[gnu::always_inline]] inline void after_span(const walk_span &span, bt type, char *p) {
  walk_at = span.next;
  if (!span.data_next) walk_on(span.next, type, p);
}

// The item routines of a statement whose format's walk is recorded. The usual item, an
// ordinary value in a plain span with room in the run (write) or a record found whole
// in the read buffer (read), is done here in registers without a call; every other
// goes, before anything has changed, to the walks above.
// Takes the room of a span whose field has been edited, adds the glue, walks on.
[[gnu::always_inline]] inline void finish_write_span(unit_record *u, const walk_span &span, char *room, int w,
                                                     bt type, char *next_item) {
  take_span(u, span, room, w, true);
  after_span(span, type, next_item);
}

// The F span of a write: apart, as its editing needs more registers than the others.
[[gnu::noinline]] void write_real_item(const walk_span &span, char *p, int size) {
  unit_record *u = current_unit;
  if (size == 4 && span.m == 1) {
    const int w = span.width;
    if (char *room = span_room(u, w + span.glue_length); room != nullptr) {
      float value;
      std::memcpy(&value, p, 4);
      if (edit_small_f1(room, w, value)) return finish_write_span(u, span, room, w, BT_REAL, p + size);
    }
  }
  write_recorded(1, BT_REAL, p, size);
}

void write_item(bt type, void *item, int size) {
  if (type == BT_COMPLEX || saved_format != nullptr || g.reversion_flag) return formatted_transfer(type, item, size);
  char *p = static_cast<char *>(item);
  if (walk_at < walk_length) {
    const walk_span &span = spans[walk_at];
    if (span.type == type && span.plain && span.glue_length <= 16) {
      if (type == BT_REAL) return write_real_item(span, p, size);
      unit_record *u = current_unit;
      if (type == BT_INTEGER) {
        const int w = span.width;
        char *room = span_room(u, w + span.glue_length);
        std::int32_t value;
        std::memcpy(&value, item, 4);
        if (room != nullptr && size == 4 && edit_small_i(room, w, span.m, value))
          return finish_write_span(u, span, room, w, type, p + size);
      } else {
        const int w = span.width == -1 ? size : span.width;
        char *room = span_room(u, w + span.glue_length);
        if (room != nullptr && w <= 16 && size <= 16) {
          // Aw: the item right-aligned over blanks, or its first w characters.
          if (w >= size) {
            fill_small(room, ' ', w - size);
            copy_small(room + (w - size), p, size);
          } else {
            copy_small(room, p, w);
          }
          return finish_write_span(u, span, room, w, type, p + size);
        }
      }
    }
  }
  write_recorded(1, type, p, size);
}

void read_item(bt type, void *item, int size) {
  if (type == BT_COMPLEX || saved_format != nullptr || g.reversion_flag) return formatted_transfer(type, item, size);
  char *p = static_cast<char *>(item);
  if (record_in_buffer && walk_at < walk_length) {
    const walk_span &span = spans[walk_at];
    const char *field = nullptr;
    stream *s = current_unit->s;
    if (span.type == type && window_bytes(s, &field) > 0) {
      const int w = span.width;
      bool done = false;
      if (type == BT_INTEGER) {
        std::int64_t value;
        done = size == 4 && usual_integer_field(field, w, &value);
        const auto single = static_cast<std::int32_t>(value);
        if (done) std::memcpy(item, &single, 4);
      } else if (type == BT_REAL && size == 4) {
        std::int64_t tenths;
        if (span.m == 1 && g.scale_factor == 0 && w <= 4 && usual_integer_field(field, w, &tenths)) {
          std::memcpy(item, &single_tenths_table[static_cast<std::size_t>(tenths)], 4);
          done = true;
        } else if (double value; usual_real_field(field, w, span.m, &value)) {
          const auto single = static_cast<float>(value);
          std::memcpy(item, &single, 4);
          done = true;
        }
      } else if (w == size && w <= 16) {
        copy_small(p, field, w);
        done = true;
      }
      if (done) {
        take_bytes(s, w + span.skip);
        sf_seen_eor = 0;
        return after_span(span, type, p + size);
      }
    }
  }
  read_recorded(1, type, p, size);
}

}  // namespace

item_routine formatted_item_routine() {
  if (walk == nullptr) return formatted_transfer;
  return g.mode == WRITING ? write_item : read_item;
}

void formatted_transfer(bt type, void *item, int size) {
  char *p = static_cast<char *>(item);
  if (type == BT_COMPLEX) {  // two reals of half the size
    walk_general(2, BT_REAL, p, size / 2);
    return;
  }
  const int n = type == BT_NULL ? 0 : 1;
  if (walk != nullptr && saved_format == nullptr && !(n > 0 && g.reversion_flag)) {
    if (g.mode == WRITING)
      write_recorded(n, type, p, size);
    else
      read_recorded(n, type, p, size);
    return;
  }
  walk_general(n, type, p, size);
}
