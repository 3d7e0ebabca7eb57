// Kept formats in tests: forgetting them, and filling every place for one, so that a
// statement's format is parsed for it alone and walked node by node, the way to compare
// that walk with the recorded walk of a kept format.
#pragma once

#include <string>

#include "io/format_store.h"
#include "io/io.h"
#include "io/transfer.h"

// Takes every place for a kept format with texts of its own; the store is forgotten first.
inline void fill_kept_formats() {
  static std::string texts[KEPT_FORMATS];  // kept formats point into their texts
  free_fnodes();
  const st_parameter saved = ioparm;
  const unit_mode mode = g.mode;
  for (int i = 0; i < KEPT_FORMATS; ++i) {
    texts[i] = "(i" + std::to_string(i + 1) + ")";
    ioparm.format = texts[i].data();
    ioparm.format_len = static_cast<int>(texts[i].size());
    g.mode = WRITING;
    begin_statement_format();
  }
  ioparm = saved;
  g.mode = mode;
}
