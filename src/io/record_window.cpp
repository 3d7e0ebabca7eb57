// The record window. Chosen once at the statement's start when the whole record fits in
// the stream's window: each item is only edited or converted in place, at the field its
// number gives, and what the items used goes to the stream at the statement's end. Any
// item the leaf routines do not take leaves the window for the recorded walk, as if each
// item before had made its own requests.
#include "io/record_window.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "io/format_store.h"
#include "io/read.h"
#include "io/write.h"

namespace {

// What a leaf routine reads a number with: its four places as one word, shifted up by the
// field's shift with the blanks before it, and the word of the field filled with nines
// (-999, the missing value of fixed-column layouts) with its value.
struct read_leaf {
  std::uint32_t blanks;
  std::uint32_t nines_word;
  std::int32_t nines_value;
};

// What a leaf routine writes with: the zeros of Iw.m as zero_places gives them, and the
// glue after the field, at most sixteen bytes, as two words.
struct write_leaf {
  std::uint64_t zeros;
  std::uint64_t glue_words[2];
};

// One item's field in the record, with what goes with it up to the next item's field.
// An item of leaf_type (of size 4, or of the field's width for A) goes to the leaf
// routine; any other to the general routine of the window. Reading, an I or F field of up
// to four places is read as a word. Writing, an I field of 0 <= v < limit or an F field
// with one decimal, of at most eight places, is the word of its last eight places shifted
// down by shift bits.
struct window_field {
  int offset;   // where the field stands in the record
  int walk_at;  // the field's span in the recorded walk
  bt type;
  bt leaf_type;
  int width;
  int m;
  int glue_at;
  int glue_length;
  int limit;
  int shift;
  union {
    read_leaf read;
    write_leaf write;
  };
};

// A kept format's record on the window: its fields by item number (the lead before the
// first item at 0, the end after the last item after it), and its bytes; -1 when the
// record cannot go on the window.
struct window_layout {
  const window_field *fields;
  int record_length;
};

constexpr int WINDOW_FIELDS = KEPT_WALK_SIZE + 2 * KEPT_FORMATS;
// The bytes the window must hold beyond the record: the glue words stored after a field
// written, the word read where a field read begins.
constexpr int WRITE_SLACK = 16;
constexpr int READ_SLACK = 8;

struct {
  window_layout layout[KEPT_FORMATS];  // by the kept format's index
  window_field fields[WINDOW_FIELDS];
  int fields_used;
} layouts;

// The statement on the window: where its record stands, to be written (out) or read
// (in), and its fields. An item's place comes from its number, not from the item
// before: no item waits for another.
struct {
  char *out;
  const char *in;
  const window_field *fields;
} window;

// The bytes of a span's field and of what goes with it, when they are fixed; -1 otherwise.
int span_bytes(const walk_span &span) {
  if (!span.plain || (span.type != BT_NULL && span.width <= 0)) return -1;
  return (span.type != BT_NULL ? span.width : 0) + span.glue_length + span.skip;
}

// What the leaf routines need of a field: see window_field.
void prepare_leaf(unit_mode mode, window_field &f) {
  const int w = f.width;
  if (f.type == BT_NULL) return;
  if (mode == READING) {
    // Integers of up to four places, the one-decimal F of the card's latitude and
    // longitude, and short characters are read in place.
    const bool leaf = (f.type == BT_INTEGER && w <= 4) || (f.type == BT_REAL && f.m == 1 && w <= 4) ||
                      (f.type == BT_CHARACTER && w <= 16);
    f.leaf_type = leaf ? f.type : BT_NULL;
    // A number's four places as one word: the field shifted to the last w, blanks before.
    if (leaf && f.type != BT_CHARACTER) {
      f.shift = 32 - 8 * w;
      f.read.blanks = blank_places(w);
      // No word of a field of one place is the one below: its blanks are not zeros.
      if (w >= 2) {
        std::uint32_t word = '-';
        std::int32_t nines = 0;
        for (int i = 1; i < w; ++i) {
          word |= static_cast<std::uint32_t>('9') << 8 * i;
          nines = 10 * nines + 9;
        }
        f.read.nines_word = word << f.shift | f.read.blanks;
        f.read.nines_value = -nines;
      }
    }
    return;
  }
  if (f.glue_length > 16 || w > (f.type == BT_CHARACTER ? 16 : 8)) return;
  std::memcpy(f.write.glue_words, span_glue + f.glue_at, static_cast<std::size_t>(f.glue_length));
  f.shift = 8 * (8 - w);
  if (f.type == BT_INTEGER) {
    if (f.m == 0 || f.m > w) return;
    int limit = 1;
    for (int i = 0; i < w && limit < 10000; ++i) limit *= 10;
    f.limit = limit;
    f.write.zeros = zero_places(f.m);
  } else if (f.type == BT_REAL && f.m != 1) {
    return;
  }
  f.leaf_type = f.type;
}

// Lays out one whole pass as a record, when every node of it goes in one piece with a
// field of fixed width and its end either ends the walk or restarts it without a report.
// Answers the bytes of the record, or -1.
int lay_out_record(const kept_format &k, window_field *out, int room) {
  if (k.walk == nullptr || (k.data_in_walk && k.restart_at == k.walk_length)) return -1;
  int count = 0;
  int total = 0;
  const walk_span *span = &k.lead;
  for (int at = 0;; at = span->next, span = &k.spans[at]) {  // the lead's at is never asked for
    const int bytes = span_bytes(*span);
    if (bytes < 0 || count + 2 > room) return -1;
    window_field &f = out[count++];
    f = window_field{};
    f.offset = total;
    f.walk_at = at;
    f.type = span->type;
    f.width = span->width;
    f.m = span->m;
    f.glue_at = span->glue_at;
    f.glue_length = span->glue_length;
    prepare_leaf(k.mode, f);
    total += bytes;
    if (span->next == k.walk_length) break;
    if (!span->data_next) return -1;
  }
  out[count] = window_field{};
  out[count].offset = total;
  out[count].walk_at = k.walk_length;
  // A leaf reads four bytes where its field begins, or stores its field's word and then
  // two glue words: all within the record and the slack the window is asked for.
  for (int i = 1; i < count; ++i)
    assert(out[i].leaf_type == BT_NULL ||
           (k.mode == READING ? out[i].offset + 4 <= total + READ_SLACK
                              : out[i].offset + out[i].width + 16 <= total + WRITE_SLACK));
  layouts.fields_used += count + 1;
  return total;
}

// The statement's item routines while it is on the window; the walk's once it has left.
item_routines statement_items;

// What the items on the window have taken goes to the stream: the record up to the end
// of what goes with the last item done.
void leave_window(int items_done) {
  if (window.out != nullptr) {
    take_record_room(window.fields[items_done + 1].offset);
    window.out = nullptr;
  } else if (window.in != nullptr) {
    take_record_bytes(window.fields[items_done + 1].offset);
    window.in = nullptr;
  }
}

// An item the window road does not take: the window is left as if every item before had
// made its own requests, the walk stands at the item's span, and the item and those
// after it go on by the recorded walk.
[[gnu::noinline]] void leave_window_with(bt type, void *item, int size) {
  const int walk_at = window.fields[g.item_count].walk_at;
  leave_window(g.item_count - 1);
  statement_items = walk_items;
  resume_recorded_walk(walk_at);
  formatted_transfer(type, item, size);
}

// The field of the item in hand.
[[gnu::always_inline]] inline const window_field *item_field() { return window.fields + g.item_count; }

// The four places of a number read on the window, as usual_integer_word places them.
[[gnu::always_inline]] inline std::uint32_t placed_word(const window_field *field) {
  std::uint32_t x;
  std::memcpy(&x, window.in + field->offset, 4);
  return x << field->shift | field->read.blanks;
}

// The glue after a field written on the window, as two words: the window holds sixteen
// bytes beyond the record for them (asserted when the record is laid out).
[[gnu::always_inline]] inline void store_glue(char *out, const window_field *field) {
  store_word(out + field->width, field->write.glue_words[0]);
  store_word(out + field->width + 8, field->write.glue_words[1]);
}

// The item routines on the window. The usual item is edited or converted in place by a
// leaf routine; every other goes to the general routine of the window, which leaves
// the window, before anything has changed, for an item the window road does not take.
[[gnu::noinline]] void write_window_field(bt type, void *item, int size) {
  const window_field *field = item_field();
  if (field->type != type || !editable_item(type, size)) return leave_window_with(type, item, size);
  char *out = window.out + field->offset;
  const int w = field->width;
  if (type == BT_INTEGER)
    edit_i(out, w, field->m, extract_int(item, size));
  else if (type == BT_REAL)
    edit_real(out, w, field->m, item, size);
  else
    edit_a(out, w, item, size);
  copy_bytes(out + w, span_glue + field->glue_at, field->glue_length);
}

void write_integer_item(void *item, int size) {
  const window_field *field = item_field();
  std::int32_t v;
  if (field->leaf_type != BT_INTEGER || size != 4) return write_window_field(BT_INTEGER, item, size);
  std::memcpy(&v, item, 4);
  if (static_cast<std::uint32_t>(v) >= static_cast<std::uint32_t>(field->limit))
    return write_window_field(BT_INTEGER, item, size);
  char *out = window.out + field->offset;
  store_word(out, small_i_word(static_cast<unsigned>(v), field->write.zeros) >> field->shift);
  store_glue(out, field);
}

void write_real_item(void *item, int size) {
  const window_field *field = item_field();
  float value;
  std::uint64_t word;
  if (field->leaf_type != BT_REAL || size != 4) return write_window_field(BT_REAL, item, size);
  std::memcpy(&value, item, 4);
  if (!small_f1_word(value, field->width, &word)) return write_window_field(BT_REAL, item, size);
  char *out = window.out + field->offset;
  store_word(out, word >> field->shift);
  store_glue(out, field);
}

void write_character_item(void *item, int length) {
  const window_field *field = item_field();
  if (field->leaf_type != BT_CHARACTER || length != field->width) return write_window_field(BT_CHARACTER, item, length);
  char *out = window.out + field->offset;
  copy_small(out, static_cast<const char *>(item), length);
  store_glue(out, field);
}

[[gnu::noinline]] void read_window_field(bt type, void *item, int size) {
  const window_field *field = item_field();
  if (field->type != type) return leave_window_with(type, item, size);
  const char *in = window.in + field->offset;
  const int w = field->width;
  std::int64_t v;
  double value;
  // A negative integer, such as a missing value's -999, is read in place too.
  if (type == BT_INTEGER && (size == 4 || size == 8) &&
      (usual_integer_field(in, w, &v) || negative_integer_field(in, w, &v)))
    set_integer(item, v, size);
  else if (type == BT_REAL && (size == 4 || size == 8) && usual_real_field(in, w, field->m, &value))
    store_real(item, value, size);
  else if (type == BT_CHARACTER)
    convert_a(in, w, item, size);
  else
    return leave_window_with(type, item, size);
}

// A leaf integer that is neither a count nor filled with nines: a negative integer, or any
// other field for the general routine. Out of line, so that the count's road stays short.
[[gnu::noinline]] void read_negative_item(void *item) {
  const window_field *field = item_field();
  std::int64_t v;
  if (!negative_integer_word(window.in + field->offset, field->width, &v))
    return read_window_field(BT_INTEGER, item, 4);
  const auto single = static_cast<std::int32_t>(v);
  std::memcpy(item, &single, 4);
}

void read_integer_item(void *item, int size) {
  const window_field *field = item_field();
  std::int64_t v;
  if (field->leaf_type != BT_INTEGER || size != 4) return read_window_field(BT_INTEGER, item, size);
  const std::uint32_t x = placed_word(field);
  if (x == field->read.nines_word) {
    std::memcpy(item, &field->read.nines_value, 4);
    return;
  }
  if (!usual_integer_word_placed(x, &v)) return read_negative_item(item);
  const auto single = static_cast<std::int32_t>(v);
  std::memcpy(item, &single, 4);
}

void read_real_item(void *item, int size) {
  const window_field *field = item_field();
  std::int64_t tenths;
  if (field->leaf_type != BT_REAL || size != 4 || !usual_integer_word_placed(placed_word(field), &tenths))
    return read_window_field(BT_REAL, item, size);
  assert(tenths >= 0 && static_cast<std::size_t>(tenths) < single_tenths_table.size());
  std::memcpy(item, &single_tenths_table[static_cast<std::size_t>(tenths)], 4);
}

void read_character_item(void *item, int length) {
  const window_field *field = item_field();
  if (field->leaf_type != BT_CHARACTER || length != field->width) return read_window_field(BT_CHARACTER, item, length);
  copy_small(static_cast<char *>(item), window.in + field->offset, length);
}

constexpr item_routines write_window_items = {write_integer_item, write_real_item, write_character_item};
constexpr item_routines read_window_items = {read_integer_item, read_real_item, read_character_item};

}  // namespace

void lay_out_window(const kept_format &k) {
  // Formats are kept in order from an empty store: the first one begins the fields anew.
  if (k.index == 0) layouts.fields_used = 0;
  window_layout &l = layouts.layout[k.index];
  l.fields = layouts.fields + layouts.fields_used;
  l.record_length = lay_out_record(k, layouts.fields + layouts.fields_used, WINDOW_FIELDS - layouts.fields_used);
}

const item_routines *begin_formatted_transfer(const kept_format *k) {
  if (const window_layout *l = k != nullptr ? &layouts.layout[k->index] : nullptr;
      l != nullptr && l->record_length >= 0) {
    // The whole record in the window, and room for whole words beyond it: what the format
    // writes within the room of the run and the record, or the rest of the line read in
    // the buffer.
    if (g.mode == WRITING) {
      if (char *room = peek_record_room(l->record_length, WRITE_SLACK); room != nullptr) {
        copy_bytes(room, span_glue + l->fields[0].glue_at, l->fields[0].glue_length);
        window.out = room;
        window.fields = l->fields;
        statement_items = write_window_items;
        return &statement_items;
      }
    } else if (const char *bytes = peek_record_bytes(l->record_length, READ_SLACK); bytes != nullptr) {
      window.in = bytes;
      window.fields = l->fields;
      statement_items = read_window_items;
      return &statement_items;
    }
  }
  formatted_transfer(BT_NULL, nullptr, 0);
  return &walk_items;
}

void end_formatted_transfer() { leave_window(g.item_count); }
