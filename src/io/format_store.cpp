// The node store and the formats kept from one statement to the next: each kept tree
// with its walk recorded once, and the spans that let a field go with what follows it.
#include "io/format_store.h"

#include <cstring>
#include <iterator>

#include "io/format_walk.h"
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

struct {
  kept_format format[KEPT_FORMATS];
  int count;
  const kept_format *found;   // the one found last: statements come in runs of one format
  char glue[KEPT_GLUE_SIZE];  // the bytes between the fields of write spans
  int glue_used;
  char texts[KEPT_TEXT_SIZE];  // the kept texts as they were parsed
  int texts_used;
  fnode *walk[KEPT_WALK_SIZE];
  walk_span spans[KEPT_WALK_SIZE];  // beside the walks, index for index, one more after each
  int walk_used;
  const walk_span *item_spans[KEPT_WALK_SIZE + 2 * KEPT_FORMATS];
  int item_spans_used;
} kept;

// Records the order in which a fresh tree hands out its nodes, and the index where a
// restart enters that order; false when the walk does not fit the room left.
bool record_walk(kept_format &k) {
  // The walk's nodes and, after them, the span after its end: a store filled to its last
  // entry has no room left even for an empty walk.
  const int room = KEPT_WALK_SIZE - kept.walk_used - 1;
  if (room < 0) return false;
  fnode **out = kept.walk + kept.walk_used;
  int n = 0;
  bool fits = true;
  while (fnode *f = next_format0(k.root)) {
    if (n == room) {
      fits = false;
      break;
    }
    out[n++] = f;
  }
  clear_kept_walk_state(k);
  if (!fits) return false;

  // A restart walks a tail of the same order, from the last group on.
  k.root->current = k.last_group;
  int tail = 0;
  while (next_format0(k.root) != nullptr) ++tail;
  clear_kept_walk_state(k);

  k.walk = out;
  k.spans = kept.spans + kept.walk_used;
  k.walk_length = n;
  k.restart_at = n - tail;
  for (int i = 0; i < n; ++i) {
    if (!is_data_descriptor(out[i]->format)) continue;
    k.data_in_walk = true;
    if (i >= k.restart_at) k.data_in_tail = true;
  }
  kept.walk_used += n + 1;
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
    if ((!literal && f->format != FMT_X) || (k.mode == WRITING && bytes > KEPT_GLUE_SIZE - kept.glue_used)) {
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
  if (span.glue_length <= 16)
    std::memcpy(span.glue_words, kept.glue + span.glue_at, static_cast<std::size_t>(span.glue_length));
}

// What the record window's leaf routines need of a span: see walk_span.
void prepare_window_field(const kept_format &k, walk_span &span) {
  const int w = span.width;
  if (w < 1) return;
  if (k.mode == READING) {
    // Integers of up to four places, the one-decimal F of the card's latitude and
    // longitude, and short characters are read in place.
    const bool leaf = (span.type == BT_INTEGER && w <= 4) || (span.type == BT_REAL && span.m == 1 && w <= 4) ||
                      (span.type == BT_CHARACTER && w <= 16);
    span.leaf_type = leaf ? span.type : BT_NULL;
    return;
  }
  if (span.glue_length > 16 || w > (span.type == BT_CHARACTER ? 16 : 8)) return;
  span.shift = 8 * (8 - w);
  if (span.type == BT_INTEGER) {
    if (span.m == 0 || span.m > w) return;
    int limit = 1;
    for (int i = 0; i < w && limit < 10000; ++i) limit *= 10;
    span.limit = limit;
    span.zeros = zero_places(span.m);
  } else if (span.type == BT_REAL && span.m != 1) {
    return;
  }
  span.leaf_type = span.type;
}

// The bytes of a span's field and of what goes with it, when they are fixed; -1 otherwise.
int span_bytes(const walk_span &span) {
  if (!span.plain || (span.type != BT_NULL && span.width <= 0)) return -1;
  return (span.type != BT_NULL ? span.width : 0) + span.glue_length + span.skip;
}

// Lays out one whole pass as a record, when every node of it goes in one piece with a
// field of fixed width and its end either ends the walk or restarts it without a report:
// where each field stands, and the span of each item by its number. Answers the bytes of
// the record, or -1.
int lay_out_record(kept_format &k) {
  if (k.data_in_walk && k.restart_at == k.walk_length) return -1;  // nothing to restart
  const walk_span **items = kept.item_spans + kept.item_spans_used;
  const int room = static_cast<int>(std::size(kept.item_spans)) - kept.item_spans_used;
  int count = 0;
  int total = 0;
  for (walk_span *span = &k.lead;; span = &k.spans[span->next]) {
    const int bytes = span_bytes(*span);
    if (bytes < 0 || count + 2 > room) return -1;
    span->offset = total;
    total += bytes;
    items[count++] = span;
    if (span->next == k.walk_length) break;
    if (!span->data_next) return -1;
  }
  walk_span &after = k.spans[k.walk_length];
  after.offset = total;
  items[count++] = &after;
  k.item_spans = items;
  kept.item_spans_used += count;
  return total;
}

// Works out the span of every data descriptor of a recorded walk and of the lead before
// the first; the glue of a write goes to the store, and a span whose glue does not fit
// is not plain. The entry after the walk's end stays without a type.
void record_spans(kept_format &k) {
  for (int i = 0; i <= k.walk_length; ++i) {
    walk_span &span = k.spans[i];
    span = walk_span{};
    if (i == k.walk_length) continue;
    const fnode *d = k.walk[i];
    if (d->format != FMT_I && d->format != FMT_F && d->format != FMT_A) continue;
    span.type = d->format == FMT_I ? BT_INTEGER : d->format == FMT_F ? BT_REAL : BT_CHARACTER;
    span.width = d->format == FMT_A ? d->u.w : d->u.w > 0 ? d->u.w : 0;
    span.m = d->format == FMT_I ? d->u.integer.m : d->format == FMT_F ? d->u.real.d : 0;
    span.plain = span.width != 0;
    gather(k, span, i + 1);
    prepare_window_field(k, span);
  }
  k.lead = walk_span{};
  k.lead.plain = true;
  gather(k, k.lead, 0);
  k.record_length = lay_out_record(k);
}

// Copies a text into the store; none when the store has no room for it.
const char *keep_text(const char *text, int length) {
  if (length > KEPT_TEXT_SIZE - kept.texts_used) return nullptr;
  char *copy = kept.texts + kept.texts_used;
  std::memcpy(copy, text, static_cast<std::size_t>(length));
  kept.texts_used += length;
  return copy;
}

}  // namespace

const char *const span_glue = kept.glue;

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
  kept.found = nullptr;
  kept.glue_used = 0;
  kept.texts_used = 0;
  kept.walk_used = 0;
  kept.item_spans_used = 0;
  fnode_store.kept = 0;
  release_statement_nodes();
  begin_tree_walk(nullptr);
}

void clear_kept_walk_state(const kept_format &k) {
  for (int i = k.first_node; i < k.end_node; ++i) {
    fnode_store.array[i].count = 0;
    fnode_store.array[i].current = nullptr;
  }
}

namespace {

// The same place, and the same text still stands there.
bool same_format(const kept_format &k, const char *text, int length, unit_mode mode) {
  return k.text == text && k.length == length && k.mode == mode &&
         std::memcmp(k.copy, text, static_cast<std::size_t>(length)) == 0;
}

}  // namespace

namespace {

[[gnu::noinline]] const kept_format *search_kept_formats(const char *text, int length, unit_mode mode) {
  for (int i = 0; i < kept.count; ++i)
    if (same_format(kept.format[i], text, length, mode)) return kept.found = &kept.format[i];
  return nullptr;
}

}  // namespace

const kept_format *find_kept_format(const char *text, int length, unit_mode mode) {
  // Statements come in runs of one format: the one found last is tried first.
  const kept_format *k = kept.found;
  if (k == nullptr || k->text != text || k->length != length || k->mode != mode)
    return search_kept_formats(text, length, mode);
  if (std::memcmp(k->copy, text, static_cast<std::size_t>(length)) != 0) return search_kept_formats(text, length, mode);
  return k;
}

const kept_format *keep_format(fnode *tree, const char *text, int length, const char *parse_end) {
  // A tree that needed nodes beyond the table is not kept; otherwise it all lies there.
  if (!fast_roads || fnode_store.extra != nullptr || kept.count == KEPT_FORMATS) return nullptr;
  const char *copy = keep_text(text, length);
  if (copy == nullptr) return nullptr;
  kept_format &k = kept.format[kept.count];
  k = kept_format{};
  k.text = text;
  k.length = length;
  k.mode = g.mode;
  k.copy = copy;
  k.root = tree;
  k.last_group = find_last_group(tree);
  k.parse_end = parse_end;
  k.first_node = static_cast<int>(tree - fnode_store.array);
  k.end_node = fnode_store.avail;
  k.record_length = -1;
  if (record_walk(k)) record_spans(k);

  fnode_store.kept = fnode_store.avail;
  ++kept.count;
  return kept.found = &k;
}
