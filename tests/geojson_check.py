#!/usr/bin/env python3
"""trakcsv-tidy --geojson on a real file, read back by a JSON parser and held to RFC 7946.

  tests/geojson_check.py TIDY_BINARY FILE STORMS [--points] [--crossings ID=N ...]

Runs TIDY_BINARY --geojson [--points] FILE and checks the document it writes: one JSON
text in UTF-8, numbers without exponents or negative zeros, a FeatureCollection whose
Features each have a geometry and properties; positions [lon, lat] within -180..180 and
-90..90; no line that crosses 180 degrees (two positions more than 180 apart in
longitude), the lines of a MultiLineString joined at 180 on the line between the fixes
either side; a bbox, where there is one, holding the geometry (its west edge east of its
east edge when it spans 180). STORMS storm Features, in the order and with the rows of
the storm table (--storms), keyed by its header's columns; with --points, after each storm
its fixes' Point Features, with the rows of the fixes table. Each ID=N names a storm whose
track must cross 180 degrees N times. Exits 77 (a skip) when FILE is absent.
"""

import codecs
import csv
import io
import json
import os
import subprocess
import sys


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


class Number(str):
    """A JSON number, kept as the text it was written as."""


def raw_number(text):
    """A JSON number kept as its text, after checking it is one RFC 7946 readers take."""
    if "e" in text or "E" in text:
        fail(f"number with an exponent: {text}")
    if text.startswith("-") and text.strip("-0.") == "":
        fail(f"negative zero: {text}")
    return Number(text)


def no_constant(name):
    fail(f"{name} is not JSON")


def no_duplicates(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        fail(f"an object with a key twice: {keys}")
    return dict(pairs)


def parse(document):
    try:
        text = document.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"not UTF-8: {e}")
    try:
        return json.loads(text, parse_int=raw_number, parse_float=raw_number, parse_constant=no_constant,
                          object_pairs_hook=no_duplicates)
    except json.JSONDecodeError as e:
        fail(f"not one JSON text: {e}")


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0 or done.stderr:
        fail(f"{' '.join(args)} exited {done.returncode}: {done.stderr.decode('utf-8', 'replace')}")
    return done.stdout


# The tables' bytes as the JSON strings hold them: UTF-8 kept, any other byte its Latin-1 letter.
codecs.register_error("latin1", lambda e: ("".join(chr(b) for b in e.object[e.start:e.end]), e.end))


def table(data):
    rows = list(csv.reader(io.StringIO(data.decode("utf-8", "latin1"), newline="")))
    return rows[0], rows[1:]


# The columns that hold texts; the others hold numbers.
TEXT_COLUMNS = {"id", "basin", "name", "start", "end", "peak_wind_time", "max_intensity", "us_impacts", "time",
                "record", "status", "stage"}


def row_of(properties, columns, where):
    """The properties as their table's row: null an empty field, numbers as their text."""
    if list(properties) != columns:
        fail(f"{where}: properties {list(properties)}, not the table's columns {columns}")
    for column, value in properties.items():
        text = column in TEXT_COLUMNS
        if value is not None and (isinstance(value, Number) == text or not isinstance(value, str)):
            fail(f"{where}: {column} is {value!r}, not {'a string' if text else 'a number'}")
    return ["" if value is None else value for value in properties.values()]


def position(p, where):
    if not isinstance(p, list) or len(p) != 2 or not all(isinstance(v, Number) for v in p):
        fail(f"{where}: a position is not [lon, lat]: {p!r}")
    lon, lat = float(p[0]), float(p[1])
    if not -180 <= lon <= 180 or not -90 <= lat <= 90:
        fail(f"{where}: position out of range: {p}")
    return lon, lat


def line(coordinates, where):
    if not isinstance(coordinates, list) or len(coordinates) < 2:
        fail(f"{where}: a line of fewer than two positions")
    points = [position(p, where) for p in coordinates]
    for a, b in zip(points, points[1:]):
        if abs(b[0] - a[0]) > 180:
            fail(f"{where}: a line crosses 180 degrees between {a} and {b}")
    return points


def check_join(before, end, start, after, where):
    """The end of one line and the start of the next: at 180 on the line from fix to fix."""
    if abs(end[0]) != 180 or start[0] != -end[0] or start[1] != end[1]:
        fail(f"{where}: lines joined at {end} and {start}, not at 180 degrees")
    # The fix after, in longitudes counted on across 180 the way the track goes.
    going_east = end[0] == 180
    after_lon = after[0] + (360 if going_east else -360)
    if before[0] == after_lon:
        fail(f"{where}: no longitude between {before} and {after}")
    expected = before[1] + (after[1] - before[1]) * (end[0] - before[0]) / (after_lon - before[0])
    if abs(expected - end[1]) > 0.00005 + 1e-9:
        fail(f"{where}: crosses 180 at latitude {end[1]}, the line from {before} to {after} at {expected:.6f}")


def geometry_positions(geometry, where):
    """The geometry's positions, after checking its shape; and how many times it crosses 180."""
    if geometry is None:
        return [], 0
    kind = geometry.get("type")
    coordinates = geometry.get("coordinates")
    if kind == "Point":
        return [position(coordinates, where)], 0
    if kind == "LineString":
        return line(coordinates, where), 0
    if kind == "MultiLineString":
        if not isinstance(coordinates, list) or len(coordinates) < 2:
            fail(f"{where}: a MultiLineString of fewer than two lines")
        parts = [line(part, where) for part in coordinates]
        for a, b in zip(parts, parts[1:]):
            check_join(a[-2], a[-1], b[0], b[1], where)
        return [p for part in parts for p in part], len(parts) - 1
    fail(f"{where}: geometry of type {kind}")


def check_bbox(bbox, points, where):
    if len(bbox) != 4:
        fail(f"{where}: bbox of {len(bbox)} numbers")
    west, south, east, north = (float(v) for v in bbox)
    if not (-180 <= west <= 180 and -180 <= east <= 180 and -90 <= south <= north <= 90):
        fail(f"{where}: bbox out of range: {bbox}")
    for lon, lat in points:
        inside_lon = west <= lon <= east if west <= east else lon >= west or lon <= east
        if not inside_lon or not south <= lat <= north:
            fail(f"{where}: ({lon}, {lat}) outside its bbox {bbox}")


def check(binary, path, storms, points, crossings):
    options = ["--geojson", "--points"] if points else ["--geojson"]
    document = run([binary, *options, path])
    if not document.endswith(b"\n"):
        fail("the document does not end with a line feed")
    top = parse(document)
    if top.get("type") != "FeatureCollection" or not isinstance(top.get("features"), list):
        fail("not a FeatureCollection with a list of features")
    storm_columns, storm_rows = table(run([binary, "--storms", path]))
    fix_columns, fix_rows = table(run([binary, path])) if points else ([], [])

    storm_count = fix_count = 0
    crossed = {}
    features = top["features"]
    i = 0
    while i < len(features):
        feature = features[i]
        where = f"feature {i + 1}"
        if feature.get("type") != "Feature" or "geometry" not in feature or "properties" not in feature:
            fail(f"{where}: not a Feature with a geometry and properties")
        properties = feature["properties"] or {}
        row = row_of(properties, storm_columns, where)
        if storm_count >= len(storm_rows):
            fail(f"{where}: more storms than the storm table's {len(storm_rows)}")
        if row != storm_rows[storm_count]:
            fail(f"{where}: properties {row}, the storm table's row {storm_rows[storm_count]}")
        where += f" ({properties['id']})"
        points_of_storm, crossings_of_storm = geometry_positions(feature["geometry"], where)
        fixes = int(properties["fixes"])
        kind = (feature["geometry"] or {}).get("type")
        if (fixes == 0) != (kind is None) or (fixes == 1) != (kind == "Point"):
            fail(f"{where}: {fixes} fixes drawn as {kind}")
        if "bbox" in feature:
            check_bbox(feature["bbox"], points_of_storm, where)
        if crossings_of_storm:
            crossed[properties["id"]] = crossings_of_storm
        storm_count += 1
        i += 1
        if not points:
            continue
        for k in range(fixes):
            if i >= len(features):
                fail(f"{where}: {k} of its {fixes} fixes' points")
            point = features[i]
            point_where = f"feature {i + 1}, fix {k + 1} of {properties['id']}"
            geometry = point.get("geometry") or {}
            if point.get("type") != "Feature" or geometry.get("type") != "Point":
                fail(f"{point_where}: not a Point Feature")
            lon, lat = position(geometry.get("coordinates"), point_where)
            fix = point.get("properties") or {}
            row = row_of(fix, fix_columns, point_where)
            if fix_count >= len(fix_rows) or row != fix_rows[fix_count]:
                fail(f"{point_where}: properties {row}, the fixes table's row "
                     f"{fix_rows[fix_count] if fix_count < len(fix_rows) else None}")
            # A fix past a pole is drawn at the pole.
            if lon != float(fix["lon"]) or lat != max(-90.0, min(90.0, float(fix["lat"]))):
                fail(f"{point_where}: drawn at {lon}, {lat}, not at its row's {fix['lon']}, {fix['lat']}")
            fix_count += 1
            i += 1

    if storm_count != storms or storm_count != len(storm_rows):
        fail(f"{storm_count} storm features; the file has {storms}, the storm table {len(storm_rows)}")
    if fix_count != len(fix_rows):
        fail(f"{fix_count} point features, the fixes table {len(fix_rows)} rows")
    for storm, times in crossings.items():
        if crossed.get(storm, 0) != times:
            fail(f"{storm} crosses 180 degrees {crossed.get(storm, 0)} times, not {times}")
    across = ", ".join(f"{s} {n}" for s, n in crossed.items()) or "none"
    print(f"{os.path.basename(path)}: {storm_count} storms, {fix_count} points; crossing 180: {len(crossed)} ({across})")


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    binary, path, storms = argv[1], argv[2], int(argv[3])
    rest = argv[4:]
    points = "--points" in rest
    crossings = {}
    if "--crossings" in rest:
        for item in rest[rest.index("--crossings") + 1:]:
            storm, _, times = item.partition("=")
            crossings[storm] = int(times)
    if not os.path.isfile(path):
        print(f"skipped: no real data: {path} is absent")
        return 77
    try:
        check(binary, path, storms, points, crossings)
    except Failure as e:
        print(f"{os.path.basename(path)}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
