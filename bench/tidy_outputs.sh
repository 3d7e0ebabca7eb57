#!/usr/bin/env bash
# trakcsv-tidy's outputs on the Atlantic HURDAT2 file, beside its fixes table: for the
# fixes table, --storms, --geojson, --geojson --points and --svg, the instructions of a
# whole run per fix of the file (callgrind, start-up included) and their ratio to the
# fixes table's, the bytes written, the peak resident memory on the file and on the file
# repeated 100 times (copies joined as they are: the ids repeat, which trakcsv-tidy takes
# as it finds them), which must not grow with the file, and the median MB/s of a few runs
# on the repeated file, output to /dev/null. --svg reads each file twice, to fit the map
# before drawing it: its MB/s counts the input's bytes once.
#
# usage: bench/tidy_outputs.sh [--build] [BUILD_DIR]
#   BUILD_DIR  holds trakcsv-tidy (default build/bench, else build/release)
#   --build    configure and build the bench preset first
# environment:
#   TRAKCSV_BENCH_RUNS    timed runs per output on the repeated file; the median is kept (default 3)
#   TRAKCSV_BENCH_COPIES  copies of the file in the repeated input (default 100)
#   TMPDIR                where the repeated input goes (about 530 MB)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shared=$root/../shared
build=0
dir=""
for arg in "$@"; do
  case $arg in
    --build) build=1 ;;
    -h|--help) sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) dir=$arg ;;
  esac
done

if [[ $build == 1 ]]; then
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
fi
if [[ -z $dir ]]; then
  dir=$root/build/bench
  [[ -x $dir/trakcsv-tidy ]] || dir=$root/build/release
fi
tidy=$dir/trakcsv-tidy
[[ -x $tidy ]] || { echo "tidy_outputs.sh: no $tidy: build it, or use --build" >&2; exit 1; }
atlantic=$shared/data/hurdat2-atl-1851-2025-reconstructed.txt
[[ -r $atlantic ]] || { echo "tidy_outputs.sh: $atlantic is not there; the benchmark needs ../shared beside the project" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "tidy_outputs.sh: valgrind is needed: apt-get install valgrind" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "tidy_outputs.sh: /usr/bin/time (GNU time) is needed" >&2; exit 1; }

runs=${TRAKCSV_BENCH_RUNS:-3}
copies=${TRAKCSV_BENCH_COPIES:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-tidy-outputs.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The outputs, by their options; the fixes table has none.
outputs=("" "--storms" "--geojson" "--geojson --points" "--svg")

# The instructions of one whole run, output to /dev/null.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# One run with output to /dev/null: its wall time in nanoseconds and its peak resident
# memory in KB. A run that fails or says anything ends the benchmark: its figures would
# measure something else.
run_once() {
  local input=$1 option=$2 start end status
  start=$(date +%s%N)
  set +e
  # shellcheck disable=SC2086 # the option is one or two words
  /usr/bin/time -f '%M' -o "$work/rss" "$tidy" $option "$input" >/dev/null 2>"$work/stderr"
  status=$?
  set -e
  end=$(date +%s%N)
  if ((status != 0)) || [[ -s $work/stderr ]]; then
    echo "tidy_outputs.sh: trakcsv-tidy $option failed on $input (exit $status):" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  echo "$((end - start)) $(tail -n 1 "$work/rss")"
}

# `runs` runs on the repeated input: the median seconds and the largest peak KB.
timed() {
  local option=$1 r nanoseconds rss peak=0
  : >"$work/times"
  for ((r = 0; r < runs; r++)); do
    run_once "$work/input.txt" "$option" >"$work/once"  # not in a subshell: a failure ends the run
    read -r nanoseconds rss <"$work/once"
    echo "$nanoseconds" >>"$work/times"
    ((rss > peak)) && peak=$rss
  done
  printf '%s %s\n' "$(sort -n "$work/times" | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.4f", $1 / 1e9 }')" "$peak"
}

fixes=$(($("$tidy" "$atlantic" | wc -l) - 1))
sh "$shared/perf/make_big.sh" "$copies" "$work/input.txt" "$atlantic" 2>/dev/null
bytes=$(stat -c %s "$work/input.txt")

echo "program: $tidy"
echo "input: $atlantic, $fixes fixes; x$copies: $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB (MB = 10^6 bytes)"
echo "instructions: callgrind on the file once, start-up included, per fix; ratio to the fixes table's"
echo "peak KB: on the file once (x1) and x$copies; seconds and MB/s: x$copies, median of $runs runs, output to /dev/null"
printf '%-18s %14s %8s %7s %12s %9s %9s %8s %8s\n' output instructions per-fix ratio "bytes out" "peak x1" \
  "peak x$copies" seconds MB/s
for option in "${outputs[@]}"; do
  # shellcheck disable=SC2086 # the option is one or two words
  count=$(instructions "$tidy" $option "$atlantic")
  [[ -n $option ]] || table=$count
  # shellcheck disable=SC2086
  written=$("$tidy" $option "$atlantic" | wc -c)
  run_once "$atlantic" "$option" >"$work/once"
  read -r _ small <"$work/once"
  timed "$option" >"$work/timed"
  read -r seconds large <"$work/timed"
  awk -v o="${option:-(fixes table)}" -v c="$count" -v f="$fixes" -v t="$table" -v w="$written" -v s1="$small" \
    -v s100="$large" -v s="$seconds" -v b="$bytes" 'BEGIN {
    printf "%-18s %14d %8.0f %7.2f %12d %9d %9d %8.3f %8.1f\n", o, c, c / f, c / t, w, s1, s100, s, b / 1e6 / s }'
done
