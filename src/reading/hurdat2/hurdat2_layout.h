// The columns of the HURDAT2 layout, written once: a header line per storm and a data line
// per fix, both fixed-column with a comma and a blank after every field. The reads' format
// texts are made from these tables at compile time, as the cards' are.
#pragma once

#include "best/card_layout.h"

// The header line: "EP011949,            UNNAMED,      7,".
inline constexpr card_field hurdat2_header_fields[] = {
    {"basin", 1, 2, 'A', 0},  {"cyclone number", 3, 2, 'I', 0},        {"year", 5, 4, 'I', 0},
    {"name", 10, 19, 'A', 0}, {"number of data lines", 30, 7, 'I', 0},
};

// The data line: "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, ...". A position is
// read as whole degrees, the point and the tenths, integers where the record layer reads
// integers in place, and exact tenths. The radius of maximum wind (columns 122-125) is
// there from the 2021 releases on; a line of 120 columns ends with a comma before it. It
// is read as text with the blank before it, so that a line without it ends at its last
// field and gives blanks there.
inline constexpr card_field hurdat2_fix_fields[] = {
    {"year", 1, 4, 'I', 0},
    {"month", 5, 2, 'I', 0},
    {"day", 7, 2, 'I', 0},
    {"hour", 11, 2, 'I', 0},
    {"minute", 13, 2, 'I', 0},
    {"record identifier", 17, 1, 'A', 0},
    {"status", 20, 2, 'A', 0},
    {"latitude", 24, 2, 'I', 0},
    {"latitude's point", 26, 1, 'A', 0},
    {"latitude's tenths", 27, 1, 'I', 0},
    {"latitude hemisphere", 28, 1, 'A', 0},
    {"longitude", 31, 3, 'I', 0},
    {"longitude's point", 34, 1, 'A', 0},
    {"longitude's tenths", 35, 1, 'I', 0},
    {"longitude hemisphere", 36, 1, 'A', 0},
    {"wind", 39, 3, 'I', 0},
    {"pressure", 44, 4, 'I', 0},
    {"34-knot radius NE", 50, 4, 'I', 0},
    {"34-knot radius SE", 56, 4, 'I', 0},
    {"34-knot radius SW", 62, 4, 'I', 0},
    {"34-knot radius NW", 68, 4, 'I', 0},
    {"50-knot radius NE", 74, 4, 'I', 0},
    {"50-knot radius SE", 80, 4, 'I', 0},
    {"50-knot radius SW", 86, 4, 'I', 0},
    {"50-knot radius NW", 92, 4, 'I', 0},
    {"64-knot radius NE", 98, 4, 'I', 0},
    {"64-knot radius SE", 104, 4, 'I', 0},
    {"64-knot radius SW", 110, 4, 'I', 0},
    {"64-knot radius NW", 116, 4, 'I', 0},
    {"radius of maximum wind", 121, 5, 'A', 0},
};
inline constexpr int HURDAT2_RADII = 12;

// The columns of the commas that end the fields: a line whose commas stand elsewhere is
// read by its comma-separated fields (a file re-saved by a spreadsheet).
inline constexpr int hurdat2_header_commas[] = {9, 29, 37};
inline constexpr int hurdat2_fix_commas[] = {9,  15, 18, 22, 29, 37, 42,  48,  54,  60,
                                             66, 72, 78, 84, 90, 96, 102, 108, 114, 120};

inline constexpr card_format_text hurdat2_header_text{hurdat2_header_fields};
inline constexpr card_format_text hurdat2_fix_text{hurdat2_fix_fields};
// A line of 120 columns, which ends before the radius of maximum wind.
inline constexpr card_format_text hurdat2_fix_120_text{
    std::span(hurdat2_fix_fields).first(std::size(hurdat2_fix_fields) - 1)};
