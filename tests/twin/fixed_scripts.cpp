// The known faults as scripts: A, a used-up recorded walk that stays ended where the
// general walk begins a fresh pass; B, an F field read into an 8-byte real copied as raw
// bytes; C, a kept format known by its text's address and length, not its content. And
// what the seeded scripts found: D, reads and writes on the same unit, a read after a
// write and a write after reads; E, an integer item of one or two bytes read as four (seen
// in the sanitizer build only). F: a kept format after one whose walk filled the walk store.
#include "twin/fixed_scripts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twin {

namespace {

template <typename T>
ScriptItem value(ItemKind kind, T v) {
  return {kind, static_cast<int>(sizeof v), bytes_of(v)};
}

ScriptItem int4(std::int32_t v) { return value(ItemKind::integer, v); }
ScriptItem int1(std::int8_t v) { return value(ItemKind::integer, v); }
ScriptItem int2(std::int16_t v) { return value(ItemKind::integer, v); }
// An item a read fills.
ScriptItem to_read(ItemKind kind, int size) { return {kind, size, {}}; }

Statement write(int slot, std::vector<ScriptItem> items, int unit = 6) {
  return Statement{Action::write, unit, slot, {}, std::move(items), Branches{true, true, true, true}};
}
Statement read(int slot, std::vector<ScriptItem> items, Branches branches = {true, true, true, true}) {
  return Statement{Action::read, 3, slot, {}, std::move(items), branches};
}
Statement edit(int slot, std::string text) { return Statement{Action::edit_format, 6, slot, std::move(text), {}, {}}; }

// A format whose only node is a literal, with an item: the item begins a fresh pass,
// which writes the literal again ("zz").
Script literal_alone_repeats() { return Script{{"('z')"}, "", {write(0, {int4(7)})}}; }

// A format of one X with two items: each item begins a fresh pass that takes two more
// bytes, across the end of the first record; the next read then meets the end of the file.
Script skip_alone_goes_on() {
  return Script{{"(2x)", "(a3)"},
                "abc\nXYZ\n",
                {read(0, {to_read(ItemKind::character, 1), to_read(ItemKind::character, 1)}),
                 read(1, {to_read(ItemKind::character, 3)})}};
}

// A last group holding only a colon: the third item restarts the walk on a new record.
Script colon_group_restarts() { return Script{{"(i2,(:))"}, "", {write(0, {int4(1), int4(2), int4(3)})}}; }

// Two F8.2 fields into 8-byte reals, on a record that a read before has brought into the
// buffer: the second is 25.0, not its eight bytes of text.
Script f_field_into_eight_bytes() {
  return Script{
      {"(a1)", "(f8.2,f8.2)"},
      "x\n12345678 2.5e+01\n",
      {read(0, {to_read(ItemKind::character, 1)}), read(1, {to_read(ItemKind::real, 8), to_read(ItemKind::real, 8)})}};
}

// The same with a bad exponent and no branch: the fatal report of the bad value.
Script bad_f_field_into_eight_bytes() {
  return Script{{"(a1)", "(f8.2,f8.2)"},
                "x\n12345678 2.5e+0x\n",
                {read(0, {to_read(ItemKind::character, 1)}),
                 read(1, {to_read(ItemKind::real, 8), to_read(ItemKind::real, 8)}, Branches{})}};
}

// A write format edited in place between two statements: the second uses the new text.
Script write_format_edited_in_place() {
  return Script{{"(i3,'a')"}, "", {write(0, {int4(2)}), edit(0, "(i5,'b')"), write(0, {int4(2)})}};
}

// A read format edited in place between two statements: the second reads four digits.
Script read_format_edited_in_place() {
  return Script{{"(i2)"},
                "123456\n123456\n",
                {read(0, {to_read(ItemKind::integer, 4)}), edit(0, "(i4)"), read(0, {to_read(ItemKind::integer, 4)})}};
}

// A write on the unit being read, between two reads: the second read goes on after the
// record written, wherever the write's bytes went.
Script read_after_write_on_one_unit() {
  return Script{
      {"(a1)", "('1')", "(a4)"},
      "abc\nXYZ\nlast\n",
      {read(0, {to_read(ItemKind::character, 1)}), write(1, {}, 3), read(2, {to_read(ItemKind::character, 4)})}};
}

// A write on the unit, reads that bring its file into the buffer, and a second write: the
// second record goes where the reads have come to, so the last read finds "last" whole.
Script write_after_reads_on_one_unit() {
  return Script{{"('123456789')", "(a1)", "('2')", "(a4)"},
                "abc\nXYZ\nlast\nmore\n",
                {write(0, {}, 3), read(1, {to_read(ItemKind::character, 1)}), write(2, {}, 3),
                 read(3, {to_read(ItemKind::character, 4)}), read(3, {to_read(ItemKind::character, 4)})}};
}

// Integers of one and two bytes through a kept format: each item is read at its own size
// only (the driver gives each item a block of exactly its size, which the address
// sanitizer guards).
Script small_integers_through_a_kept_format() {
  return Script{{"(i3,'|',i7,'|')"}, "", {write(0, {int1(7), int2(-300)}), write(0, {int1(-128), int2(32767)})}};
}

// A first format whose walk of 1023 nodes, with the entry after its end, fills the walk
// store to its last entry, and a second format kept after it: the second has no room for
// a walk, so it is walked node by node, and each write gives its own integer.
Script format_after_a_full_walk_store() {
  return Script{{"(1023(i1))", "(i1)"}, "", {write(0, {int4(1)}), write(1, {int4(2)}), write(0, {int4(3)})}};
}

// Negative integers, as a missing value's -999, read in place on the record window: the
// same values as the general reading, and the forms it does not take (a blank after the
// minus, a minus alone) left to it. Read twice, so that the second read has a kept format.
Script negative_integers_in_place() {
  // The fields filled with nines at three and two places come before the failure.
  const std::string line = "-999 -99  -1-99-9 - 9   -\n";
  std::vector<ScriptItem> items(7, to_read(ItemKind::integer, 4));
  return Script{{"(i4,i4,i4,i3,i2,i4,i4)"},
                line + line,
                {read(0, items, Branches{true, true, true, true}), read(0, items, Branches{true, true, true, true})}};
}

constexpr FixedScript kFixedScripts[] = {
    {"A_LiteralAloneRepeats", "('z') with one item writes zz", literal_alone_repeats},
    {"A_SkipAloneGoesOn", "(2x) with two items takes two bytes more per item, across the record", skip_alone_goes_on},
    {"A_ColonGroupRestarts", "(i2,(:)) with three items writes the third on a new record", colon_group_restarts},
    {"B_FFieldIntoEightBytes", "F8.2 on ' 2.5e+01' into an 8-byte real gives 25", f_field_into_eight_bytes},
    {"B_BadFFieldIntoEightBytes", "F8.2 on ' 2.5e+0x' is a bad value", bad_f_field_into_eight_bytes},
    {"C_WriteFormatEditedInPlace", "(i3,'a') edited to (i5,'b') writes '    2b'", write_format_edited_in_place},
    {"C_ReadFormatEditedInPlace", "(i2) edited to (i4) reads 1234", read_format_edited_in_place},
    {"D_ReadAfterWriteOnOneUnit",
     "(a4) after ('1') written over 'XYZ' reads 'Z': it starts after the written line feed",
     read_after_write_on_one_unit},
    {"D_WriteAfterReadsOnOneUnit", "('2') after a read goes where the read has come to: the last (a4) reads 'last'",
     write_after_reads_on_one_unit},
    {"E_SmallIntegersThroughAKeptFormat", "a 1- or 2-byte item is read at its size (under the sanitizers)",
     small_integers_through_a_kept_format},
    {"F_FormatAfterAFullWalkStore", "(i1) kept after (1023(i1)) filled the walk store writes 1, 2, 3 on three records",
     format_after_a_full_walk_store},
    {"G_NegativeIntegersInPlace",
     "-999, -99, -1 and -9 read on the window as the general reading reads them; '- 9' fails",
     negative_integers_in_place},
};

}  // namespace

std::span<const FixedScript> fixed_scripts() { return kFixedScripts; }

const FixedScript *find_fixed_script(std::string_view name) {
  for (const FixedScript &s : kFixedScripts)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace twin
