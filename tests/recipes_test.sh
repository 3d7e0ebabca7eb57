#!/usr/bin/env bash
# Runs the README's recipes for loading the table, exactly as the README writes them:
# the block that makes hurdat.csv, then one loading recipe, in a scratch directory
# where hurdat-atl-1851-2010.txt is the given track file and trakcsv the built binary.
# The recipe's output must be the expected answer for that track file. Exits 77 (a
# skip) with the reason when the recipe's tool or the track file is missing.
#   tests/recipes_test.sh RECIPE BINARY README TRACKFILE
#   RECIPE: sqlite or python-csv; TRACKFILE: examples/sample.trk or the Atlantic archive
set -uo pipefail
recipe=${1:?usage: tests/recipes_test.sh RECIPE BINARY README TRACKFILE}
binary=${2:?}
readme=${3:?}
track=${4:?}

case $recipe in
  sqlite) tool=sqlite3 run=(sh) ;;
  python-csv) tool=python3 run=(python3) ;;
  *) echo "unknown recipe $recipe"; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null; then
  echo "skipped: $tool is not installed, so the $recipe recipe cannot run"
  exit 77
fi
if [ ! -f "$track" ]; then
  echo "skipped: no real data: $track is absent"
  exit 77
fi

# The answers: the number of September fixes, then for each season with a storm named
# GUSTAV its year, fixes, highest wind and lowest pressure.
case $(basename "$track") in
  sample.trk) expected='3
1990|11|100|970' ;;
  hurdat-atl-1851-2010.txt) expected='16295
1984|11|45|1006
1990|41|105|956
1996|29|40|1005
2002|27|85|960
2008|47|125|943' ;;
  *) echo "no expected answer for $track"; exit 2 ;;
esac

# The fenced block after the line <!-- recipe: NAME --> of the README.
block() {
  awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bin/trakcsv"
ln -s "$(cd "$(dirname "$track")" && pwd)/$(basename "$track")" "$work/hurdat-atl-1851-2010.txt"
block table >"$work/table.sh"
block "$recipe" >"$work/recipe"
for part in table.sh recipe; do
  if [ ! -s "$work/$part" ]; then
    echo "FAILED: the README has no block for $part"
    exit 1
  fi
done

cd "$work" || exit 1
if ! PATH=$work/bin:$PATH bash -e -o pipefail table.sh; then
  echo "FAILED: the block that makes hurdat.csv"
  exit 1
fi
got=$("${run[@]}" recipe 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
  echo "FAILED: the $recipe recipe on $(basename "$track") (status $status) printed:"
  printf '%s\n' "$got"
  echo "expected:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "the $recipe recipe answers as expected on $(basename "$track")"
