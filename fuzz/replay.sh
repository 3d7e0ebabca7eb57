#!/usr/bin/env bash
# Replays the regression corpus through trakcsv: every input must convert or end
# with its report (status 0 or 2) within the time limit, without a sanitizer report.
#   fuzz/replay.sh BINARY CORPUS_DIR
set -uo pipefail
binary=${1:?usage: fuzz/replay.sh BINARY CORPUS_DIR}
corpus=${2:?usage: fuzz/replay.sh BINARY CORPUS_DIR}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
passed=0
failed=0
for input in "$corpus"/*; do
  [ -f "$input" ] || continue
  timeout 10 "$binary" "$input" >/dev/null 2>"$errors"
  status=$?
  if { [ "$status" -eq 0 ] || [ "$status" -eq 2 ]; } && ! grep -q 'Sanitizer' "$errors"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $(basename "$input") (status $status)"
    head -20 "$errors"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
