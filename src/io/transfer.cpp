// Data transfer statements: the statement start finds the unit, parses the format and
// carries out its leading descriptors; each item goes to the statement's item
// routine; the statement end finishes the record.
#include "io/transfer.h"

#include "io/format.h"
#include "io/format_store.h"
#include "io/format_walk.h"
#include "io/lock.h"
#include "io/read.h"
#include "io/unit.h"
#include "io/unix.h"
#include "io/write.h"
#include "runtime/error.h"

unit_record *current_unit;

namespace {

constexpr item_routines list_items = {
    [](void *p, int kind) { list_formatted_write(BT_INTEGER, p, kind); },
    [](void *p, int kind) { list_formatted_write(BT_REAL, p, kind); },
    [](void *p, int length) { list_formatted_write(BT_CHARACTER, p, length); },
};

// The item routines of the statement: list-directed, or those of its format's walk.
const item_routines *items = &list_items;

// Counts the item; once the statement has failed, its items do nothing more.
bool item_taken() {
  ++g.item_count;
  return ioparm.library_return == LIBRARY_OK;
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

  if (ioparm.format != nullptr) {
    parse_format();
    if (ioparm.library_return != LIBRARY_OK) return;
  }

  g.item_count = 0;
  sf_seen_eor = 0;
  current_unit->mode = g.mode;
  g.blank_status = current_unit->flags.blank;
  g.sign_status = SIGN_S;
  g.scale_factor = 0;
  g.seen_dollar = 0;
  g.first_item = 1;

  if (!read_flag) {
    pre_position();
    current_unit->read_bad = 1;
  }
  // The descriptors before the first data descriptor act at once.
  items = ioparm.format != nullptr ? begin_formatted_transfer() : &list_items;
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

void next_record(int done) {
  if (g.mode == READING)
    next_record_r();
  else
    next_record_w(done);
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
