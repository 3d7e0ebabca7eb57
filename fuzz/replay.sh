#!/usr/bin/env bash
# Replays the regression corpus through trakcsv, trakcsv-check or trakcsv-tidy: every input
# must end with one of the program's statuses (trakcsv: converted or its report, 0 or 2;
# the checker: 0, 1 or 2) within the time limit, without a sanitizer report. OPTIONS go
# before each input (trakcsv-tidy's outputs: "--storms", "--geojson --points", "--svg").
#   fuzz/replay.sh BINARY CORPUS_DIR [STATUSES [OPTIONS]]      STATUSES: "0 2" by default
set -uo pipefail
binary=${1:?usage: fuzz/replay.sh BINARY CORPUS_DIR [STATUSES]}
corpus=${2:?usage: fuzz/replay.sh BINARY CORPUS_DIR [STATUSES]}
statuses=" ${3:-0 2} "
read -r -a options <<<"${4:-}"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
passed=0
failed=0
for input in "$corpus"/*; do
  [ -f "$input" ] || continue
  timeout 10 "$binary" "${options[@]}" "$input" >/dev/null 2>"$errors"
  status=$?
  if [[ $statuses == *" $status "* ]] && ! grep -q 'Sanitizer' "$errors"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $(basename "$input") (status $status)"
    head -20 "$errors"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
