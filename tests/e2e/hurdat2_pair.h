// Two Pacific storms of HURDAT2 that the end-to-end tests of trakcsv-tidy and the checker
// both read: lines of 120 columns (a release before 2021) and of 125, one storm crossing 180
// degrees, a landfall record, an unknown wind.
#pragma once

#include <string>

namespace e2e {

inline const std::string kPacificPair =
    "EP011949,            UNNAMED,      2,\n"
    "19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n"
    "19490611, 0600,  , TS, 20.2N, 106.4W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999,\n"
    "CP021957,             IONE 2,      2,\n"
    "19570909, 1200, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,   50,   40,   50,   30,   25,   "
    "20,   25,   20\n"
    "19570909, 1800,  , HU, 19.7N, 179.0E, -99, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, "
    "-999, -999, -999\n";

}  // namespace e2e
