#!/usr/bin/env bash
# Whole-process throughput and peak memory of trakcsv: converts a ~1 MB and a ~100 MB
# track file to /dev/null and prints size, wall time, MB/s and peak resident memory.
#
# usage: bench/throughput.sh [--build] [BINARY]
#   BINARY   the trakcsv executable (default build/bench/trakcsv, else build/release/trakcsv)
#   --build  configure and build the bench preset first
# environment:
#   TRAKCSV_TRACK_DATA  track file to repeat (default ../shared/data/hurdat-atl-1851-2010.txt
#                       beside the project; synthetic storms when it is absent)
#   TRAKCSV_BENCH_MB    size of the large input in MB (default 100)
#   TRAKCSV_BENCH_RUNS  runs per input; the fastest wall time is kept (default 3)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=0
binary=""
for arg in "$@"; do
  case $arg in
    --build) build=1 ;;
    -h|--help) sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) binary=$arg ;;
  esac
done

if [[ $build == 1 ]]; then
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
fi
if [[ -z $binary ]]; then
  binary=$root/build/bench/trakcsv
  [[ -x $binary ]] || binary=$root/build/release/trakcsv
fi
if [[ ! -x $binary ]]; then
  echo "throughput.sh: no trakcsv executable at $binary (build it, pass its path, or use --build)" >&2
  exit 1
fi
if [[ ! -x /usr/bin/time ]]; then
  echo "throughput.sh: /usr/bin/time (GNU time) is needed for the peak memory figure" >&2
  exit 1
fi

large_mb=${TRAKCSV_BENCH_MB:-100}
runs=${TRAKCSV_BENCH_RUNS:-3}
source_file=${TRAKCSV_TRACK_DATA:-$root/../shared/data/hurdat-atl-1851-2010.txt}

work=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-throughput.XXXXXX")
trap 'rm -rf "$work"' EXIT

# About 1 MB of valid storms in the card layout: a header card, 3 to 12 daily cards
# of four fixes, a trailer card; every card padded to 80 columns.
synthetic_storms() {
  awk 'BEGIN {
    seq = 0; bytes = 0
    for (storm = 1; bytes < 1000000; storm++) {
      days = 3 + storm % 10
      year = 1851 + int(storm / 12)
      month = 6 + storm % 5
      card = sprintf("%05d %02d/%02d/%04d M=%2d %2d SNBR=%4d %-10s XING=0 SSS=0", seq += 5, month, 1, year, days, storm % 30 + 1, storm % 10000, "SYNTHETIC")
      bytes += emit(card)
      for (d = 1; d <= days; d++) {
        card = sprintf("%05d %02d/%02d", seq += 5, month, d)
        for (s = 0; s < 4; s++) {
          k = 4 * (storm + d) + s
          card = card sprintf("%s%3d%4d %3d %4d", substr("*SEW", s + 1, 1), 100 + k * 7 % 350, 300 + k * 13 % 800, 25 + k * 5 % 130, k % 3 ? 940 + k % 70 : 0)
        }
        bytes += emit(card "*")
      }
      bytes += emit(sprintf("%05d HR", seq += 5))
    }
  }
  function emit(card) { printf "%-80s\n", card; return 81 }'
}

if [[ -r $source_file ]]; then
  base=$source_file
  base_note="$(basename "$source_file")"
else
  base=$work/synthetic.txt
  synthetic_storms >"$base"
  base_note="synthetic storms ($source_file not found)"
fi
base_bytes=$(stat -c %s "$base")

# Repeats the base file until it holds at least the wanted number of bytes; a track
# file of whole storms stays valid when repeated.
make_input() {
  local target=$1 out=$2 copies i
  copies=$(( (target + base_bytes - 1) / base_bytes ))
  (( copies >= 1 )) || copies=1
  : >"$out"
  for (( i = 0; i < copies; i++ )); do cat "$base"; done >>"$out"
}

# Converts one input to /dev/null runs times; sets measured_bytes, measured_seconds
# (the best wall time) and measured_rss (the highest peak, KB).
measure() {
  local input=$1 best="" peak=0 start end seconds rss status r
  for (( r = 0; r < runs; r++ )); do
    start=$(date +%s%N)
    set +e
    /usr/bin/time -v -o "$work/time.txt" "$binary" "$input" >/dev/null 2>"$work/stderr.txt"
    status=$?
    set -e
    end=$(date +%s%N)
    if (( status != 0 )) || [[ -s $work/stderr.txt ]]; then
      echo "throughput.sh: trakcsv failed on $input (exit $status):" >&2
      cat "$work/stderr.txt" "$work/time.txt" >&2
      exit 1
    fi
    seconds=$(awk -v ns=$(( end - start )) 'BEGIN { printf "%.4f", ns / 1e9 }')
    rss=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    (( rss > peak )) && peak=$rss
  done
  measured_bytes=$(stat -c %s "$input")
  measured_seconds=$best
  measured_rss=$peak
}

report() {
  local label=$1 bytes=$2 seconds=$3 rss=$4
  awk -v label="$label" -v bytes="$bytes" -v s="$seconds" -v rss="$rss" 'BEGIN {
    printf "%-6s input %11d bytes (%7.2f MB)  wall %8.4f s  %8.2f MB/s  peak RSS %7d KB\n",
           label, bytes, bytes / 1e6, s, bytes / 1e6 / s, rss
  }'
}

echo "trakcsv: $binary"
echo "input:   $base_note repeated; best of $runs runs; MB = 10^6 bytes; output to /dev/null"

make_input 1000000 "$work/small.txt"
measure "$work/small.txt"
rm -f "$work/small.txt"
small_rss=$measured_rss
report "~1MB" "$measured_bytes" "$measured_seconds" "$measured_rss"

make_input $(( large_mb * 1000000 )) "$work/large.txt"
measure "$work/large.txt"
rm -f "$work/large.txt"
report "~${large_mb}MB" "$measured_bytes" "$measured_seconds" "$measured_rss"

echo "peak RSS growth from ~1MB to ~${large_mb}MB: $(( measured_rss - small_rss )) KB"
