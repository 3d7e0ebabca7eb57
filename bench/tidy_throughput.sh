#!/usr/bin/env bash
# Whole runs of trakcsv-tidy on the two HURDAT2 files and the card archive, beside trakcsv
# on the card archive (it reads no HURDAT2): per input, the instructions per fix on the
# file itself (callgrind, exact and repeatable: the whole run, start-up included, divided
# by the fixes of the table), and on the file repeated 100 times (make_big.sh of
# ../shared/perf) the median MB/s of a few runs with output to /dev/null and the peak
# resident memory; last, the ratio of the instructions of the two programs on the archive.
#
# usage: bench/tidy_throughput.sh [--build] [BUILD_DIR]
#   BUILD_DIR  holds trakcsv-tidy and trakcsv (default build/bench, else build/release)
#   --build    configure and build the bench preset first
# environment:
#   TRAKCSV_BENCH_RUNS    timed runs per program and input; the median is kept (default 5)
#   TRAKCSV_BENCH_COPIES  copies of each file in the timed input (default 100)
#   TMPDIR                where the timed input goes (up to 710 MB, one input at a time)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shared=$root/../shared
build=0
dir=""
for arg in "$@"; do
  case $arg in
    --build) build=1 ;;
    -h|--help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
for program in trakcsv-tidy trakcsv; do
  [[ -x $dir/$program ]] || { echo "tidy_throughput.sh: no $dir/$program: build it, or use --build" >&2; exit 1; }
done
pacific=$shared/data/hurdat2-nepac-1949-2024-031725.txt
atlantic=$shared/data/hurdat2-atl-1851-2025-reconstructed.txt
archive=$shared/data/hurdat-atl-1851-2010.txt
for needed in "$pacific" "$atlantic" "$archive" "$shared/perf/make_big.sh"; do
  [[ -r $needed ]] || { echo "tidy_throughput.sh: $needed is not there; the benchmark needs ../shared beside the project" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "tidy_throughput.sh: valgrind is needed: apt-get install valgrind" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "tidy_throughput.sh: /usr/bin/time (GNU time) is needed" >&2; exit 1; }

runs=${TRAKCSV_BENCH_RUNS:-5}
copies=${TRAKCSV_BENCH_COPIES:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-tidy-throughput.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The fixes of a file: the rows trakcsv-tidy writes after its header line.
fixes() {
  local rows
  rows=$("$dir/trakcsv-tidy" "$1" | wc -l)
  echo $((rows - 1))
}

# The instructions of one whole run, output to /dev/null.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# Runs a program on the input to /dev/null `runs` times: prints the median wall time in
# seconds and the largest peak resident memory in KB. A run that fails or says anything
# ends the benchmark: its figures would measure something else.
timed() {
  local program=$1 input=$2 start end status peak=0 rss r
  : >"$work/times"
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    set +e
    /usr/bin/time -f '%M' -o "$work/rss" "$program" "$input" >/dev/null 2>"$work/stderr"
    status=$?
    set -e
    end=$(date +%s%N)
    if ((status != 0)) || [[ -s $work/stderr ]]; then
      echo "tidy_throughput.sh: $(basename "$program") failed on $input (exit $status):" >&2
      cat "$work/stderr" >&2
      exit 1
    fi
    echo $((end - start)) >>"$work/times"
    rss=$(tail -n 1 "$work/rss")
    ((rss > peak)) && peak=$rss
  done
  printf '%s %s\n' "$(sort -n "$work/times" | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.4f", $1 / 1e9 }')" "$peak"
}

echo "programs: $dir/trakcsv-tidy and $dir/trakcsv"
echo "instructions: callgrind on each file once (x1), start-up included, per fix of the table"
echo "speed: each file x $copies (make_big.sh), median of $runs runs, output to /dev/null; MB = 10^6 bytes"
printf '%-13s %-18s %7s %15s %10s %9s %9s %8s %9s\n' program input fixes instructions per-fix "MB x$copies" seconds MB/s "peak KB"

# One line of the table; leaves the instruction count in `counted`. The fixes are
# trakcsv-tidy's rows, which for the card archive are trakcsv's rows without its separators.
measure() {
  local program=$1 label=$2 file=$3 rows count seconds peak bytes
  rows=$(fixes "$file")
  count=$(instructions "$dir/$program" "$file")
  counted=$count
  [[ -f $work/input.txt ]] || sh "$shared/perf/make_big.sh" "$copies" "$work/input.txt" "$file" 2>/dev/null
  bytes=$(stat -c %s "$work/input.txt")
  timed "$dir/$program" "$work/input.txt" >"$work/timed"  # not in a subshell: a failure ends the run
  read -r seconds peak <"$work/timed"
  awk -v p="$program" -v l="$label" -v r="$rows" -v c="$count" -v b="$bytes" -v s="$seconds" -v k="$peak" 'BEGIN {
    printf "%-13s %-18s %7d %15d %10.0f %9.1f %9.3f %8.1f %9d\n", p, l, r, c, c / r, b / 1e6, s, b / 1e6 / s, k }'
}

for input in pacific atlantic archive; do
  rm -f "$work/input.txt"
  case $input in
    pacific) measure trakcsv-tidy "Pacific HURDAT2" "$pacific" ;;
    atlantic) measure trakcsv-tidy "Atlantic HURDAT2" "$atlantic" ;;
    archive)
      measure trakcsv-tidy "card archive" "$archive"
      tidy_count=$counted
      measure trakcsv "card archive" "$archive"
      ;;
  esac
done
rm -f "$work/input.txt"
awk -v t="$tidy_count" -v k="$counted" 'BEGIN {
  printf "instructions on the card archive, trakcsv-tidy / trakcsv: %.2f\n", t / k }'
