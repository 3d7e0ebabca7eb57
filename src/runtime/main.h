// Start and end of the record layer: the settings, the standard units, the argument
// vector and the end-of-run processing.
#pragma once

void set_args(int argc, char **argv);
void get_args(int *argc, char ***argv);

// Fixed settings, the floating-point environment and the units of the standard streams.
void init();
// Fills options with the fixed settings.
void init_options();
// End-of-run processing: flushes and closes every connected unit.
void cleanup();
