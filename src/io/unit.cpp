// The table of connected units: a handful of slots, looked up by unit number.
#include "io/unit.h"

#include "io/unix.h"
#include "runtime/error.h"

unit_record *current_unit;

namespace {

constexpr int MAX_UNITS = 16;
// A null slot is free. close_unit empties slots in any order, so the used ones need not stand
// together.
unit_record *unit_table[MAX_UNITS];
// The unit found last: statements come in runs on the same unit.
unit_record *last_found;

void init_standard_unit(int unit_number, stream *s, unit_action action, unit_endfile endfile) {
  if (unit_number < 0) return;
  unit_record *u = insert_unit(unit_number);
  u->s = s;
  u->flags =
      unit_flags{ACCESS_SEQUENTIAL, action, BLANK_ZERO, DELIM_NONE, FORM_FORMATTED, POSITION_ASIS, STATUS_OLD, PAD_YES};
  u->recl = options.default_recl;
  u->endfile = endfile;
}

}  // namespace

unit_record *find_unit(int unit_number) {
  // A failed search leaves last_found alone, so the next statement on that unit still skips the
  // scan.
  if (last_found != nullptr && last_found->unit_number == unit_number) return last_found;
  for (unit_record *u : unit_table)
    if (u != nullptr && u->unit_number == unit_number) return last_found = u;
  return nullptr;
}

// The number must not be in the table yet: no duplicate is looked for, and a scan in find_unit
// stops at the lower slot. With all 16 slots taken, the call ends in internal_error.
unit_record *insert_unit(int unit_number) {
  for (unit_record *&slot : unit_table) {
    if (slot == nullptr) {
      slot = static_cast<unit_record *>(get_mem(sizeof(unit_record)));
      slot->unit_number = unit_number;
      return slot;
    }
  }
  internal_error("Unit table full");
}

void init_units() {
  if (options.stdin_unit >= 0) init_standard_unit(options.stdin_unit, input_stream(), ACTION_READ, NO_ENDFILE);
  if (options.stdout_unit >= 0) init_standard_unit(options.stdout_unit, output_stream(), ACTION_WRITE, AT_ENDFILE);
  if (options.stderr_unit >= 0) init_standard_unit(options.stderr_unit, error_stream(), ACTION_WRITE, AT_ENDFILE);
}

int close_unit(unit_record *u) {
  int failed = 0;
  // A failed close is only remembered: the slot is still emptied and the record freed.
  if (u->s != nullptr) failed = u->s->close(u->s) == FAILURE;
  for (unit_record *&slot : unit_table)
    if (slot == u) slot = nullptr;
  // Otherwise the next find_unit would read unit_number from freed memory.
  if (last_found == u) last_found = nullptr;
  free_mem(u);
  return failed;
}

int close_stdout_unit() {
  unit_record *u = find_unit(options.stdout_unit);
  return u != nullptr ? close_unit(u) : 0;
}

void close_units() {
  // close_unit nulls this slot itself; its failure result is dropped here.
  for (unit_record *&slot : unit_table)
    if (slot != nullptr) close_unit(slot);
}
