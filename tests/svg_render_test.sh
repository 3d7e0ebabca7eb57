#!/usr/bin/env bash
# trakcsv-tidy's map as a person sees it: the SVG rendered to PNG by librsvg's
# rsvg-convert, and the PNG's pixels read back (tests/svg_render_check.py).
#   Katrina 2005 alone: the SVG well-formed; where its landfall fix (29.3N 89.6W, 29 August
#   11:10) lands by the projection the SVG carries, a hurricane category's colour; land's
#   colour inland in Georgia, the sea's in the Gulf and the Atlantic; the coast line drawn
#   between the Gulf and Louisiana.
#   The 2005 season and the whole Atlantic file: well-formed, rendered, a track's colour at
#   Katrina's landfall (in the whole basin's thousands of thin lines, something drawn); the sizes and rendering times printed (only the size is held to a
#   bound: a whole basin under 8 MB).
# Exits 77 (a skip) when the Atlantic HURDAT2 file, rsvg-convert or python3 is missing.
#   tests/svg_render_test.sh TIDY_BINARY ATLANTIC_HURDAT2_FILE
set -uo pipefail
tidy=${1:?usage: tests/svg_render_test.sh TIDY_BINARY ATLANTIC_HURDAT2_FILE}
atlantic=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8

skip() {
  echo "skipped: $1"
  exit 77
}
[ -r "$atlantic" ] || skip "no $atlantic"
command -v rsvg-convert >/dev/null || skip "no rsvg-convert (Debian's librsvg2-bin)"
command -v python3 >/dev/null || skip "no python3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# NAME OPTIONS...: the map made, checked well-formed, rendered; its size and time printed.
map() {
  local name=$1
  shift
  if ! "$tidy" --svg "$@" "$atlantic" >"$work/$name.svg" 2>"$work/$name.err"; then
    echo "FAIL: trakcsv-tidy --svg $* exits non-zero: $(cat "$work/$name.err")"
    return 1
  fi
  [ -s "$work/$name.err" ] && { echo "FAIL: trakcsv-tidy --svg $* says: $(cat "$work/$name.err")"; return 1; }
  python3 "$here/svg_render_check.py" well-formed "$work/$name.svg" || { echo "FAIL: $name.svg is not well-formed"; return 1; }
  local start end
  start=$(date +%s.%N)
  rsvg-convert -o "$work/$name.png" "$work/$name.svg" || { echo "FAIL: rsvg-convert $name.svg"; return 1; }
  end=$(date +%s.%N)
  printf '%s: %d bytes of SVG, rendered by rsvg-convert in %.2f s\n' "$name" "$(wc -c <"$work/$name.svg")" \
    "$(echo "$end - $start" | bc 2>/dev/null || python3 -c "print($end - $start)")"
}

map katrina --storm AL122005 &&
  python3 "$here/svg_render_check.py" pixels "$work/katrina.svg" "$work/katrina.png" \
    landfall 29.3,-89.6 land 33.0,-84.0 sea 26.0,-93.0 sea 31.5,-74.0 coast 28.5,-93.5:31.0,-93.5 ||
  status=1

map season-2005 --season 2005 &&
  python3 "$here/svg_render_check.py" pixels "$work/season-2005.svg" "$work/season-2005.png" \
    track 29.3,-89.6 land 33.0,-84.0 ||
  status=1

if map atlantic; then
  size=$(wc -c <"$work/atlantic.svg")
  if [ "$size" -ge 8000000 ]; then
    echo "FAIL: the whole Atlantic's map is $size bytes, not under 8 MB"
    status=1
  fi
  python3 "$here/svg_render_check.py" pixels "$work/atlantic.svg" "$work/atlantic.png" drawn 29.3,-89.6 || status=1
else
  status=1
fi
exit $status
