#!/usr/bin/env bash
# Runs the recipes for loading trakcsv's table, exactly as doc/loading-recipes.md writes
# them: the block that makes hurdat.csv, then one loading recipe, in a scratch directory
# where hurdat-atl-1851-2010.txt is the given track file and trakcsv the built binary.
# The recipe's output must be the expected answer for that track file. Exits 77 (a
# skip) with the reason when the recipe's tool or the track file is missing.
#   tests/recipes_test.sh RECIPE BINARY PAGE TRACKFILE [names]
#   RECIPE: sqlite, python-csv or duckdb; TRACKFILE: examples/sample.trk or
#   the Atlantic archive. The DuckDB recipe runs with the npm package @duckdb/node-api
#   installed in the folder TRAKCSV_NODE_MODULES names (a node_modules folder).
#   names: the sample with two names that are not ASCII text, whose bytes trakcsv writes
#   as they are: JOSE MARIA with acute accents in UTF-8, cut by the 10-byte field inside
#   the I, and CESAR with an acute accent in Latin-1. After the recipe a probe of what it
#   loaded prints each storm's year, number, rows and name as hex of its bytes.
set -uo pipefail
recipe=${1:?usage: tests/recipes_test.sh RECIPE BINARY PAGE TRACKFILE}
binary=${2:?}
page=${3:?}
track=${4:?}
names=${5:-}

# The answers do not depend on the locale; one that is named but not installed makes R
# and Python warn on the error stream, which is compared too.
export LC_ALL=C.UTF-8

skip() {
  echo "skipped: $1"
  exit 77
}

# Each recipe: the page's blocks it takes, each with the file name it is saved as, the
# shell blocks that make its input after table.sh, the command that runs it, and its probe
# (appended to the file the recipe saves, or run after it).
case $recipe in
  sqlite)
    tool=sqlite3 blocks=(sqlite:recipe) prepare=() run=(sh recipe)
    probe='sqlite3 hurdat.db "SELECT SYear, Sn, count(*), hex(name) FROM fix GROUP BY SYear, Sn, name ORDER BY SYear, Sn"' ;;
  python-csv)
    tool=python3 blocks=(python-csv:recipe) prepare=() run=(python3 recipe) probe_file=recipe
    probe='
storms = {}
for fix in table:
    key = (fix["SYear"], fix["Sn"], fix["name"].encode("utf-8").hex().upper())
    storms[key] = storms.get(key, 0) + 1
for (year, number, name), rows in sorted(storms.items()):
    print(f"{year}|{number}|{rows}|{name}")' ;;
  duckdb)
    tool=node blocks=(duckdb-utf8:utf8.sh duckdb:fix.sql duckdb-node:run-sql.mjs) prepare=(utf8.sh)
    run=(node run-sql.mjs fix.sql) probe_file=fix.sql
    probe='SELECT SYear, Sn, count(*), hex(name) FROM fix GROUP BY SYear, Sn, name ORDER BY SYear, Sn;'
    modules=${TRAKCSV_NODE_MODULES:-}
    if [ -z "$modules" ] || [ ! -d "$modules/@duckdb/node-api" ]; then
      skip "no @duckdb/node-api in ${modules:-TRAKCSV_NODE_MODULES}: npm install --prefix build/npm @duckdb/node-api@1.5.6-r.1"
    fi ;;
  *) echo "unknown recipe $recipe"; exit 2 ;;
esac
command -v "$tool" >/dev/null || skip "$tool is not installed, so the $recipe recipe cannot run"
[ -f "$track" ] || skip "no real data: $track is absent"
if [ "$recipe" = duckdb ]; then
  command -v iconv >/dev/null || skip "iconv is not installed, so the duckdb recipe cannot run"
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
if [ -n "$names" ]; then
  [ "$names" = names ] && [ "$(basename "$track")" = sample.trk ] || {
    echo "names takes examples/sample.trk"
    exit 2
  }
  # The probe's lines: the first and third storms with their names as each tool has them:
  # SQLite keeps the bytes, Python puts U+FFFD (EFBFBD) for the cut letter and the Latin-1
  # byte, the DuckDB recipe's iconv drops both.
  case $recipe in
    sqlite) first=4A4F53C389204D4152C3 third=43C9534152 ;;
    python-csv) first=4A4F53C389204D4152EFBFBD third=43EFBFBD534152 ;;
    duckdb) first=4A4F53C389204D4152 third=43534152 ;;
  esac
  expected="$expected
1990|7|3|$first
1990|8|11|475553544156
1991|3|7|$third
1991|12|12|5A454C4441
1992|10|3|4348524953544F42414C"
fi

# The fenced block after the line <!-- recipe: NAME --> of the page.
block() {
  awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$page"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bin/trakcsv"
if [ -n "$names" ]; then
  # Columns 36 to 47 of the header cards at lines 1 and 9: the name field is 36 to 45.
  LC_ALL=C awk -v utf8="$(printf 'JOS\303\211 MAR\303\215A')" -v latin1="$(printf 'C\311SAR')" '
    NR == 1 { $0 = substr($0, 1, 35) utf8 }
    NR == 9 { $0 = substr($0, 1, 35) latin1 }
    { print }' "$track" >"$work/hurdat-atl-1851-2010.txt"
else
  ln -s "$(cd "$(dirname "$track")" && pwd)/$(basename "$track")" "$work/hurdat-atl-1851-2010.txt"
fi
for part in table:table.sh "${blocks[@]}"; do
  block "${part%%:*}" >"$work/${part#*:}"
  if [ ! -s "$work/${part#*:}" ]; then
    echo "FAILED: $page has no block <!-- recipe: ${part%%:*} -->"
    exit 1
  fi
done

cd "$work" || exit 1
if [ "$recipe" = duckdb ]; then
  ln -s "$modules" node_modules
  echo "DuckDB $(node --input-type=module -e 'import { version } from "@duckdb/node-api"; console.log(version());')"
fi
for script in table.sh "${prepare[@]}"; do
  if ! PATH=$work/bin:$PATH bash -e -o pipefail "$script"; then
    echo "FAILED: the block $script, which makes the recipe's input"
    exit 1
  fi
done
if [ -n "$names" ] && [ -n "${probe_file:-}" ]; then
  printf '%s\n' "$probe" >>"$probe_file"
fi
got=$("${run[@]}" 2>&1)
status=$?
if [ "$status" -eq 0 ] && [ -n "$names" ] && [ -z "${probe_file:-}" ]; then
  got="$got
$(sh -c "$probe" 2>&1)"
  status=$?
fi
if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
  echo "FAILED: the $recipe recipe on $(basename "$track")${names:+ with its names renamed} (status $status) printed:"
  printf '%s\n' "$got"
  echo "expected:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "the $recipe recipe answers as expected on $(basename "$track")${names:+ with its names renamed}"
