#!/usr/bin/env bash
# Makes doc/atlantic-2005.svg, the map that README.md shows: trakcsv-tidy's own picture of
# the Atlantic's 2005 season, from the HURDAT2 file of the data folder beside the checkout.
#   doc/make_map.sh [TIDY_BINARY [ATLANTIC_HURDAT2_FILE]]
# Without a binary it builds one (the preset "program", in build/program). With
# rsvg-convert installed it also renders the map to build/atlantic-2005.png, for a look at
# it as a browser would show it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tidy=${1:-}
atlantic=${2:-$top/../shared/data/hurdat2-atl-1851-2025-reconstructed.txt}

if [ -z "$tidy" ]; then
  (cd "$top" && cmake --preset program >/dev/null && cmake --build --preset program --target trakcsv-tidy >/dev/null)
  tidy=$top/build/program/trakcsv-tidy
fi
[ -r "$atlantic" ] || { echo "make_map.sh: no Atlantic HURDAT2 file at $atlantic" >&2; exit 2; }

"$tidy" --svg --season 2005 --basin AL "$atlantic" >"$top/doc/atlantic-2005.svg"
echo "doc/atlantic-2005.svg: $(wc -c <"$top/doc/atlantic-2005.svg") bytes"
if command -v rsvg-convert >/dev/null; then
  mkdir -p "$top/build"
  rsvg-convert -o "$top/build/atlantic-2005.png" "$top/doc/atlantic-2005.svg"
  echo "build/atlantic-2005.png"
fi
