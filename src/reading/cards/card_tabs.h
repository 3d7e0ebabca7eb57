// Tabs in a card's line, as both programs name them: an editor shows what follows a tab
// from the next tab stop, trakcsv reads it from the next column.
#pragma once

#include <cstddef>

// The first tab of a card's line before a column, worded into out: where it stands, and
// whether an editor shows the text after it where trakcsv reads it. line holds the line's
// length bytes, without its line end; first is the column of its first byte. Answers the
// tab's index in the line, or -1 where there is none.
int tab_before(const char *line, int length, long long first, long long column, char *out, std::size_t room);

// The tab named in the error of a card whose field failed: the first before the field,
// which may have moved it, or else the first of the line, unless it stands in the field,
// whose bytes are quoted. The field holds width bytes from column; on_line says whether it
// stands on the card's first line (a field after a line that ended early does not). Worded
// as by tab_before; answers false where none is named.
bool tab_of_failing_card(const char *line, int length, long long first, bool on_line, long long column, int width,
                         char *out, std::size_t room);
