#!/usr/bin/env python3
"""Makes data/card_storm_ids.txt: the HURDAT2 id of each storm of the Atlantic card archive
that the Atlantic HURDAT2 file holds, so that trakcsv-tidy gives a storm one id whichever of
the two files it came from.

  python3 tools/storm_ids/match_card_storms.py                 write data/card_storm_ids.txt
  python3 tools/storm_ids/match_card_storms.py --check FILE    compare FILE with what it makes
  ... --cards FILE --hurdat2 FILE                              other inputs (by default those
                                                               of ../shared/data beside the checkout)
  ... --out FILE                                               write elsewhere

Python's standard library only. The cards number a season's storms by their own count, and
HURDAT2 by the ATCF numbers, which count depressions too (the cards' AL112005 is KATRINA,
HURDAT2's AL112005 is the depression before it); reanalysis since 2010 has also moved,
merged, split, removed and added storms. So a card storm is matched by its track:

  near      a card fix and a HURDAT2 fix at the same time (synoptic hours) within
            NEAR_DEGREES of each other (the longitude's degrees scaled by the cosine of the
            latitude); a pair of storms with at least MIN_NEAR such fixes (or as many as the
            shorter storm has, the storms of a single fix) is a candidate.
  rule 1    the same start: the card storm's first fix and the HURDAT2 storm's first fix at
            the same time and near;
  rule 2    the same name, for a card storm that has one;
  rule 3    the track alone.

Pairs are taken by their rule, then by their count of near fixes, each storm of either file
at most once: where reanalysis merged two card storms, the storm with the same start (or
the same name, or the longer shared track) keeps the id and the other gets none.
Exit status: 0 done (or the file checked is what it makes), 1 it differs, 2 bad usage or
input, 77 the inputs are not there (a test skips).
"""
import argparse
import datetime
import hashlib
import math
import os
import sys

NEAR_DEGREES = 2.0
MIN_NEAR = 2
RULES = {1: 'the same start', 2: 'the same name', 3: 'the track alone'}

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, '..', 'shared', 'data')
CARDS = 'hurdat-atl-1851-2010.txt'
HURDAT2 = 'hurdat2-atl-1851-2025-reconstructed.txt'


class Storm:
    def __init__(self, **fields):
        self.__dict__.update(fields)


def fail(message):
    print('match_card_storms.py: ' + message, file=sys.stderr)
    sys.exit(2)


def read_cards(path):
    """The card storms: the key the program looks up (the header card's date, storm number
    and name) and the fixes that have rows in trakcsv's table, dated as trakcsv-tidy dates
    them (a month before the one of the fix before it is in the next year)."""
    with open(path, 'rb') as f:
        lines = f.read().decode('latin-1').replace('\r', '').split('\n')
    storms = []
    i = 0
    while i < len(lines):
        header = lines[i]
        if not header.strip():
            i += 1
            continue
        try:
            month, day, year = int(header[6:8]), int(header[9:11]), int(header[12:16])
            days, number = int(header[19:21]), int(header[22:24])
        except ValueError:
            fail('%s:%d: not a header card' % (path, i + 1))
        name = header[35:45].rstrip(' ')
        if not all(c.isascii() and (c.isalnum() or c in ' -') for c in name):
            fail('%s:%d: a name the table cannot hold: %r' % (path, i + 1, name))
        fixes = []
        fix_year, last_month = year, 0
        for card in lines[i + 1:i + 1 + days]:
            card_month, card_day = int(card[6:8]), int(card[9:11])
            if last_month and card_month < last_month:
                fix_year += 1
            last_month = card_month
            for slot in range(4):
                at = 11 + 17 * slot
                lat = int(card[at + 1:at + 4] or 0)
                lon = int(card[at + 4:at + 8] or 0)
                if lat and lon:
                    time = datetime.datetime(fix_year, card_month, card_day, 6 * slot)
                    fixes.append((time, lat / 10, -lon / 10))
        storms.append(Storm(line=i + 1, year=year, month=month, day=day, number=number, name=name, fixes=fixes,
                            order=len(storms)))
        i += days + 2
    return storms


def read_hurdat2(path):
    """The HURDAT2 storms: id, name and fixes (time, latitude, longitude east)."""
    storms = []
    with open(path, encoding='latin-1') as f:
        for n, line in enumerate(f, 1):
            fields = [x.strip() for x in line.split(',')]
            if line[:2].isalpha():
                storms.append(Storm(id=fields[0], name=fields[1], fixes=[], order=len(storms)))
                continue
            if not storms or len(fields) < 6:
                fail('%s:%d: not a data line of a storm' % (path, n))
            date, hhmm, lat, lon = fields[0], fields[1], fields[4], fields[5]
            time = datetime.datetime(int(date[:4]), int(date[4:6]), int(date[6:8]), int(hhmm[:2]), int(hhmm[2:]))
            latitude = float(lat[:-1]) * (1 if lat[-1] == 'N' else -1)
            longitude = float(lon[:-1]) * (-1 if lon[-1] == 'W' else 1)
            storms[-1].fixes.append((time, latitude, longitude))
    return storms


def degrees_apart(a, b):
    dlon = abs(a[1] - b[1]) % 360
    dlon = min(dlon, 360 - dlon)
    return math.hypot(a[0] - b[0], dlon * math.cos(math.radians((a[0] + b[0]) / 2)))


def candidates(card, hurdat2_by_year):
    """Every HURDAT2 storm with at least MIN_NEAR near fixes: (rule, near fixes, storm)."""
    card.at_its_times = []
    if not card.fixes:
        return []
    at = {time: (lat, lon) for time, lat, lon in card.fixes}
    first, last = card.fixes[0][0], card.fixes[-1][0]
    found = []
    for year in (first.year - 1, first.year, first.year + 1):
        for storm in hurdat2_by_year.get(year, []):
            if storm.fixes[0][0] > last or storm.fixes[-1][0] < first:
                continue
            card.at_its_times.append(storm.id)
            near = sum(1 for time, lat, lon in storm.fixes
                       if time in at and degrees_apart(at[time], (lat, lon)) <= NEAR_DEGREES)
            if near == 0 or near < min(MIN_NEAR, len(card.fixes), len(storm.fixes)):
                continue
            start = storm.fixes[0]
            if start[0] == first and degrees_apart(at[first], start[1:]) <= NEAR_DEGREES:
                rule = 1
            elif card.name and card.name != 'NOT NAMED' and card.name == storm.name:
                rule = 2
            else:
                rule = 3
            found.append((rule, near, storm))
    return found


def match(cards, hurdat2):
    by_year = {}
    for storm in hurdat2:
        by_year.setdefault(storm.fixes[0][0].year, []).append(storm)
    pairs = []
    for card in cards:
        card.candidates = candidates(card, by_year)
        pairs += [(rule, -near, card.order, storm.order, card, storm) for rule, near, storm in card.candidates]
    pairs.sort(key=lambda p: p[:4])
    taken = set()
    for rule, _, _, _, card, storm in pairs:
        if hasattr(card, 'match') or storm.order in taken:
            continue
        card.match, card.rule = storm, rule
        taken.add(storm.order)


def why_unmatched(card):
    if not card.fixes:
        return 'no fix with a position'
    if not card.at_its_times:
        return 'no HURDAT2 storm at its times'
    if not card.candidates:
        return 'HURDAT2 storms at its times (%s), none near its track' % ', '.join(card.at_its_times)
    taken = ', '.join(sorted(storm.id for _, _, storm in card.candidates))
    return 'merged in reanalysis: its track is part of %s, matched to another card storm' % taken


def sha256(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def table(cards, cards_path, hurdat2_path):
    matched = [c for c in cards if hasattr(c, 'match')]
    unmatched = [c for c in cards if not hasattr(c, 'match')]
    by_rule = {rule: sum(1 for c in matched if c.rule == rule) for rule in RULES}
    out = [
        '# The HURDAT2 id of each storm of the Atlantic card archive that the Atlantic HURDAT2 file holds,',
        '# for trakcsv-tidy, which gives a card storm this id and any other card storm one of its own',
        '# (see trakcsv-tidy(1), STORM IDS).',
        '# Cards:   %s, SHA-256 %s' % (os.path.basename(cards_path), sha256(cards_path)),
        '# HURDAT2: %s, SHA-256 %s' % (os.path.basename(hurdat2_path), sha256(hurdat2_path)),
        '#',
        '# Made by tools/storm_ids/match_card_storms.py; do not edit. Remake it with',
        '#   python3 tools/storm_ids/match_card_storms.py',
        '# The build writes it into trakcsv-tidy (cmake/embed_card_storm_ids.cmake), without these lines',
        '# that begin with #.',
        '#',
        '# %d of the %d card storms matched: %s.' % (len(matched), len(cards), ', '.join(
            '%d by %s' % (by_rule[rule], RULES[rule]) for rule in RULES)),
        '# A match is by the track: at least %d fixes at the same time within %.1f degrees (a storm of' % (
            MIN_NEAR, NEAR_DEGREES),
        '# one fix: that one); taken by the same start, then the same name, then the most such fixes,',
        '# each storm of either file once.',
        '# Not matched (%d):' % len(unmatched),
    ]
    for card in unmatched:
        out.append('#   %04d-%02d-%02d storm %d %s (line %d): %s' % (card.year, card.month, card.day, card.number,
                                                                      card.name, card.line, why_unmatched(card)))
    out += [
        '#',
        '# A line a storm, in the order of the archive (by season, then storm number): the header card\'s',
        '# date (YYYYMMDD) and storm number, the HURDAT2 id, then the header card\'s name (columns 36-45,',
        '# the blanks after it left out).',
    ]
    for card in matched:
        out.append(('%04d%02d%02d %2d %s %s' % (card.year, card.month, card.day, card.number, card.match.id,
                                                card.name)).rstrip())
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description='Matches the card archive against the Atlantic HURDAT2 file.')
    parser.add_argument('--cards', default=os.path.join(DATA, CARDS))
    parser.add_argument('--hurdat2', default=os.path.join(DATA, HURDAT2))
    parser.add_argument('--out', default=os.path.join(ROOT, 'data', 'card_storm_ids.txt'))
    parser.add_argument('--check', metavar='FILE')
    args = parser.parse_args()
    for path in (args.cards, args.hurdat2):
        if not os.path.exists(path):
            print('skipped: %s is not there' % path)
            sys.exit(77)
    cards = read_cards(args.cards)
    match(cards, read_hurdat2(args.hurdat2))
    text = table(cards, args.cards, args.hurdat2)
    if args.check:
        with open(args.check, encoding='ascii') as f:
            kept = f.read()
        if kept != text:
            import difflib
            sys.stdout.writelines(difflib.unified_diff(kept.splitlines(True), text.splitlines(True), args.check,
                                                       'made now'))
            sys.exit(1)
        print('%s is what the archive and the HURDAT2 file make' % args.check)
        return
    with open(args.out, 'w', encoding='ascii', newline='\n') as f:
        f.write(text)


if __name__ == '__main__':
    main()
