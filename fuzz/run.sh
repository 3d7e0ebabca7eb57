#!/usr/bin/env bash
# Fuzzes a real binary of the project, trakcsv (the default), trakcsv-check or trakcsv-tidy, built with
# AFL++ instrumentation and AddressSanitizer + UBSan, on track files given as a path (@@).
#   fuzz/run.sh SECONDS [JOBS] [trakcsv | trakcsv-check | trakcsv-tidy [OPTIONS]]
# OPTIONS go before the input, for trakcsv-tidy's other outputs: "--storms", "--svg".
# Seeds: the bundled sample, the regression corpus, and cards cut at run time from
# the shared track archive when it is there. Findings land in fuzz/out/PROGRAM/.
# LeakSanitizer is off while fuzzing (it would take most of each run's time at its exit);
# leaks are the business of the sanitize suite, valgrind and fuzz/replay.sh, which
# replays the corpus with it on.
set -euo pipefail
usage='usage: fuzz/run.sh SECONDS [JOBS] [trakcsv | trakcsv-check | trakcsv-tidy [OPTIONS]]'
seconds=${1:?$usage}
jobs=${2:-1}
target=${3:-trakcsv}
read -r -a options <<<"${4:-}"
case $target in trakcsv | trakcsv-check | trakcsv-tidy) ;; *) echo "$usage" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
out=$root/fuzz/out/$target$(printf '%s' "${options[@]}" | tr -d -)
shared=${TRAKCSV_SHARED_DATA:-$root/../shared/data}/hurdat-atl-1851-2010.txt

if ! command -v afl-fuzz >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq afl++ libclang-rt-14-dev
fi

AFL_USE_ASAN=1 AFL_USE_UBSAN=1 CC=afl-clang-fast CXX=afl-clang-fast++ \
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKCSV_TESTS=OFF >/dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$build" --target "$target" >/dev/null

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
cp "$root"/examples/*.trk "$seeds"/ 2>/dev/null || true
cp "$root"/fuzz/corpus/* "$seeds"/ 2>/dev/null || true
if [ -f "$shared" ]; then
  # A few storms from the start and the middle of the archive, small enough to mutate.
  head -c 2000 "$shared" >"$seeds/archive-head.trk"
  sed -n '20000,20060p' "$shared" >"$seeds/archive-middle.trk"
fi
# The HURDAT2 layout's first storms, for the program that reads it.
for hurdat2 in "$(dirname "$shared")"/hurdat2-*.txt; do
  if [ -f "$hurdat2" ]; then head -c 3000 "$hurdat2" >"$seeds/$(basename "$hurdat2" .txt)-head.txt"; fi
done

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
resume=-i"$seeds"
[ -d "$out/main/queue" ] && resume=-i-
mkdir -p "$out"
pids=()
for ((j = 0; j < jobs; j++)); do
  role=-S"worker$j"
  [ "$j" -eq 0 ] && role=-Mmain
  afl-fuzz "$resume" -o "$out" "$role" -V "$seconds" -t 2000 -m none -- "$build/$target" "${options[@]}" @@ \
    >"$out.$j.log" 2>&1 &
  pids+=($!)
done
wait "${pids[@]}" || true

echo "fuzzing $target finished after ${seconds}s with $jobs job(s)"
for stats in "$out"/*/fuzzer_stats; do
  [ -f "$stats" ] || continue
  awk -F' *: ' -v who="$(basename "$(dirname "$stats")")" '
    /^execs_done/ {e=$2} /^corpus_count/ {p=$2} /^saved_crashes/ {c=$2} /^saved_hangs/ {h=$2}
    END {printf "%-8s execs %s, paths %s, crashes %s, hangs %s\n", who, e, p, c, h}' "$stats"
done
