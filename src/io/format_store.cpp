// The formats kept from one statement to the next: each kept tree with its walk recorded
// once, and the spans that let a field go with what follows it.
#include "io/format_store.h"

#include <cstring>

#include "io/roads.h"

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
  span.data_next = is_data_descriptor(after);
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
    if (!is_data_descriptor(d->format)) continue;
    span.type = d->format == FMT_I ? BT_INTEGER : d->format == FMT_F ? BT_REAL : BT_CHARACTER;
    span.width = d->format == FMT_A ? d->u.w : d->u.w > 0 ? d->u.w : 0;
    span.m = d->format == FMT_I ? d->u.integer.m : d->format == FMT_F ? d->u.real.d : 0;
    span.plain = span.width != 0;
    gather(k, span, i + 1);
  }
  k.lead = walk_span{};
  k.lead.plain = true;
  gather(k, k.lead, 0);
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

void free_fnodes() {
  kept.count = 0;
  kept.found = nullptr;
  kept.glue_used = 0;
  kept.texts_used = 0;
  kept.walk_used = 0;
  fnode_store.kept = 0;
  release_statement_nodes();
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

[[gnu::noinline]] const kept_format *search_kept_formats(const char *text, int length, unit_mode mode) {
  for (int i = 0; i < kept.count; ++i)
    if (same_format(kept.format[i], text, length, mode)) return kept.found = &kept.format[i];
  return nullptr;
}

}  // namespace

const kept_format *find_kept_format(const char *text, int length, unit_mode mode) {
  // Statements come in runs of one format: the one found last is tried first.
  if (const kept_format *k = kept.found; k != nullptr && same_format(*k, text, length, mode)) return k;
  return search_kept_formats(text, length, mode);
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
  k.index = kept.count;
  k.root = tree;
  k.last_group = find_last_group(tree);
  k.parse_end = parse_end;
  k.first_node = static_cast<int>(tree - fnode_store.array);
  k.end_node = fnode_store.avail;
  if (record_walk(k)) record_spans(k);

  fnode_store.kept = fnode_store.avail;
  ++kept.count;
  return kept.found = &k;
}
