#!/usr/bin/env bash
# Runs the recipes for trakcsv-tidy's outputs exactly as a page writes them
# (doc/loading-recipes.md, doc/storms-and-maps.md), in a scratch directory where
# trakcsv-tidy is the built binary.
#   sqlite, python-csv, duckdb: the block that makes atlantic.csv of hurdat2-atl.txt (the
#     Atlantic HURDAT2 file given), then the recipe, which must print the answers below;
#     the page must state the same answers in its block <!-- answer: tidy -->.
#   storms-sqlite, storms-duckdb: the block that makes atlantic-storms.csv, the storm
#     table, then the recipe: the seasons with the most energy, as <!-- answer: storms -->;
#     SQLite's then the storms with the highest peak wind, which sort as numbers only where
#     the table's types are declared, as <!-- answer: storms-peak -->.
#   geojson-python: the block that makes atlantic-2005.geojson, then the recipe: the
#     season's storms with the most energy, as <!-- answer: geojson -->.
#   duckdb-types: sample-tidy.csv made of the card file given (examples/sample.trk); the
#     page's DuckDB statements, with no options, must read its time as a TIMESTAMP and
#     each column with the type the page names.
# A block the page does not hold is taken from doc/loading-recipes.md beside it (DuckDB's
# run-sql.mjs).
# Exits 77 (a skip) with the reason when the recipe's tool or the data is missing. The
# DuckDB recipes run with the npm package @duckdb/node-api installed in the folder
# TRAKCSV_NODE_MODULES names (a node_modules folder).
#   tests/tidy_recipes_test.sh RECIPE TIDY_BINARY PAGE INPUT
set -uo pipefail
recipe=${1:?usage: tests/tidy_recipes_test.sh RECIPE TIDY_BINARY PAGE INPUT}
binary=${2:?}
page=${3:?}
input=${4:?}

# The answers do not depend on the locale; one that is named but not installed makes
# Python warn on the error stream, which is compared too.
export LC_ALL=C.UTF-8

skip() {
  echo "skipped: $1"
  exit 77
}

# Each recipe: the page's blocks it takes, each with the file name it is saved as, the
# command that runs it, and the page's blocks of its answers, one after the other.
answer=tidy
case $recipe in
  sqlite) tool=sqlite3 blocks=(tidy-table:table.sh tidy-sqlite:recipe.sh) run=(sh recipe.sh) ;;
  python-csv) tool=python3 blocks=(tidy-table:table.sh tidy-python-csv:recipe.py) run=(python3 recipe.py) ;;
  duckdb)
    tool=node blocks=(tidy-table:table.sh tidy-duckdb:atlantic.sql duckdb-node:run-sql.mjs)
    run=(node run-sql.mjs atlantic.sql) ;;
  duckdb-types)
    tool=node blocks=(tidy-duckdb-types:types.sql duckdb-node:run-sql.mjs) run=(node run-sql.mjs types.sql)
    answer= ;;
  storms-sqlite)
    tool=sqlite3 blocks=(storms-table:table.sh storms-sqlite:recipe.sh) run=(sh recipe.sh)
    answer="storms storms-peak" ;;
  storms-duckdb)
    tool=node blocks=(storms-table:table.sh storms-duckdb:storms.sql duckdb-node:run-sql.mjs)
    run=(node run-sql.mjs storms.sql) answer=storms ;;
  geojson-python)
    tool=python3 blocks=(geojson-table:table.sh geojson-python:recipe.py) run=(python3 recipe.py) answer=geojson ;;
  *) echo "unknown recipe $recipe"; exit 2 ;;
esac
command -v "$tool" >/dev/null || skip "$tool is not installed, so the $recipe recipe cannot run"
if [ "$tool" = node ]; then
  modules=${TRAKCSV_NODE_MODULES:-}
  if [ -z "$modules" ] || [ ! -d "$modules/@duckdb/node-api" ]; then
    skip "no @duckdb/node-api in ${modules:-TRAKCSV_NODE_MODULES}: npm install --prefix build/npm @duckdb/node-api@1.5.6-r.1"
  fi
fi
[ -f "$input" ] || skip "no real data: $input is absent"
input=$(cd "$(dirname "$input")" && pwd)/$(basename "$input")

# The answers: hurricane landfalls (record L, status HU) and the storms that made them;
# KATRINA's lowest pressure and the time of its first fix with it. Both agree with awk
# on the HURDAT2 file itself. For the types: DuckDB's type of each column of the sample's
# tidy table, whose radii are empty throughout.
case $recipe:$(basename "$input") in
  duckdb-types:sample.trk)
    expected="TIMESTAMP|36
id|VARCHAR
name|VARCHAR
season|BIGINT
time|TIMESTAMP
record|VARCHAR
status|VARCHAR
stage|VARCHAR
lat|DOUBLE
lon|DOUBLE
wind_kt|BIGINT
pressure_mb|BIGINT"
    for column in r34_ne r34_se r34_sw r34_nw r50_ne r50_se r50_sw r50_nw r64_ne r64_se r64_sw r64_nw rmw_nmi; do
      expected="$expected
$column|VARCHAR"
    done ;;
  duckdb-types:*) echo "duckdb-types takes examples/sample.trk"; exit 2 ;;
  storms-sqlite:hurdat2-atl-1851-2025-reconstructed.txt)
    expected='1933|20|258.5700
2005|31|250.1275
1893|12|231.1475
ALLEN|1980|165
MELISSA|2025|165
UNNAMED|1935|160' ;;
  storms-*:hurdat2-atl-1851-2025-reconstructed.txt)
    expected='1933|20|258.5700
2005|31|250.1275
1893|12|231.1475' ;;
  geojson-*:hurdat2-atl-1851-2025-reconstructed.txt)
    expected='WILMA|5|38.9175|LineString
EMILY|5|32.8700|LineString
RITA|5|25.1450|LineString' ;;
  *:hurdat2-atl-1851-2025-reconstructed.txt)
    expected='604|376
AL122005|902|2005-08-28 18:00:00' ;;
  *) echo "no expected answer for $input"; exit 2 ;;
esac

# The fenced block after the line <!-- KIND: NAME --> of the page, or of the loading
# recipes' page where the page has none.
block_of() {
  awk -v marker="<!-- $1: $2 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$3"
}
block() {
  local text
  text=$(block_of "$1" "$2" "$page")
  [ -n "$text" ] || text=$(block_of "$1" "$2" "$(dirname "$page")/loading-recipes.md")
  [ -z "$text" ] || printf '%s\n' "$text"
}

if [ -n "$answer" ]; then
  stated=
  for name in $answer; do
    stated=${stated:+$stated$'\n'}$(block answer "$name")
  done
  if [ "$stated" != "$expected" ]; then
    echo "FAILED: $page states the answers"
    printf '%s\n' "$stated"
    echo "where the test expects"
    printf '%s\n' "$expected"
    exit 1
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bin/trakcsv-tidy"
for part in "${blocks[@]}"; do
  block recipe "${part%%:*}" >"$work/${part#*:}"
  if [ ! -s "$work/${part#*:}" ]; then
    echo "FAILED: $page has no block <!-- recipe: ${part%%:*} -->"
    exit 1
  fi
done

cd "$work" || exit 1
if [ "$tool" = node ]; then
  ln -s "$modules" node_modules
  echo "DuckDB $(node --input-type=module -e 'import { version } from "@duckdb/node-api"; console.log(version());')"
fi
if [ "$recipe" = duckdb-types ]; then
  if ! "$work/bin/trakcsv-tidy" "$input" >sample-tidy.csv; then
    echo "FAILED: trakcsv-tidy could not make sample-tidy.csv of $input"
    exit 1
  fi
else
  ln -s "$input" hurdat2-atl.txt
  if ! PATH=$work/bin:$PATH bash -e -o pipefail table.sh; then
    echo "FAILED: the block that makes atlantic.csv"
    exit 1
  fi
fi
got=$("${run[@]}" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
  echo "FAILED: the $recipe recipe on $(basename "$input") (status $status) printed:"
  printf '%s\n' "$got"
  echo "expected:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "the $recipe recipe answers as expected on $(basename "$input")"
