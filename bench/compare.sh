#!/usr/bin/env bash
# trakcsv against the two yardstick converters of ../shared/perf: builds them, makes the
# Atlantic archive repeated 100 times with make_big.sh, checks that all three write the
# same bytes, then times alternating runs, with output to /dev/null (the programs' own
# work) and to a file (the kernel's writing too), and prints the median wall time ratios
# of each, trakcsv's MB/s and its peak resident memory; last, the instructions each of
# the three executes on the archive itself, counted by callgrind (machine load does not
# change them), when valgrind is there.
#
# usage: bench/compare.sh [--build] [BINARY]
#   BINARY   the trakcsv executable (default build/bench/trakcsv, else build/release/trakcsv)
#   --build  configure and build the bench preset (Release) first
# environment:
#   TRAKCSV_COMPARE_RUNS    alternating rounds per sink, each running all three once (default 7)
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
    -h|--help) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

# Runs one converter on the input into a new output file, or into /dev/null: prints its
# wall time in seconds. An old file goes first, outside the time: its truncation is no
# part of it.
run() {
  local program=$1 out=$2 start end
  [[ $out == /dev/null ]] || rm -f "$out"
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
echo "input:    Atlantic archive x $copies, $input_bytes bytes; output $output_bytes bytes, the same from all three"
echo "rounds:   $runs for each sink, each running trakcsv, peer_naive and peer_fast once in turn"

# Alternating rounds with output to one sink; the medians of the times and of each
# round's ratios.
rounds() {
  local sink=$1 label=$2 r t n f
  : >"$work/times"
  for (( r = 1; r <= runs; r++ )); do
    if [[ $sink == file ]]; then
      t=$(run "$binary" "$work/trakcsv.csv")
      n=$(run "$work/peer_naive" "$work/naive.csv")
      f=$(run "$work/peer_fast" "$work/fast.csv")
    else
      t=$(run "$binary" /dev/null)
      n=$(run "$work/peer_naive" /dev/null)
      f=$(run "$work/peer_fast" /dev/null)
    fi
    echo "$t $n $f" >>"$work/times"
    awk -v r="$r" -v t="$t" -v n="$n" -v f="$f" -v label="$label" \
      'BEGIN { printf "%-10s round %2d  trakcsv %7.3f s  peer_naive %7.3f s  peer_fast %7.3f s  ratio %.3f / %.3f\n", label, r, t, n, f, t / n, t / f }'
  done
  awk -v bytes="$input_bytes" -v label="$label" '
    { t[NR] = $1; n[NR] = $2; f[NR] = $3; rn[NR] = $1 / $2; rf[NR] = $1 / $3 }
    function median(a, count,   i, j, x, s) {
      for (i = 1; i <= count; i++) s[i] = a[i]
      for (i = 2; i <= count; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
      return count % 2 ? s[(count + 1) / 2] : (s[count / 2] + s[count / 2 + 1]) / 2
    }
    END {
      printf "%-10s median    trakcsv %7.3f s  peer_naive %7.3f s  peer_fast %7.3f s\n", label, median(t, NR), median(n, NR), median(f, NR)
      printf "%-10s median ratio of the rounds: trakcsv / peer_naive = %.3f   trakcsv / peer_fast = %.3f\n", label, median(rn, NR), median(rf, NR)
      printf "%-10s trakcsv: %.1f MB/s (input, MB = 10^6 bytes)\n", label, bytes / 1e6 / median(t, NR)
    }' "$work/times"
}

rounds null "/dev/null"
rounds file "file"

/usr/bin/time -f "%M" -o "$work/rss" "$binary" "$work/input.trk" >"$work/trakcsv.csv"
echo "trakcsv: peak RSS $(cat "$work/rss") KB"

# Instructions on the archive itself, output to /dev/null.
if command -v valgrind >/dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$archive" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
  t=$(count "$binary")
  n=$(count "$work/peer_naive")
  f=$(count "$work/peer_fast")
  awk -v t="$t" -v n="$n" -v f="$f" 'BEGIN {
    printf "instructions on the archive (callgrind): trakcsv %.1f M  peer_naive %.1f M  peer_fast %.1f M  ratio %.3f / %.3f\n",
      t / 1e6, n / 1e6, f / 1e6, t / n, t / f }'
else
  echo "instructions: valgrind is not installed; apt-get install valgrind to count them"
fi
