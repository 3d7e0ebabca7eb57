#!/usr/bin/env bash
# Runs trakcsv under valgrind's memcheck on every path of a run (conversion, fatal
# reports, usage, cannot-open, a full output device), and trakcsv-check and trakcsv-tidy
# on theirs (each of trakcsv-tidy's outputs on cards and HURDAT2, a storm cut short, the
# map's second pass after a failure, standard input read twice from a copy): no invalid
# access, no leak.
#   tests/memcheck.sh BINARY [CHECKER [TIDY]]   (VALGRIND=path overrides the valgrind found on PATH)
set -uo pipefail
binary=${1:?usage: tests/memcheck.sh BINARY [CHECKER [TIDY]]}
checker=${2:-}
tidy=${3:-}
valgrind=${VALGRIND:-valgrind}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v "$valgrind" >/dev/null; then
  echo "valgrind not found"
  exit 1
fi

passed=0
failed=0

# check NAME STATUS_PATTERN STDOUT ARG...: the run must end with a status matching
# the pattern (the path it took) and valgrind must find no error (its status 99). Standard
# input is /dev/null, or the file that input names.
check() {
  local name=$1 expected=$2 out=$3
  shift 3
  "$valgrind" --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$work/valgrind.log" "$binary" "$@" >"$out" 2>"$work/stderr" <"${input:-/dev/null}"
  local status=$?
  # shellcheck disable=SC2254 # the pattern is meant to match
  case $status in
    99) ;;
    $expected)
      passed=$((passed + 1))
      return
      ;;
  esac
  failed=$((failed + 1))
  echo "FAILED: $name (status $status, expected $expected)"
  grep -E '^==[0-9]+== ' "$work/valgrind.log" | grep -vE '^==[0-9]+== (Copyright|Using|Command|Memcheck|$)' | head -40
  head -5 "$work/stderr"
}

# The worked example: a name cut short, a longitude over 100, a fix at 0/0.
printf '%s\n' \
  '00001 08/14/1990    1  7           EXAMPLE' \
  '00002 08/14*123 456  35 1005*128 470  45    0S1351002  50  998*000   0   0    0' \
  '00003 ZZ' >"$work/example.trk"
: >"$work/empty.trk"
head -n 2 "$work/example.trk" >"$work/truncated.trk"                      # End of file at the trailer read
sed 's#08/14\*123#08/1A*123#' "$work/example.trk" >"$work/bad-value.trk"  # a letter in the day field

check sample 0 /dev/null "$root/examples/sample.trk"
check worked-example 0 /dev/null "$work/example.trk"
for input in "$root"/fuzz/corpus/*; do
  [ -f "$input" ] && check "corpus/$(basename "$input")" '[02]' /dev/null "$input"
done
check empty-file 0 /dev/null "$work/empty.trk"
check truncated-file 2 /dev/null "$work/truncated.trk"
check bad-value 2 /dev/null "$work/bad-value.trk"
check usage 0 /dev/null
check cannot-open 0 /dev/null "$work/missing.trk"
check full-output-device 2 /dev/full "$work/example.trk"
check full-output-device-after-report 2 /dev/full "$work/truncated.trk"

if [ -n "$checker" ]; then
  binary=$checker
  check checker-sample 1 /dev/null "$root/examples/sample.trk"
  check checker-notes 1 /dev/null --notes "$work/example.trk"
  check checker-bad-value 2 /dev/null "$work/bad-value.trk"
  check checker-truncated-file 2 /dev/null "$work/truncated.trk"
  check checker-empty-file 1 /dev/null "$work/empty.trk"
  check checker-cannot-open 2 /dev/null "$work/missing.trk"
  check checker-usage 2 /dev/null
  check checker-full-output-device 2 /dev/full "$root/examples/sample.trk"
  input="$root/examples/sample.trk" check checker-standard-input 1 /dev/null -
fi

if [ -n "$tidy" ]; then
  binary=$tidy
  # Two HURDAT2 storms, the second across 180 degrees with every radius at its first fix;
  # and a copy whose last wind is not a number, so that it stops with that storm's fixes held.
  printf '%s\n' \
    'EP011949,            UNNAMED,      2,' \
    '19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,' \
    '19490611, 0600,  , TS, 20.2N, 106.4W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,' \
    'CP021957,             IONE 2,      2,' \
    '19570909, 1200, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,   50,   40,   50,   30,   25,   20,   25,   20' \
    '19570909, 1800,  , HU, 19.7N, 179.0E,  7x, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999' \
    >"$work/stops.txt"
  sed '$s/  7x,/ -99,/' "$work/stops.txt" >"$work/hurdat2.txt"
  check tidy-fixes 0 /dev/null "$root/examples/sample.trk" "$work/hurdat2.txt"
  check tidy-storms 0 /dev/null --storms "$root/examples/sample.trk" "$work/hurdat2.txt"
  check tidy-geojson-points 0 /dev/null --geojson --points "$root/examples/sample.trk" "$work/hurdat2.txt"
  check tidy-svg 0 /dev/null --svg "$root/examples/sample.trk" "$work/hurdat2.txt"
  check tidy-geojson-stops 2 /dev/null --geojson "$work/stops.txt"
  check tidy-svg-stops 2 /dev/null --svg "$work/hurdat2.txt" "$work/stops.txt"
  input="$work/hurdat2.txt" check tidy-svg-standard-input 0 /dev/null --svg "$root/examples/sample.trk" -
  check tidy-storm-not-there 2 /dev/null --storms --storm AL011991 "$work/hurdat2.txt"
  check tidy-full-output-device 2 /dev/full --geojson --points "$root/examples/sample.trk"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
