#!/usr/bin/env bash
# What trakcsv-check costs beside trakcsv on the same track file: the instructions each
# executes (callgrind, exact and repeatable), the median wall time of a few runs and the
# peak resident memory, on the Atlantic archive and on the archive repeated 100 times.
#
# usage: bench/check_cost.sh [BUILD_DIR]      (default build/release)
# environment:
#   TRAKCSV_TRACK_DATA  the track file (default ../shared/data/hurdat-atl-1851-2010.txt)
#   TRAKCSV_BENCH_RUNS  timed runs per program and input; the median is kept (default 5)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
data=${TRAKCSV_TRACK_DATA:-$root/../shared/data/hurdat-atl-1851-2010.txt}
runs=${TRAKCSV_BENCH_RUNS:-5}
for program in trakcsv trakcsv-check; do
  [[ -x $build/$program ]] || { echo "check_cost.sh: no $build/$program: build it first" >&2; exit 1; }
done
[[ -f $data ]] || { echo "check_cost.sh: no track file at $data" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "check_cost.sh: valgrind is needed" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "check_cost.sh: /usr/bin/time (GNU time) is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-check-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The paths are short: trakcsv uses only the first 60 bytes of its argument.
cp "$data" "$work/one.trk"
for _ in $(seq 100); do cat "$data"; done >"$work/hundred.trk"

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.log" || true
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/cg.log"
}

# The median wall time in seconds and the largest peak resident memory in KB of the runs.
timed() {
  local times=() peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r seconds kb < <(tail -n 1 "$work/time")  # after a line on a non-zero status
    times+=("$seconds")
    ((kb > peak)) && peak=$kb
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$peak"
}

cd "$work"
printf '%-14s %-12s %16s %10s %12s\n' program input instructions seconds "peak KB"
for input in one.trk hundred.trk; do
  for program in trakcsv trakcsv-check; do
    count=-
    [[ $input == one.trk ]] && count=$(instructions "$build/$program" "$input")
    read -r seconds peak < <(timed "$build/$program" "$input")
    printf '%-14s %-12s %16s %10s %12s\n' "$program" "$input" "$count" "$seconds" "$peak"
  done
done
