#!/usr/bin/env python3
"""Checks a map of trakcsv-tidy's as a person sees it, from the PNG a real renderer made.

  svg_render_check.py well-formed SVG
      the SVG parses as XML.
  svg_render_check.py pixels SVG PNG CHECK PLACE [CHECK PLACE...]
      each place (LAT,LON), put on the picture by the projection the SVG's root element
      carries (data-west, data-east, data-south, data-north, data-left, data-right,
      data-top, data-bottom), shows: near it, a hurricane category's colour (landfall) or
      any class's (track); something neither land nor sea (drawn); the land's colour (land),
      the sea's (sea). coast LAT,LON:LAT,LON: going from the first place to the second, sea
      turns to land across a line darker than either (the coast line).

The colours are read from the SVG's own style sheet. The PNG is decoded with the standard
library alone: 8-bit RGBA or RGB, non-interlaced, filter types 0 to 4.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    at, idat, header = 8, [], None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("PNG of depth %d, colour type %d, interlace %d: not read here" % (depth, colour, interlace))
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            fail("PNG filter type %d" % kind)
        rows.append(line)
        previous = line
    return width, height, channels, rows


class Picture:
    def __init__(self, svg_path, png_path):
        root = ET.parse(svg_path).getroot()
        self.view = {k: float(root.get("data-" + k)) for k in
                     ("west", "east", "south", "north", "left", "right", "top", "bottom")}
        style = "".join(e.text or "" for e in root.iter("{http://www.w3.org/2000/svg}style"))
        self.colours = {}
        for name, prop, colour in re.findall(r"\.([\w-]+)\{(fill|stroke):#([0-9a-f]{6})", style):
            self.colours[name] = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        self.width, self.height, self.channels, self.rows = read_png(png_path)

    def place(self, lat, lon):
        v = self.view
        while lon < v["west"]:
            lon += 360
        while lon > v["east"]:
            lon -= 360
        x = v["left"] + (lon - v["west"]) * (v["right"] - v["left"]) / (v["east"] - v["west"])
        y = v["top"] + (v["north"] - lat) * (v["bottom"] - v["top"]) / (v["north"] - v["south"])
        return x, y

    def pixel(self, x, y):
        row = self.rows[int(y)]
        i = int(x) * self.channels
        return tuple(row[i:i + 3])

    def near(self, lat, lon, reach):
        """The pixels within reach of the place, nearest first."""
        x, y = self.place(lat, lon)
        around = [(dx, dy) for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)]
        around.sort(key=lambda d: d[0] * d[0] + d[1] * d[1])
        return [self.pixel(x + dx, y + dy) for dx, dy in around]


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def lat_lon(text):
    lat, lon = text.split(",")
    return float(lat), float(lon)


def brightness(c):
    return sum(c) / 3


def check_pixels(svg, png, checks):
    pic = Picture(svg, png)
    tracks = [pic.colours[k] for k in ("d", "s", "c1", "c2", "c3", "c4", "c5", "o")]
    categories = [pic.colours["c%d" % k] for k in range(1, 6)]
    land, sea = pic.colours["land"], pic.colours["sea"]
    for what, where in zip(checks[::2], checks[1::2]):
        if what in ("landfall", "track"):
            lat, lon = lat_lon(where)
            wanted = categories if what == "landfall" else tracks
            found = [p for p in pic.near(lat, lon, 2) if min(distance(p, c) for c in wanted) <= 24]
            if not found:
                fail("%s %s at pixel %.1f,%.1f: no track colour near, but %s" %
                     (what, where, *pic.place(lat, lon), pic.near(lat, lon, 2)[:5]))
            print("%s %s at pixel %.1f,%.1f: %s" % (what, where, *pic.place(lat, lon), found[0]))
        elif what == "drawn":
            lat, lon = lat_lon(where)
            got = pic.pixel(*pic.place(lat, lon))
            if distance(got, land) <= 30 or distance(got, sea) <= 30:
                fail("drawn %s: %s, the land's or the sea's colour" % (where, got))
            print("drawn %s at pixel %.1f,%.1f: %s" % (where, *pic.place(lat, lon), got))
        elif what in ("land", "sea"):
            lat, lon = lat_lon(where)
            wanted = land if what == "land" else sea
            got = pic.pixel(*pic.place(lat, lon))
            if distance(got, wanted) > 12:
                fail("%s at %s: %s, not the %s colour %s" % (what, where, got, what, wanted))
            print("%s %s at pixel %.1f,%.1f: %s" % (what, where, *pic.place(lat, lon), got))
        elif what == "coast":
            start, end = (lat_lon(t) for t in where.split(":"))
            (x0, y0), (x1, y1) = pic.place(*start), pic.place(*end)
            steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
            line = [pic.pixel(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps) for k in range(steps + 1)]
            if distance(line[0], sea) > 12 or distance(line[-1], land) > 12:
                fail("coast %s: from %s to %s, not from sea to land" % (where, line[0], line[-1]))
            darkest = min(line, key=brightness)
            if brightness(darkest) > min(brightness(sea), brightness(land)) - 15:
                fail("coast %s: no coast line between sea and land, the darkest pixel %s" % (where, darkest))
            print("coast %s: sea to land across %s" % (where, darkest))
        else:
            fail("unknown check " + what)


def main():
    if sys.argv[1] == "well-formed":
        ET.parse(sys.argv[2])
        return
    if sys.argv[1] == "pixels":
        check_pixels(sys.argv[2], sys.argv[3], sys.argv[4:])
        return
    fail("usage: svg_render_check.py well-formed SVG | pixels SVG PNG CHECK PLACE...")


if __name__ == "__main__":
    main()
