#!/usr/bin/env bash
# trakcsv against the two yardstick converters of ../shared/perf: builds them, makes the
# Atlantic archive repeated 100 times with make_big.sh, checks that all three write the
# same bytes, then times alternating runs (output to a file) and prints the median wall
# time ratios, trakcsv's MB/s and its peak resident memory.
#
# usage: bench/compare.sh [--build] [BINARY]
#   BINARY   the trakcsv executable (default build/bench/trakcsv, else build/release/trakcsv)
#   --build  configure and build the bench preset (Release) first
# environment:
#   TRAKCSV_COMPARE_RUNS    alternating rounds, each running all three once (default 7)
#   TRAKCSV_COMPARE_COPIES  copies of the archive in the input (default 100)
#   TMPDIR                  where the input and the outputs go (about 400 MB)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shared=$root/../shared
build=0
binary=""
for arg in "$@"; do
  case $arg in
    --build) build=1 ;;
    -h|--help) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) binary=$arg ;;
  esac
done

archive=$shared/data/hurdat-atl-1851-2010.txt
for needed in "$archive" "$shared/perf/peer_naive.cpp" "$shared/perf/peer_fast.c" "$shared/perf/make_big.sh"; do
  if [[ ! -r $needed ]]; then
    echo "compare.sh: $needed is not there; the comparison needs ../shared beside the project" >&2
    exit 1
  fi
done
if [[ ! -x /usr/bin/time ]]; then
  echo "compare.sh: /usr/bin/time (GNU time) is needed for the peak memory figure" >&2
  exit 1
fi

if [[ $build == 1 ]]; then
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
fi
if [[ -z $binary ]]; then
  binary=$root/build/bench/trakcsv
  [[ -x $binary ]] || binary=$root/build/release/trakcsv
fi
if [[ ! -x $binary ]]; then
  echo "compare.sh: no trakcsv executable at $binary (build it, pass its path, or use --build)" >&2
  exit 1
fi

runs=${TRAKCSV_COMPARE_RUNS:-7}
copies=${TRAKCSV_COMPARE_COPIES:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -O2 -o "$work/peer_naive" "$shared/perf/peer_naive.cpp"
cc -O2 -o "$work/peer_fast" "$shared/perf/peer_fast.c"
sh "$shared/perf/make_big.sh" "$copies" "$work/input.trk" "$archive" 2>/dev/null
input_bytes=$(stat -c %s "$work/input.trk")

# Runs one converter on the input into a new output file: prints its wall time in
# seconds. The old file goes first, outside the time: its truncation is no part of it.
run() {
  local program=$1 out=$2 start end
  rm -f "$out"
  start=$(date +%s%N)
  "$program" "$work/input.trk" >"$out"
  end=$(date +%s%N)
  awk -v ns=$(( end - start )) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

# The same bytes from all three, or no figure is worth printing.
run "$binary" "$work/trakcsv.csv" >/dev/null
run "$work/peer_naive" "$work/naive.csv" >/dev/null
run "$work/peer_fast" "$work/fast.csv" >/dev/null
for peer in naive fast; do
  if ! cmp -s "$work/trakcsv.csv" "$work/$peer.csv"; then
    echo "compare.sh: trakcsv and peer_$peer write different bytes" >&2
    cmp "$work/trakcsv.csv" "$work/$peer.csv" >&2 || true
    exit 1
  fi
done
output_bytes=$(stat -c %s "$work/trakcsv.csv")

echo "trakcsv:  $binary"
echo "input:    Atlantic archive x $copies, $input_bytes bytes; output $output_bytes bytes to a file, the same from all three"
echo "rounds:   $runs, each running trakcsv, peer_naive and peer_fast once in turn"
: >"$work/times"
for (( r = 1; r <= runs; r++ )); do
  t=$(run "$binary" "$work/trakcsv.csv")
  n=$(run "$work/peer_naive" "$work/naive.csv")
  f=$(run "$work/peer_fast" "$work/fast.csv")
  echo "$t $n $f" >>"$work/times"
  awk -v r="$r" -v t="$t" -v n="$n" -v f="$f" \
    'BEGIN { printf "round %2d  trakcsv %7.3f s  peer_naive %7.3f s  peer_fast %7.3f s  ratio %.3f / %.3f\n", r, t, n, f, t / n, t / f }'
done

/usr/bin/time -f "%M" -o "$work/rss" "$binary" "$work/input.trk" >"$work/trakcsv.csv"
awk -v bytes="$input_bytes" -v rss="$(cat "$work/rss")" '
  { t[NR] = $1; n[NR] = $2; f[NR] = $3; rn[NR] = $1 / $2; rf[NR] = $1 / $3 }
  function median(a, count,   i, j, x, s) {
    for (i = 1; i <= count; i++) s[i] = a[i]
    for (i = 2; i <= count; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
    return count % 2 ? s[(count + 1) / 2] : (s[count / 2] + s[count / 2 + 1]) / 2
  }
  END {
    printf "median    trakcsv %7.3f s  peer_naive %7.3f s  peer_fast %7.3f s\n", median(t, NR), median(n, NR), median(f, NR)
    printf "median ratio of the rounds: trakcsv / peer_naive = %.3f   trakcsv / peer_fast = %.3f\n", median(rn, NR), median(rf, NR)
    printf "trakcsv: %.1f MB/s (input, MB = 10^6 bytes), peak RSS %d KB\n", bytes / 1e6 / median(t, NR), rss
  }' "$work/times"
