// Data transfer statements: the statement start finds the unit, parses the format and
// carries out its leading descriptors; each item goes to the statement's item
// routine; the statement end finishes the record.
#include "io/transfer.h"

#include <cctype>
#include <cstring>

#include "io/format.h"
#include "io/format_store.h"
#include "io/format_walk.h"
#include "io/lock.h"
#include "io/read.h"
#include "io/record_window.h"
#include "io/unit.h"
#include "io/unix.h"
#include "io/write.h"
#include "runtime/error.h"
#include "runtime/string.h"

namespace {

// A list-directed statement writes character items only.
[[noreturn]] void list_write_of_number(void * /*item*/, int /*kind*/) { internal_error("Bad type for list write"); }
constexpr item_routines list_items = {list_write_of_number, list_write_of_number, list_formatted_write};

// The item routines of the statement: list-directed, or those of its format's walk.
const item_routines *items = &list_items;

// Counts the item; once the statement has failed, its items do nothing more.
bool item_taken() {
  ++g.item_count;
  return ioparm.library_return == LIBRARY_OK;
}

// A READ's PAD= mode, "yes" or "no" in any case with trailing blanks; false for another.
bool statement_pad(const char *text, int length, unit_pad *pad) {
  // As a statement usually writes it, without a call.
  if (length == 2 && text[0] == 'n' && text[1] == 'o') {
    *pad = PAD_NO;
    return true;
  }
  length = fstrlen(text, length);
  const auto is = [&](const char *word) {
    const int n = static_cast<int>(std::strlen(word));
    if (length != n) return false;
    for (int i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (is("yes")) {
    *pad = PAD_YES;
  } else if (is("no")) {
    *pad = PAD_NO;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void data_transfer_init(int read_flag) {
  g.mode = read_flag ? READING : WRITING;
  current_unit = find_unit(ioparm.unit);
  if (current_unit == nullptr) {
    generate_error(ERROR_BAD_UNIT, nullptr);
    return;
  }
  if (read_flag && current_unit->flags.action == ACTION_WRITE)
    generate_error(ERROR_BAD_ACTION, "Cannot read from file opened for WRITE");
  if (!read_flag && current_unit->flags.action == ACTION_READ)
    generate_error(ERROR_BAD_ACTION, "Cannot write to file opened for READ");
  if (ioparm.library_return != LIBRARY_OK) return;

  const kept_format *kept = nullptr;
  if (ioparm.format != nullptr) {
    kept = begin_statement_format();
    if (ioparm.library_return != LIBRARY_OK) return;
  }

  g.item_count = 0;
  sf_seen_eor = 0;
  current_unit->mode = g.mode;
  g.blank_status = current_unit->flags.blank;
  g.pad_status = current_unit->flags.pad;
  if (ioparm.pad != nullptr && !statement_pad(ioparm.pad, ioparm.pad_len, &g.pad_status)) {
    generate_error(ERROR_BAD_OPTION, "Bad PAD parameter in READ statement");
    return;
  }
  g.sign_status = SIGN_S;  // no descriptor changes them: signs and scale stay
  g.scale_factor = 0;      // the defaults, which the editing assumes
  g.seen_dollar = 0;
  g.first_item = 1;

  if (!read_flag) {
    pre_position();
    current_unit->read_bad = 1;
  }
  // The descriptors before the first data descriptor act at once.
  items = ioparm.format != nullptr ? begin_formatted_transfer(kept) : &list_items;
}

const kept_format *begin_statement_format() {
  g.reversion_flag = 0;
  // A statement that failed and took its branch left its own nodes behind.
  if (statement_nodes_held()) release_statement_nodes();
  // A text parsed before reuses its tree.
  if (const kept_format *k = find_kept_format(ioparm.format, ioparm.format_len, g.mode); k != nullptr) {
    begin_kept_walk(*k);
    return k;
  }
  fnode *tree = parse_format();
  if (tree == nullptr) {
    begin_tree_walk(nullptr);
    return nullptr;
  }
  const kept_format *k = keep_format(tree, ioparm.format, ioparm.format_len, format_parse_end());
  if (k == nullptr) {
    begin_tree_walk(tree);  // parsed for this statement alone, released at its end
    return nullptr;
  }
  lay_out_window(*k);
  begin_kept_walk(*k);
  return k;
}

void st_read() {
  library_start();
  data_transfer_init(1);
  if (current_unit == nullptr || current_unit->flags.access != ACCESS_SEQUENTIAL) return;
  if (current_unit->endfile == AT_ENDFILE) {
    current_unit->endfile = AFTER_ENDFILE;
    generate_error(ERROR_END, nullptr);
  } else if (current_unit->endfile == AFTER_ENDFILE) {
    generate_error(ERROR_ENDFILE, nullptr);
  }
}

void st_write() {
  library_start();
  data_transfer_init(0);
}

void transfer_integer(void *p, int kind) {
  if (item_taken()) items->integer(p, kind);
}
void transfer_real(void *p, int kind) {
  if (item_taken()) items->real(p, kind);
}
void transfer_character(void *p, int length) {
  if (item_taken()) items->character(p, length);
}

void finalize_transfer() {
  end_formatted_transfer();
  if (ioparm.library_return != LIBRARY_OK) return;
  if (statement_nodes_held()) release_statement_nodes();
  next_record(1);
  if (g.mode == WRITING && ioparm.library_return == LIBRARY_OK) {
    current_unit->current_record = 0;
    if (end_burst(current_unit->s) == FAILURE) generate_error(ERROR_OS, nullptr);
  }
}

void st_read_done() {
  finalize_transfer();
  library_end();
}

void st_write_done() {
  finalize_transfer();
  library_end();
}
