// The node store and the formats kept from one statement to the next: each kept tree
// with its walk recorded once, and the spans that let a field go with what follows it.
#include <cstring>

#include "io/format_store.h"
#include "io/roads.h"
#include "io/write.h"
#include "runtime/error.h"

format_store fnode_store;

// A node allocated beyond the fixed table, kept on a list until it is released.
struct extra_node {
  fnode node;
  extra_node *next_extra;
};

namespace {

// A format kept after its first successful parse. The same text (its address and
// length) in a statement of the same direction reuses the tree, and the walk recorded
// once from the fresh tree stands in for walking the tree node by node.
struct kept_format {
  const char *text;
  int length;
  unit_mode mode;  // a read checks widths that a write does not
  fnode *root;
  fnode *last_group;      // where a restarted walk begins; none for the whole format
  const char *parse_end;  // the parser's cursor at the end: the caret of later errors
  int first_node, end_node;
  fnode **walk;      // the nodes in the order the walk hands them out; none
  walk_span *spans;  // when it is too long to record; the spans beside them
  int walk_length;
  int restart_at;     // the walk's index where a restart begins
  bool data_in_walk;  // a data descriptor in the whole walk, and in its tail
  bool data_in_tail;  // from restart_at on: whether a used-up walk restarts
  walk_span lead;     // the nodes before the first data descriptor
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

// Works out the span of every data descriptor of a recorded walk, the bytes from each to
// the end of the pass, and the lead before the first; the glue of a write goes to the
// store, and a span whose glue does not fit is not plain.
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
  walk.root = k.root;
  walk.last_group = k.last_group;
  walk.nodes = k.walk;
  walk.spans = k.spans;
  walk.lead = &k.lead;
  walk.length = k.walk_length;
  walk.restart_at = k.restart_at;
  walk.data_in_walk = k.data_in_walk;
  walk.data_in_tail = k.data_in_tail;
  walk.at = 0;
  // A tree walked node by node may have been left in the middle of a walk.
  if (walk.nodes == nullptr) clear_walk_state(k.first_node, k.end_node);
}

// Keeps the tree just parsed for later statements, when it lies in the table and the
// store has room for it.
const kept_format *keep(fnode *tree, const char *text, int length, const char *parse_end) {
  // A tree that needed nodes beyond the table is not kept; otherwise it all lies there.
  if (!fast_roads || fnode_store.extra != nullptr || kept.count == KEPT_FORMATS) return nullptr;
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

}  // namespace

const char *const span_glue = kept.glue;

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
  walk.root = nullptr;
}

const char *walk_kept_format(const char *text, int length) {
  // Statements come in runs of the same format: the one found last is tried first.
  static int last = 0;
  for (int i = last < kept.count ? last : 0, tried = 0; tried < kept.count;
       ++tried, i = i + 1 == kept.count ? 0 : i + 1) {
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
  walk.root = tree;
  walk.last_group = find_last_group(tree);
  walk.nodes = nullptr;
  walk.length = 0;
  walk.at = 0;
}

fnode *format_root() { return walk.root; }
