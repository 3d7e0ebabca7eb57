// Whether the fast roads are built: kept formats and their recorded walk, the stream's
// window, and the exact shortcuts of conversion and editing. A build without them (the
// slow twin) parses every format per statement and walks it node by node through the
// general routines; the two builds must give the same bytes, which tests compare.
#pragma once

#ifndef TRAKCSV_FAST_ROADS
#define TRAKCSV_FAST_ROADS 1
#endif

inline constexpr bool fast_roads = TRAKCSV_FAST_ROADS != 0;
