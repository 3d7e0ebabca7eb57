// The walk of a formatted statement: the general walk, node by node through
// next_format, and the recorded walk of a kept format, which hands an item its field
// and what follows it in one piece.
#include <cstdio>
#include <cstring>

#include "io/format_store.h"
#include "io/read.h"
#include "io/transfer.h"
#include "io/unix.h"
#include "io/write.h"
#include "runtime/error.h"

statement_walk walk;

namespace {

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

}  // namespace

void begin_statement_walk() {
  walk.saved_format = nullptr;
  walk.reversion_ok = false;
  walk.restarted = false;
  walk.record_in_buffer = false;
  g.reversion_flag = 0;
}

namespace {

// The walk when no recorded node is left: the tree's next node, or the end of a pass.
fnode *next_format_slow() {
  fnode *f = walk.nodes == nullptr ? next_format0(walk.root) : nullptr;
  if (f != nullptr) {
    if (is_data_descriptor(f->format)) walk.reversion_ok = true;
    return f;
  }
  // A pass is over: it restarts only when it handed out a data descriptor.
  if (walk.nodes != nullptr ? !(walk.restarted ? walk.data_in_tail : walk.data_in_walk) : !walk.reversion_ok)
    return nullptr;
  // The next record begins with the restart; a colon is handed out first.
  g.reversion_flag = 1;
  walk.reversion_ok = false;
  walk.restarted = true;
  if (walk.nodes != nullptr) {
    // The recorded walk goes on from the restart, which the colon comes before.
    if (walk.restart_at == walk.length) {
      format_error(nullptr, "Exhausted data descriptors in format");
      return nullptr;
    }
    walk.at = walk.restart_at;
    return &colon_node;
  }
  walk.root->current = walk.last_group;
  walk.root->count = 0;
  f = next_format0(walk.root);
  if (f == nullptr) {
    format_error(nullptr, "Exhausted data descriptors in format");
    return nullptr;
  }
  walk.saved_format = f;
  return &colon_node;
}

}  // namespace

fnode *next_format() {
  if (fnode *f = walk.saved_format; f != nullptr) {
    walk.saved_format = nullptr;
    if (is_data_descriptor(f->format)) walk.reversion_ok = true;
    return f;
  }
  if (walk.at < walk.length) return walk.nodes[walk.at++];
  return next_format_slow();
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
  walk.record_in_buffer = false;  // a node here may take bytes the rest was counted without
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

// The end of a pass with no item in hand, as the general walk ends it: the walk is over,
// or it restarts (g.reversion_flag) and the colon it hands out ends the call. False
// only for a restart with nothing to walk, whose report is the general walk's.
bool end_of_pass() {
  walk.at = walk.length;
  if (!(walk.restarted ? walk.data_in_tail : walk.data_in_walk)) return true;
  if (walk.restart_at == walk.length) return false;
  g.reversion_flag = 1;
  walk.reversion_ok = false;
  walk.restarted = true;
  walk.at = walk.restart_at;
  return true;
}

[[gnu::always_inline]] inline bool stopped_at_data(int at) {
  walk.at = at;
  if (at == walk.length) return end_of_pass();
  const format_token kind = walk.nodes[at]->format;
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
    copy_small(room + w, span_glue + span.glue_at, span.glue_length);
  else
    copy_bytes(room + w, span_glue + span.glue_at, span.glue_length);
}

// An item of a recorded walk whose field or the room for it is not the usual one: its
// span in one piece where the buffer allows, or else a request for the field and the
// general walk for what follows it. An item its descriptor does not take goes to the
// general walk, which reports it.
[[gnu::noinline]] void write_recorded(bt type, char *p, int size) {
  const int at = walk.at;
  if (at == walk.length || walk.spans[at].type != type) return walk_general(1, type, p, size);
  const walk_span &span = walk.spans[at];
  fnode *f = walk.nodes[at];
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
    walk.at = span.next;
    if (!span.data_next && !stopped_at_data(span.next)) walk_general(0, type, p + size, size);
    return;
  }
  walk.at = at + 1;
  transfer_one(f, f->format, type, p, size);
  if (ioparm.library_return == LIBRARY_OK) walk_general(0, type, p + size, size);
}

[[gnu::noinline]] void read_recorded(bt type, char *p, int size) {
  const int at = walk.at;
  if (at == walk.length || walk.spans[at].type != type) return walk_general(1, type, p, size);
  const walk_span &span = walk.spans[at];
  fnode *f = walk.nodes[at];
  if (span.plain) {
    // The field and the skips after it, when the read buffer holds them all and no
    // line feed among them, so that each would be taken whole.
    const int w = span.width == -1 ? size : span.width;
    stream *s = current_unit->s;
    const char *field = nullptr;
    const int total = w + span.skip;
    const int available = window_bytes(s, &field);
    // Once per record: the rest of it in the buffer with no line feed among it.
    if (!walk.record_in_buffer && span.rest > 0 && available >= span.rest &&
        std::memchr(field, '\n', static_cast<std::size_t>(span.rest)) == nullptr)
      walk.record_in_buffer = true;
    if (walk.record_in_buffer || (w > 0 && available >= total && !has_line_feed(field, total, available))) {
      take_bytes(s, w);
      sf_seen_eor = 0;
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
      take_bytes(s, span.skip);
      walk.at = span.next;
      if (!span.data_next && !stopped_at_data(span.next)) walk_general(0, type, p + size, size);
      return;
    }
  }
  walk.at = at + 1;
  transfer_one(f, f->format, type, p, size);
  if (ioparm.library_return == LIBRARY_OK) walk_general(0, type, p + size, size);
}

// The nodes before a recorded walk's first data descriptor in one piece, as a span
// without a field: true when done. A read finds out here whether the whole record is
// in the buffer.
bool lead_in_one_piece() {
  if (!walk.lead->plain || !walk.lead->data_next) return false;
  if (g.mode == WRITING) {
    unit_record *u = current_unit;
    char *room = span_room(u, walk.lead->glue_length);
    if (room == nullptr) return false;
    take_span(u, *walk.lead, room, 0, false);
  } else {
    stream *s = current_unit->s;
    const char *bytes = nullptr;
    const int available = window_bytes(s, &bytes);
    if (walk.lead->rest > 0 && available >= walk.lead->rest &&
        std::memchr(bytes, '\n', static_cast<std::size_t>(walk.lead->rest)) == nullptr)
      walk.record_in_buffer = true;
    if (!walk.record_in_buffer && (available < walk.lead->skip || has_line_feed(bytes, walk.lead->skip, available)))
      return false;
    take_bytes(s, walk.lead->skip);
    if (walk.lead->skip > 0) sf_seen_eor = 0;
  }
  walk.at = walk.lead->next;
  return true;
}

}  // namespace

void begin_formatted_transfer() {
  // A recorded walk that begins with a data descriptor has nothing to carry out yet.
  if (walk.nodes != nullptr && walk.length > 0 && (walk.spans[0].type != BT_NULL || lead_in_one_piece())) return;
  formatted_transfer(BT_NULL, nullptr, 0);
}

namespace {

// The walk after a span that no data descriptor follows: the end of the pass, or a node
// only the general walk deals with.
[[gnu::noinline]] void walk_on(int at, bt type, char *p) {
  if (!stopped_at_data(at)) walk_general(0, type, p, 0);
}

// After a span the walk goes on where the span says: at the next data descriptor, which
// waits for the next item, or on the general walk.
[[gnu::always_inline]] inline void after_span(const walk_span &span, bt type, char *p) {
  walk.at = span.next;
  if (!span.data_next) walk_on(span.next, type, p);
}

// Takes the room of a span whose field has been edited, adds the glue, walks on.
[[gnu::always_inline]] inline void finish_write_span(unit_record *u, const walk_span &span, char *room, int w, bt type,
                                                     char *next_item) {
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
  write_recorded(BT_REAL, p, size);
}

// The item routines of a statement whose format's walk is recorded. The usual item, an
// ordinary value in a plain span with room in the run (write) or a record found whole
// in the read buffer (read), is done here in registers without a call; every other
// goes, before anything has changed, to the walks above.
void write_item(bt type, void *item, int size) {
  if (type == BT_COMPLEX || walk.saved_format != nullptr || g.reversion_flag)
    return formatted_transfer(type, item, size);
  char *p = static_cast<char *>(item);
  if (walk.at < walk.length) {
    const walk_span &span = walk.spans[walk.at];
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
  write_recorded(type, p, size);
}

void read_item(bt type, void *item, int size) {
  if (type == BT_COMPLEX || walk.saved_format != nullptr || g.reversion_flag)
    return formatted_transfer(type, item, size);
  char *p = static_cast<char *>(item);
  if (walk.record_in_buffer && walk.at < walk.length) {
    const walk_span &span = walk.spans[walk.at];
    const char *field = nullptr;
    stream *s = current_unit->s;
    if (span.type == type && window_bytes(s, &field) > 0) {
      const int w = span.width;
      bool done = false;
      if (type == BT_INTEGER) {
        std::int64_t value;
        done = size == 4 && usual_integer_field(field, w, &value);
        if (done) {
          const auto single = static_cast<std::int32_t>(value);
          std::memcpy(item, &single, 4);
        }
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
  read_recorded(type, p, size);
}

}  // namespace

item_routine formatted_item_routine() {
  if (walk.nodes == nullptr) return formatted_transfer;
  return g.mode == WRITING ? write_item : read_item;
}

void formatted_transfer(bt type, void *item, int size) {
  char *p = static_cast<char *>(item);
  if (type == BT_COMPLEX) {  // two reals of half the size
    walk_general(2, BT_REAL, p, size / 2);
    return;
  }
  if (type != BT_NULL && walk.nodes != nullptr && walk.saved_format == nullptr && !g.reversion_flag) {
    if (g.mode == WRITING)
      write_recorded(type, p, size);
    else
      read_recorded(type, p, size);
    return;
  }
  walk_general(type == BT_NULL ? 0 : 1, type, p, size);
}
