// Data transfer statements: the begin, item and end operations of READ and WRITE.
#pragma once

#include "io/io.h"

// The unit of the statement in progress.
extern unit_record *current_unit;

void st_read();
void st_read_done();
void st_write();
void st_write_done();

void transfer_integer(void *p, int kind);
void transfer_real(void *p, int kind);
void transfer_character(void *p, int length);

// The routines that take a statement's items, one for each type of item the transfer
// operations pass: chosen at the statement's start by its kind, and by the road its
// format's walk takes.
struct item_routines {
  void (*integer)(void *item, int kind);
  void (*real)(void *item, int kind);
  void (*character)(void *item, int length);
};

void data_transfer_init(int read_flag);
void finalize_transfer();
// Ends the current record; with done 0 the next one opens at once.
void next_record(int done);
