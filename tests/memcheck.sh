#!/usr/bin/env bash
# Runs trakcsv under valgrind's memcheck on every path of a run (conversion, fatal
# reports, usage, cannot-open, a full output device), and trakcsv-check on its paths: no
# invalid access, no leak.
#   tests/memcheck.sh BINARY [CHECKER]     (VALGRIND=path overrides the valgrind found on PATH)
set -uo pipefail
binary=${1:?usage: tests/memcheck.sh BINARY [CHECKER]}
checker=${2:-}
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
# the pattern (the path it took) and valgrind must find no error (its status 99).
check() {
  local name=$1 expected=$2 out=$3
  shift 3
  "$valgrind" --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$work/valgrind.log" "$binary" "$@" >"$out" 2>"$work/stderr" </dev/null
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
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
