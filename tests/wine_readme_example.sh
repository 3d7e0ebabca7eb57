#!/usr/bin/env bash
# Does what README.txt of the Windows ZIP tells a Windows user, under Wine: unpacks the
# ZIP into the folder that its Expand-Archive line names, then runs the first cmd example
# in a folder that holds hurdat.txt (a copy of examples/sample.trk); the table must be the
# sample's with CR LF line ends, and ERRORLEVEL 0. Then the batch file that README.txt
# gives to stop on the checker's errors and pass its warnings runs on the ZIP's sample.trk,
# which converts, and on a copy with an error, which stops it before the table. Then
# trakcsv-tidy's examples run on a small HURDAT2 file and the sample. Then the Python
# recipe that README.txt gives for Python on Windows reads the table as it is. The
# examples are taken from the pages README.txt is made of (doc/windows.md,
# doc/windows-readme.md and doc/loading-recipes.md) and must stand in README.txt as they are.
#   tests/wine_readme_example.sh ZIP
# Exit status 77 means skipped, with the reason printed.
set -uo pipefail
zip=${1:?usage: tests/wine_readme_example.sh ZIP}
source=$(cd "$(dirname "$0")/.." && pwd)

wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
  echo "SKIPPED: the README's cmd example needs Wine: apt-get install wine64"
  exit 77
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver64

fail() {
  echo "FAILED: $*"
  exit 1
}

state=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-readme-XXXXXX")
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
cleanup() {
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1

# The README.txt of the ZIP, with LF line ends for the shell.
mkdir "$state/zip"
(cd "$state/zip" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
readme_txt=$(tr -d '\r' <"$state/zip/README.txt")

# The first fenced block of the page PAGE that starts with the line FENCE; it must stand
# in README.txt as a block indented by four blanks.
block() {
  awk -v fence="$2" '
    $0 == fence && !inside { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }' "$source/$1"
}
shown_as_is() {
  local indented
  indented=$(sed 's/^./    &/' <<<"$1")
  [[ "$readme_txt" == *"$indented"* ]]
}

# The folder the README says to unpack into: C:\tools\trakcsv, say, in the prefix's drive C.
destination=$(grep -o -m 1 'Expand-Archive trakcsv-[^ ]*-win64\.zip C:\\[^ ]*[^ .]' <<<"$readme_txt" | sed 's/.* //')
[ -n "$destination" ] || fail "README.txt names no folder to unpack the ZIP into"
folder=$WINEPREFIX/drive_c/$(sed 's/^C:\\//; s/\\/\//g' <<<"$destination")
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip") || fail "cannot unpack $zip into $destination"
echo "unpacked into $destination: $(ls "$folder" | tr '\n' ' ')"

example=$(block doc/windows.md '```bat')
[ -n "$example" ] || fail "doc/windows.md has no cmd example"
shown_as_is "$example" || fail "README.txt does not show the cmd example as doc/windows.md has it"
echo "the cmd example:"
printf '%s\n' "$example"

# The folder of the track file, C:\data; the example as a batch file, which prints only
# what its commands print.
data=$WINEPREFIX/drive_c/data
mkdir -p "$data"
cp "$source/examples/sample.trk" "$data/hurdat.txt"
{
  printf '@echo off\r\n'
  sed 's/$/\r/' <<<"$example"
} >"$data/example.bat"
printed=$(cd "$data" && "$wine" cmd /c example.bat 2>&1 | tr -d '\r')
[ "$printed" = 0 ] || fail "the example printed \"$printed\", not the ERRORLEVEL 0"
sed 's/$/\r/' "$source/examples/sample.csv" | cmp - "$data/hurdat.csv" ||
  fail "hurdat.csv is not the sample's table with CR LF line ends"
echo "the cmd example wrote the sample's table with CR LF and printed ERRORLEVEL 0"

# The checker's gate: the sample's warnings pass it, an error (a wind of 1O0) stops the
# batch file with status 1 before the table is written.
gate=$(awk '$0 == "<!-- example: gate -->" { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$source/doc/windows-readme.md")
[ -n "$gate" ] || fail "doc/windows-readme.md has no batch file for the checker's gate"
shown_as_is "$gate" || fail "README.txt does not show the checker's gate as doc/windows-readme.md has it"
{
  printf '@echo off\r\n'
  sed 's/$/\r/' <<<"$gate"
} >"$data/gate.bat"
[ -f "$folder/sample.trk" ] || fail "the ZIP has no sample.trk"
cp "$folder/sample.trk" "$data/hurdat.txt"
rm -f "$data/hurdat.csv"
(cd "$data" && "$wine" cmd /c gate.bat >/dev/null 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the checker's gate stopped on sample.trk (status $status)"
sed 's/$/\r/' "$source/examples/sample.csv" | cmp - "$data/hurdat.csv" ||
  fail "the checker's gate did not write the sample's table"
sed '7s/^\(.\{37\}\)100/\11O0/' "$folder/sample.trk" >"$data/hurdat.txt"
rm -f "$data/hurdat.csv"
(cd "$data" && "$wine" cmd /c gate.bat >/dev/null 2>&1)
status=$?
[ "$status" -eq 1 ] && [ ! -e "$data/hurdat.csv" ] ||
  fail "the checker's gate did not stop at an error before the table (status $status)"
echo "the checker's gate converts sample.trk and stops at an error"
# trakcsv-tidy's examples, each line of them in turn, on a HURDAT2 file of one made-up storm
# of 2005 with Katrina's id and on the sample's cards: each must end with ERRORLEVEL 0 and
# write what it says, with CR LF line ends.
tidy=$(awk '$0 == "<!-- example: tidy -->" { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$source/doc/windows-readme.md")
[ -n "$tidy" ] || fail "doc/windows-readme.md has no example of trakcsv-tidy"
shown_as_is "$tidy" || fail "README.txt does not show trakcsv-tidy's example as doc/windows-readme.md has it"
{
  printf '@echo off\r\n'
  sed 's/$/\r\nif errorlevel 1 exit \/b 1\r/' <<<"$tidy"
} >"$data/tidy.bat"
printf '%s\r\n' 'AL122005,            KATRINA,      2,' \
  '20050825, 1800,  , HU, 26.2N,  79.6W,  70,  984,   30,   20,   20,   30,    0,    0,    0,    0,    0,    0,    0,    0,   15' \
  '20050829, 1110, L, HU, 29.3N,  89.6W, 110,  920,  200,  200,  130,  120,  120,  120,   80,   70,   75,   75,   40,   35,   20' \
  >"$data/hurdat2.txt"
cp "$folder/sample.trk" "$data/hurdat.txt"
(cd "$data" && "$wine" cmd /c tidy.bat >/dev/null 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "trakcsv-tidy's example failed (status $status)"
for written in fixes.csv:39 storms.csv:2 season.geojson:3 katrina.svg:; do
  file=$data/${written%:*} lines=${written#*:}
  [ -s "$file" ] || fail "trakcsv-tidy's example wrote no ${written%:*}"
  if grep -q -v $'\r$' "$file"; then fail "${written%:*} has lines without CR LF"; fi
  [ -z "$lines" ] || [ "$(wc -l <"$file")" -eq "$lines" ] || fail "${written%:*} has not $lines lines"
done
grep -q 'KATRINA 2005 (AL122005)' "$data/katrina.svg" || fail "katrina.svg is not Katrina's map"
echo "trakcsv-tidy's examples wrote the fixes, the storm table, the GeoJSON and the map"
# The table of the cmd example again, for the Python recipe.
cp "$folder/sample.trk" "$data/hurdat.txt"
(cd "$data" && "$wine" cmd /c example.bat >/dev/null 2>&1) || fail "the cmd example failed on sample.trk"

# Python on Windows reads the same bytes: the recipe runs here on the table just written.
python=$(command -v python3 || true)
if [ -z "$python" ]; then
  echo "the Python recipe is not run: no python3"
  exit 0
fi
recipe=$(awk '$0 == "<!-- recipe: python-csv -->" { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$source/doc/loading-recipes.md")
[ -n "$recipe" ] || fail "doc/loading-recipes.md has no Python recipe"
shown_as_is "$recipe" || fail "README.txt does not show the Python recipe as doc/loading-recipes.md has it"
printf '%s\n' "$recipe" >"$data/fixes.py"
answer=$(cd "$data" && "$python" fixes.py 2>&1)
[ "$answer" = $'3\n1990|11|100|970' ] || fail "the Python recipe on the table of the cmd example printed: $answer"
echo "the Python recipe reads the table of the cmd example"
