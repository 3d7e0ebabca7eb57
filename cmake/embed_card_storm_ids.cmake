# Writes data/card_storm_ids.txt as a C++ source of trakcsv-tidy: its lines in their order,
# as the table that card_storms() returns (src/tidy/card_storm_table.h says the record).
#   cmake -DINPUT=data/card_storm_ids.txt -DOUTPUT=card_storm_table.cpp -P embed_card_storm_ids.cmake
# The header's lines that begin with # are left out; each line of a storm becomes a record on
# a line of its own, and a #line directive makes the compiler name the data file's own line
# where one is wrong. The compiler checks the order the look-up relies on (a static_assert).
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/data_file.cmake)
read_data_file(${INPUT})
set(storms "${BODY}")
set(first_line ${FIRST_LINE})
# date, storm number, HURDAT2 id, name (capitals, digits, blanks and hyphens, or none)
set(digit "[0-9]")
set(storm_line "(${digit}+) +(${digit}+) ([A-Z][A-Z]${digit}${digit}${digit}${digit}${digit}${digit}) ?([-A-Z0-9 ]*)\n")
string(REGEX REPLACE "${storm_line}" "" rest "${storms}")
if(NOT rest STREQUAL "")
  string(REGEX MATCH "^[^\n]*" first_bad "${rest}")
  message(FATAL_ERROR "${INPUT}: '${first_bad}' past the header, where a storm's line belongs")
endif()
string(REGEX REPLACE "${storm_line}" "{\\1, \\2, \"\\3\", \"\\4\"},\n" storms "${storms}")

file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT [[
// The card storms that the Atlantic HURDAT2 file holds, written by
// cmake/embed_card_storm_ids.cmake from @INPUT@; do not edit.
#include "tidy/card_storm_table.h"

#include <iterator>

namespace {

constexpr card_storm_entry entries[] = {
#line @first_line@ "@INPUT@"
@storms@};
static_assert(in_look_up_order(entries), "storms out of the order of season and storm number");
static_assert(std::size(entries) < 65536, "more storms than a season's start can count");

constexpr std::int32_t first_season = entries[0].key / 100;
constexpr std::size_t seasons = static_cast<std::size_t>(entries[std::size(entries) - 1].key / 100 - first_season + 1);
constexpr auto starts = season_starts<seasons>(entries, first_season);

}  // namespace

card_storm_table card_storms() { return {entries, first_season, starts}; }
]])
