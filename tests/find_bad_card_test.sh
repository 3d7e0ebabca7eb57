#!/usr/bin/env bash
# tools/find-bad-card on damaged copies of examples/sample.trk: for each, trakcsv runs
# first, and the tool, given the table it wrote, must name the failing storm's header
# card and the card and columns at fault, and repeat trakcsv's own report exactly.
#   tests/find_bad_card_test.sh BINARY SOURCE_DIR
set -uo pipefail
binary=${1:?usage: tests/find_bad_card_test.sh BINARY SOURCE_DIR}
source_dir=${2:?usage: tests/find_bad_card_test.sh BINARY SOURCE_DIR}
tool=$source_dir/tools/find-bad-card
sample=$source_dir/examples/sample.trk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
fail() {
  failed=$((failed + 1))
  echo "FAILED: $1"
}

# check NAME EXPECTED: runs trakcsv and the tool on $work/NAME.trk; the tool's first
# two lines must be EXPECTED and the rest trakcsv's report.
check() {
  local name=$1 expected=$2 track=$work/$1.trk
  "$binary" "$track" >"$work/$name.csv" 2>"$work/$name.err"
  local status=$?
  if [ "$status" -ne 2 ]; then
    fail "$name: trakcsv ended with status $status, not 2"
    return
  fi
  "$tool" "$track" "$work/$name.csv" >"$work/$name.out" 2>&1
  status=$?
  local got
  got=$(head -n 2 "$work/$name.out")
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    fail "$name: the tool answered (status $status)"
    sed 's/^/  /' "$work/$name.out"
    echo "  expected:"
    printf '%s\n' "$expected" | sed 's/^/  /'
    return
  fi
  if ! tail -n +4 "$work/$name.out" | cmp -s - "$work/$name.err"; then
    fail "$name: the tool's report differs from trakcsv's"
    diff <(tail -n +4 "$work/$name.out") "$work/$name.err" | sed 's/^/  /'
    return
  fi
  passed=$((passed + 1))
}

# damage NAME SED-PROGRAM: a copy of the sample changed by the program.
damage() { sed "$2" "$sample" >"$work/$1.trk"; }

# A letter O for a zero in a wind (GUSTAV's last daily card, the 0600 fix).
damage wind '7s/^\(.\{37\}\)100/\11O0/'
check wind 'storm 2 of the file: header card at line 4, day count 3
failing card: line 7, daily card 3: wind of the 0600 fix, columns 38-40 hold "1O0"'

# The same in a file of CR LF lines: the columns are the same.
sed 's/$/\r/' "$work/wind.trk" >"$work/wind-crlf.trk"
check wind-crlf 'storm 2 of the file: header card at line 4, day count 3
failing card: line 7, daily card 3: wind of the 0600 fix, columns 38-40 hold "1O0"'

damage year '13s/1991/199l/'
check year 'storm 4 of the file: header card at line 13
failing card: line 13, header card: year, columns 13-16 hold "199l"'

damage latitude '11s/^\(.\{46\}\)239/\12x9/'
check latitude 'storm 3 of the file: header card at line 9, day count 2
failing card: line 11, daily card 2: latitude of the 1200 fix, columns 47-49 hold "2x9"'

# A day count one too large: the trailer card is read as a daily card.
damage day-count '1s/^\(.\{19\}\) 1/\1 2/'
check day-count 'storm 1 of the file: header card at line 1, day count 2
failing card: line 3, daily card 2: month, columns 7-8 hold "ZZ"'

# A header card cut after the storm number: its name is taken from the next line,
# so every card of the storm is read one line late.
damage short-header '9s/^\(.\{24\}\).*/\1/'
check short-header 'storm 3 of the file: header card at line 9, day count 2
failing card: line 12, daily card 2: month, columns 7-8 hold "TS"'

damage no-trailer '$d'
check no-trailer "storm 5 of the file: header card at line 18, day count 1
failing card: the file ends after line 19, where the storm's trailer card is due"

# Byte 26 ends the data: the cards after it are not read.
damage byte26 '19s/^/\x1a/'
check byte26 "storm 5 of the file: header card at line 18, day count 1
failing card: the file ends after line 18, where the storm's daily card 1 is due"

# From a pipe, and with the count of separator lines instead of the table.
got=$(cat "$work/wind.trk" | "$tool" /dev/stdin 1 | head -n 2)
if [ "$got" = "$(head -n 2 "$work/wind.out")" ]; then passed=$((passed + 1)); else fail "pipe and count: $got"; fi

# An intact file: no card fails, status 1.
got=$("$tool" "$sample" 5)
status=$?
if [ "$status" -eq 1 ] && [ "$got" = "the file holds 5 storms, and every card reads" ]; then
  passed=$((passed + 1))
else
  fail "intact sample: status $status: $got"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
