// One run of trakcsv-tidy: the table's header line, then each file's fixes in order, each
// file read in its own layout on the track unit; the first line that cannot be read ends
// the run with one message in the checker's form.
#pragma once

struct tidy_run {
  const char *card_basin;  // the basin of card files: "AL", "EP" or "CP"
  long long rows;
};

// Writes the table's header line.
void begin_tidy_table();
// Reads one file ("-" for standard input) and writes its rows; false after its message.
bool tidy_file(tidy_run &run, const char *path);
