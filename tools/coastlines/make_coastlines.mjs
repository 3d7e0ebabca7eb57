#!/usr/bin/env node
// Makes data/coastlines.txt, the world's land that trakcsv-tidy's map draws, from Natural
// Earth's 1:50m land polygons as the npm package world-atlas ships them (TopoJSON).
//
//   node tools/coastlines/make_coastlines.mjs                  fetch world-atlas with npm
//   node tools/coastlines/make_coastlines.mjs --package DIR    use an unpacked world-atlas
//   ... --out FILE                                            write elsewhere
//
// Only node's standard library is used, besides npm to fetch the package into a temporary
// folder that is removed afterwards. The TopoJSON is decoded here (quantized arcs as sums
// of deltas, scaled and translated; a ring as a list of arc indices, ~i for arc i walked
// backwards). The rings are then made planar for a map in longitude and latitude:
//   - a ring that crosses the antimeridian is cut there into one ring on each side;
//   - a ring around a pole (Antarctica) is closed along the map's edge through the pole;
// and put in hundredths of a degree, with repeated points and rings that have no area left
// dropped. Holes (the Caspian Sea) are rings like the others: a place is on land when an
// odd number of rings hold it. The build writes the file into the program
// (cmake/embed_coastlines.cmake).
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const PACKAGE = 'world-atlas';
const VERSION = '2.0.2';
const SOURCE = 'land-50m.json';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

function parseArgs(argv) {
  const args = { package: null, out: path.join(root, 'data', 'coastlines.txt') };
  for (let i = 0; i < argv.length; i++) {
    const value = argv[i + 1];
    if (argv[i] === '--package' && value) args.package = argv[++i];
    else if (argv[i] === '--out' && value) args.out = argv[++i];
    else {
      console.error('usage: make_coastlines.mjs [--package DIR] [--out FILE]');
      process.exit(2);
    }
  }
  return args;
}

// The package's folder, fetched by npm into a temporary folder unless one is given.
function fetchPackage(given, temporary) {
  if (given) return given;
  execFileSync('npm', ['install', '--prefix', temporary, '--no-save', '--no-package-lock', '--ignore-scripts',
    '--no-audit', '--no-fund', '--loglevel=error', `${PACKAGE}@${VERSION}`], { stdio: 'inherit' });
  return path.join(temporary, 'node_modules', PACKAGE);
}

// TopoJSON: every polygon's rings as arrays of [lon, lat] in degrees, the first point
// repeated at the end.
function decodeRings(topology) {
  const [sx, sy] = topology.transform.scale;
  const [tx, ty] = topology.transform.translate;
  const arcs = topology.arcs.map((arc) => {
    let x = 0, y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * sx + tx, y * sy + ty];
    });
  });
  const ring = (indices) => {
    const points = [];
    for (const index of indices) {
      const arc = index < 0 ? arcs[~index].slice().reverse() : arcs[index];
      // Each arc after the first starts where the one before it ended.
      points.push(...(points.length ? arc.slice(1) : arc));
    }
    return points;
  };
  const rings = [];
  const walk = (geometry) => {
    if (geometry.type === 'GeometryCollection') geometry.geometries.forEach(walk);
    else if (geometry.type === 'Polygon') rings.push(...geometry.arcs.map(ring));
    else if (geometry.type === 'MultiPolygon') for (const polygon of geometry.arcs) rings.push(...polygon.map(ring));
    else throw new Error(`unexpected geometry ${geometry.type}`);
  };
  for (const object of Object.values(topology.objects)) walk(object);
  return rings;
}

// The ring's longitudes made continuous: a step of more than half the world is a step
// across the antimeridian.
function unwrap(ring) {
  const out = [ring[0].slice()];
  for (let i = 1; i < ring.length; i++) {
    let lon = ring[i][0];
    const before = out[i - 1][0];
    while (lon - before > 180) lon -= 360;
    while (lon - before < -180) lon += 360;
    out.push([lon, ring[i][1]]);
  }
  return out;
}

// The part of a closed ring on one side of the meridian x = edge (Sutherland-Hodgman): keep
// says whether a longitude is on the kept side. Where the ring leaves the side more than
// once, the parts are joined along the edge, which adds no area.
function clip(ring, edge, keep) {
  const out = [];
  for (let i = 0; i + 1 < ring.length; i++) {
    const [a, b] = [ring[i], ring[i + 1]];
    const [inA, inB] = [keep(a[0]), keep(b[0])];
    if (inA) out.push(a);
    if (inA !== inB) {
      const t = (edge - a[0]) / (b[0] - a[0]);
      out.push([edge, a[1] + t * (b[1] - a[1])]);
    }
  }
  if (out.length) out.push(out[0]);
  return out;
}

const shift = (ring, by) => ring.map(([lon, lat]) => [lon + by, lat]);

// A ring around a pole, unwrapped: it ends a whole turn east or west of where it starts.
// Cut where it crosses the antimeridian and closed along the map's edge through the pole.
function closeAroundPole(ring) {
  const pole = ring.reduce((sum, [, lat]) => sum + lat, 0) < 0 ? -90 : 90;
  // Walked eastwards from a start in [-180, 180), the turn spans [start, start + 360].
  let points = ring[ring.length - 1][0] < ring[0][0] ? ring.slice().reverse() : ring;
  points = shift(points, -360 * Math.floor((points[0][0] + 180) / 360));
  // Where the walk passes 180, the rest of it moves back by a turn.
  const west = [], east = [];
  for (let i = 0; i < points.length; i++) {
    const [a, b] = [points[i], points[i + 1]];
    if (a[0] <= 180) west.push(a);
    else east.push([a[0] - 360, a[1]]);
    if (b && a[0] <= 180 && b[0] > 180) {
      const lat = a[1] + ((180 - a[0]) / (b[0] - a[0])) * (b[1] - a[1]);
      west.push([180, lat]);
      east.push([-180, lat]);
    }
  }
  // East of the cut first (from -180), then the rest up to 180, then round by the pole.
  const walk = [...east, ...west];
  if (walk[0][0] !== -180 || walk[walk.length - 1][0] !== 180) throw new Error('a ring around a pole that winds');
  return [...walk, [180, pole], [-180, pole], walk[0]];
}

// The planar rings, within [-180, 180] of longitude, that a ring of the sphere makes.
function planar(ring) {
  const unwrapped = unwrap(ring);
  if (Math.abs(unwrapped[unwrapped.length - 1][0] - unwrapped[0][0]) > 180) return [closeAroundPole(unwrapped)];
  const lons = unwrapped.map(([lon]) => lon);
  const [min, max] = [Math.min(...lons), Math.max(...lons)];
  if (min >= -180 && max <= 180) return [unwrapped];
  if (max > 180) return [clip(unwrapped, 180, (x) => x <= 180), shift(clip(unwrapped, 180, (x) => x >= 180), -360)];
  return [clip(unwrapped, -180, (x) => x >= -180), shift(clip(unwrapped, -180, (x) => x <= -180), 360)];
}

// Hundredths of a degree, halves away from zero.
const hundredths = (degrees) => {
  const n = Math.sign(degrees) * Math.round(Math.abs(degrees) * 100);
  return n === 0 ? 0 : n;
};

// The ring in hundredths of a degree without repeated points, or null when it keeps no area.
function quantize(ring) {
  const out = [];
  for (const [lon, lat] of ring) {
    const p = [hundredths(lon), hundredths(lat)];
    const last = out[out.length - 1];
    if (!last || last[0] !== p[0] || last[1] !== p[1]) out.push(p);
  }
  if (out.length < 4) return null;
  let twiceArea = 0;
  for (let i = 0; i + 1 < out.length; i++) twiceArea += out[i][0] * out[i + 1][1] - out[i + 1][0] * out[i][1];
  return twiceArea === 0 ? null : out;
}

// The points of a line of the file: enough for about 100 columns.
const POINTS_A_LINE = 8;

// The file: a header of lines that begin with #, which the build leaves out, then each ring
// as a line with its number of points and its points, POINTS_A_LINE a line.
function generate(rings, about) {
  const lines = [
    '# The world\'s land for trakcsv-tidy\'s map: Natural Earth\'s 1:50m land polygons (public',
    `# domain, naturalearthdata.com), from ${SOURCE} of the npm package ${PACKAGE} ${VERSION}`,
    '# (ISC licence, copyright 2013-2019 Michael Bostock). See doc/coastlines.md.',
    `# SHA-256 of ${SOURCE}: ${about.sha256}`,
    '#',
    '# Made by tools/coastlines/make_coastlines.mjs; do not edit. Remake it with',
    '#   node tools/coastlines/make_coastlines.mjs',
    '# The build writes it into trakcsv-tidy (cmake/embed_coastlines.cmake), without these lines',
    '# that begin with #.',
    '#',
    `# ${about.rings} rings, ${about.points} points. A ring is a line with its number of points, then`,
    `# its points, ${POINTS_A_LINE} a line, each as longitude,latitude in hundredths of a degree (east and`,
    '# north positive), one blank between them; its first point again at the end. A place is on',
    '# land when an odd number of rings hold it.',
  ];
  for (const ring of rings) {
    lines.push(String(ring.length));
    for (let i = 0; i < ring.length; i += POINTS_A_LINE)
      lines.push(ring.slice(i, i + POINTS_A_LINE).map(([lon, lat]) => `${lon},${lat}`).join(' '));
  }
  lines.push('');
  return lines.join('\n');
}

const args = parseArgs(process.argv.slice(2));
const temporary = fs.mkdtempSync(path.join(os.tmpdir(), 'coastlines-'));
try {
  const folder = fetchPackage(args.package, temporary);
  const version = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8')).version;
  if (version !== VERSION) throw new Error(`${PACKAGE} ${version} found, ${VERSION} expected`);
  const bytes = fs.readFileSync(path.join(folder, SOURCE));
  const sphere = decodeRings(JSON.parse(bytes.toString('utf8')));
  const rings = sphere.flatMap(planar).map(quantize).filter((ring) => ring !== null);
  // The program keeps each number, a ring's count of points too, in 16 bits.
  for (const ring of rings) {
    if (ring.length > 32767) throw new Error(`a ring of ${ring.length} points`);
    for (const [lon, lat] of ring)
      if (Math.abs(lon) > 18000 || Math.abs(lat) > 9000) throw new Error(`point out of range: ${lon} ${lat}`);
  }
  const points = rings.reduce((sum, ring) => sum + ring.length, 0);
  const sha256 = createHash('sha256').update(bytes).digest('hex');
  const text = generate(rings, { rings: rings.length, points, sha256 });
  fs.writeFileSync(args.out, text);
  console.log(`${path.relative(process.cwd(), args.out)}: ${sphere.length} rings read, ${rings.length} written, ` +
    `${points} points, ${Buffer.byteLength(text)} bytes`);
} finally {
  fs.rmSync(temporary, { recursive: true, force: true });
}
