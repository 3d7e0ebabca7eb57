# Finds the card of a track file that stopped trakcsv, by reading the file as trakcsv
# reads it: storm by storm, field by field, with its rules for short lines, blank
# numeric fields, carriage returns and byte 26. Run it through tools/find-bad-card,
# which sets these variables and the C locale (columns count bytes):
#   written   the number of storms trakcsv wrote (its separator lines); empty to
#             look for the first card that cannot be read
#   last_lf   1 when the file's last line ends in a line feed
# Exit status: 0 when a failing card was found, 1 when none was.

# Byte 26 ends the data: neither it nor anything after it is read.
!data_ended {
  nlines++
  text[nlines] = $0
  lf[nlines] = 1
  cut = index($0, "\032")
  if (cut > 0) {
    text[nlines] = substr($0, 1, cut - 1)
    lf[nlines] = 0
    data_ended = 1
  }
}

END {
  if (!data_ended && nlines > 0 && !last_lf) lf[nlines] = 0
  if (nlines > 0 && text[nlines] == "" && !lf[nlines]) nlines--
  # A carriage return right before a line feed belongs to the line end.
  for (i = 1; i <= nlines; i++)
    if (lf[i] && text[i] ~ /\r$/) text[i] = substr(text[i], 1, length(text[i]) - 1)

  target = (written == "") ? 0 : written + 1
  ln = 1; pos = 0
  for (storm = 1; ; storm++) {
    header_line = ln
    if (!read_header()) {
      if (failed) report()
      ends_normally(storm - 1)
    }
    if (target != 0 && storm == target + 1) target_reads()
    days = count
    for (k = 1; k <= days; k++)
      if (!read_daily(k)) report()
    if (!read_trailer()) report()
  }
}

function ends_normally(storms) {
  if (target != 0 && storms == target) target_reads()
  print "the file holds " storms " storms, and every card reads"
  exit 1
}

function target_reads() {
  print "storm " target " reads without a failure: the run did not stop at a card"
  print "(a read error of the file, or output that could not be written)"
  exit 1
}

# The three cards, field by field: width, kind (X skipped, I integer, F real,
# A characters) and what the field holds.
function read_header() {
  begin_card(20, "header card")
  if (!(field(6, "X") && field(2, "I", "month") && field(1, "X") && field(2, "I", "day") && field(1, "X") &&
        field(4, "I", "year") && field(3, "X") && field(2, "I", "day count") && field(1, "X")))
    return 0
  count = field_value
  return field(2, "I", "storm number") && field(11, "X") && field(10, "A", "name") && end_card()
}

function read_daily(k,   s, fix) {
  begin_card(26, "daily card " k)
  if (!(field(6, "X") && field(2, "I", "month") && field(1, "X") && field(2, "I", "day"))) return 0
  for (s = 1; s <= 4; s++) {
    fix = " of the " sprintf("%04d", (s - 1) * 600) " fix"
    if (!(field(1, "A", "stage flag" fix) && field(3, "F", "latitude" fix) && field(4, "F", "longitude" fix) &&
          field(1, "X") && field(3, "I", "wind" fix) && field(1, "X") && field(4, "I", "pressure" fix)))
      return 0
  }
  return end_card()
}

function read_trailer() {
  begin_card(36, "trailer card")
  return field(6, "X") && field(2, "A", "trailer") && end_card()
}

function begin_card(line_of_best, name) {
  statement = line_of_best
  card = name
  seen_eor = 0
  failed = 0
}

# Takes one field of w bytes from where the last one stopped. A line feed ends the
# field short, and the card's next field starts on the next line. No byte at all
# left is the end of the file: the normal end at a header card, a failure elsewhere.
function field(w, kind, name,   taken, k, from_line, from_col) {
  taken = ""
  for (k = 0; k < w; ) {
    if (ln > nlines) {
      if (k > 0) break
      if (statement == 20) return 0
      failure = "End of file"
      where = "the file ends after line " nlines ", where the storm's " card " is due"
      failed = 1
      return 0
    }
    if (pos >= length(text[ln])) {
      if (!lf[ln]) { ln = nlines + 1; continue }
      ln++; pos = 0
      seen_eor = 1
      break
    }
    if (k == 0) { from_line = ln; from_col = pos + 1 }
    taken = taken substr(text[ln], pos + 1, 1)
    pos++; k++
    seen_eor = 0
  }
  if (kind == "I" && !integer_reads(taken)) failure = "Bad value during integer read"
  else if (kind == "F" && !real_reads(taken)) failure = "Bad value during floating point read"
  else {
    if (kind == "I") field_value = integer_value(taken)
    return 1
  }
  where = "line " from_line ", " card ": " name ", columns " from_col "-" (from_col + k - 1) " hold \"" taken "\""
  failed = 1
  return 0
}

# The end of a card skips the rest of its line, unless its last field met the line feed.
function end_card() {
  if (!seen_eor && ln <= nlines) {
    if (lf[ln]) ln++
    else ln = nlines + 1
    pos = 0
  }
  return 1
}

# Leading and trailing blanks are ignored; a blank between digits, a sign alone or any
# other character is a bad value.
function integer_reads(s,   t) {
  t = s
  sub(/^ +/, "", t)
  if (t == "") return 1
  if (t ~ /^[-+]/) {
    t = substr(t, 2)
    if (t == "") return 0
  }
  return t ~ /^[0-9]* *$/
}

function integer_value(s,   t) {
  t = s
  gsub(/ /, "", t)
  return t + 0
}

# Digits, blanks and one decimal point, then an optional exponent: a letter E or D
# (blanks may follow it) and a sign, or a sign alone, then digits and trailing blanks.
function real_reads(s,   t, i, c, points, rest) {
  t = s
  sub(/^ +/, "", t)
  if (t == "") return 1
  if (t ~ /^[-+]/) {
    t = substr(t, 2)
    if (t == "") return 0
  }
  if (t !~ /^[0-9.]/) return 0
  points = 0
  for (i = 1; i <= length(t); i++) {
    c = substr(t, i, 1)
    if (c == ".") {
      if (++points > 1) return 0
    } else if (c !~ /[0-9 ]/) {
      break
    }
  }
  if (i > length(t)) return 1
  rest = substr(t, i + 1)
  if (c ~ /[EeDd]/) {
    sub(/^ +/, "", rest)
    if (rest ~ /^[-+]/) rest = substr(rest, 2)
  } else if (c !~ /[-+]/) {
    return 0
  }
  return rest ~ /^[0-9]+ *$/
}

function report() {
  if (target != 0 && storm != target)
    print "note: this failure is in storm " storm ", not in storm " target " after the " written " written"
  print "storm " storm " of the file: header card at line " header_line (statement == 20 ? "" : ", day count " days)
  print "failing card: " where
  print "trakcsv reports it as:"
  print "At line " statement " of file best"
  print "Kelmari runtime error: " failure
  exit 0
}
