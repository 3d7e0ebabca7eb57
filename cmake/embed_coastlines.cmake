# Writes data/coastlines.txt as a C++ source of trakcsv-tidy: its numbers in their order,
# as the array that coast_numbers() returns (src/tidy/map/coast_numbers.h says the layout).
#   cmake -DINPUT=data/coastlines.txt -DOUTPUT=coast_numbers.cpp -P embed_coastlines.cmake
# The header's lines that begin with # are left out; each line of numbers stays a line, and
# a #line directive makes the compiler name the data file's own line where one is wrong.
# The compiler checks the rest: every number within 16 bits, and the counts of points
# fitting the numbers (a static_assert).
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/data_file.cmake)
read_data_file(${INPUT})
set(numbers "${BODY}")
set(first_line ${FIRST_LINE})
if(numbers MATCHES "[^-0-9, \n]")
  message(FATAL_ERROR
    "${INPUT}: '${CMAKE_MATCH_0}' past the header, where only numbers, commas, blanks and line ends belong")
endif()
string(REPLACE " " "," numbers "${numbers}")
string(REPLACE "\n" ",\n" numbers "${numbers}")

file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT [[
// trakcsv-tidy's coastlines, written by cmake/embed_coastlines.cmake from
// @INPUT@; do not edit.
#include "tidy/map/coast_numbers.h"

namespace {

constexpr std::int16_t numbers[] = {
#line @first_line@ "@INPUT@"
@numbers@};
static_assert(whole_rings(numbers), "a ring's count of points that does not fit the numbers");

}  // namespace

std::span<const std::int16_t> coast_numbers() { return numbers; }
]])
