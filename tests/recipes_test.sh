#!/usr/bin/env bash
# Runs the README's recipes for loading the table, exactly as the README writes them:
# the block that makes hurdat.csv, then one loading recipe, in a scratch directory
# where hurdat-atl-1851-2010.txt is the given track file and trakcsv the built binary.
# The recipe's output must be the expected answer for that track file. Exits 77 (a
# skip) with the reason when the recipe's tool or the track file is missing.
#   tests/recipes_test.sh RECIPE BINARY README TRACKFILE
#   RECIPE: sqlite, python-csv or duckdb; TRACKFILE: examples/sample.trk or
#   the Atlantic archive. The DuckDB recipe runs with the npm package @duckdb/node-api
#   installed in the folder TRAKCSV_NODE_MODULES names (a node_modules folder).
set -uo pipefail
recipe=${1:?usage: tests/recipes_test.sh RECIPE BINARY README TRACKFILE}
binary=${2:?}
readme=${3:?}
track=${4:?}

# The answers do not depend on the locale; one that is named but not installed makes R
# and Python warn on the error stream, which is compared too.
export LC_ALL=C.UTF-8

skip() {
  echo "skipped: $1"
  exit 77
}

# Each recipe: the README's blocks it takes, each with the file name it is saved as, and
# the command that runs it.
case $recipe in
  sqlite) tool=sqlite3 blocks=(sqlite:recipe) run=(sh recipe) ;;
  python-csv) tool=python3 blocks=(python-csv:recipe) run=(python3 recipe) ;;
  duckdb)
    tool=node blocks=(duckdb:fix.sql duckdb-node:fix.mjs) run=(node fix.mjs)
    modules=${TRAKCSV_NODE_MODULES:-}
    if [ -z "$modules" ] || [ ! -d "$modules/@duckdb/node-api" ]; then
      skip "no @duckdb/node-api in ${modules:-TRAKCSV_NODE_MODULES}: npm install --prefix build/npm @duckdb/node-api@1.5.6-r.1"
    fi ;;
  *) echo "unknown recipe $recipe"; exit 2 ;;
esac
command -v "$tool" >/dev/null || skip "$tool is not installed, so the $recipe recipe cannot run"
[ -f "$track" ] || skip "no real data: $track is absent"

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
for part in table:table.sh "${blocks[@]}"; do
  block "${part%%:*}" >"$work/${part#*:}"
  if [ ! -s "$work/${part#*:}" ]; then
    echo "FAILED: the README has no block <!-- recipe: ${part%%:*} -->"
    exit 1
  fi
done

cd "$work" || exit 1
if [ "$recipe" = duckdb ]; then
  ln -s "$modules" node_modules
  echo "DuckDB $(node --input-type=module -e 'import { version } from "@duckdb/node-api"; console.log(version());')"
fi
if ! PATH=$work/bin:$PATH bash -e -o pipefail table.sh; then
  echo "FAILED: the block that makes hurdat.csv"
  exit 1
fi
got=$("${run[@]}" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
  echo "FAILED: the $recipe recipe on $(basename "$track") (status $status) printed:"
  printf '%s\n' "$got"
  echo "expected:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "the $recipe recipe answers as expected on $(basename "$track")"
