#!/usr/bin/env bash
# Runs the LibreOffice Calc recipe of doc/loading-recipes.md: Calc, headless, opens the
# fixes table and the storm table with the import options of the page's block
# <!-- recipe: tidy-calc --> and saves them as flat OpenDocument spreadsheets (.fods), one
# start of Calc for both. Every cell must then hold its CSV field with the type the page
# promises: the numbers as numbers, the times as dates and times, the texts as text and an
# empty field as an empty cell. The tables are made of a small HURDAT2 file (radii, a
# landfall, an unknown wind) and of the card file given (examples/sample.trk), whose
# storms give the cards' own columns.
# Exits 77 (a skip) with the reason where soffice or python3 is missing.
#   tests/spreadsheet_recipe_test.sh TIDY_BINARY PAGE CARD_FILE
set -uo pipefail
binary=${1:?usage: tests/spreadsheet_recipe_test.sh TIDY_BINARY PAGE CARD_FILE}
page=${2:?}
cards=${3:?}

skip() {
  echo "skipped: $1"
  exit 77
}
command -v soffice >/dev/null ||
  skip "soffice is not installed (apt-get install --no-install-recommends libreoffice-calc-nogui)"
command -v python3 >/dev/null || skip "python3 is not installed, which reads the spreadsheets back"

# The page's command, and the import options in it.
command=$(awk -v marker="<!-- recipe: tidy-calc -->" '
  $0 == marker { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$page")
infilter=$(printf '%s\n' "$command" | grep -o -- '--infilter="[^"]*"' | head -n 1)
if [ -z "$infilter" ]; then
  echo "FAILED: $page has no block <!-- recipe: tidy-calc --> with --infilter=\"...\""
  exit 1
fi
infilter=${infilter#--infilter=\"}
infilter=${infilter%\"}

binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
cards=$(cd "$(dirname "$cards")" && pwd)/$(basename "$cards")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat >pacific.txt <<'EOF'
EP011949,            UNNAMED,      2,
19490611, 0000,  , TS, 20.2N, 106.3W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,
19490611, 0600,  , TS, 20.2N, 106.4W,  45, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,
CP021957,             IONE 2,      2,
19570909, 1200, L, HU, 20.1N, 179.8W,  75,  950,  120,  100,   80,  110,   60,   50,   40,   50,   30,   25,   20,   25,   20
19570909, 1800,  , HU, 19.7N, 179.0E, -99, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999
EOF
if ! "$binary" pacific.txt "$cards" >fixes.csv || ! "$binary" --storms pacific.txt "$cards" >storms.csv; then
  echo "FAILED: trakcsv-tidy could not make the tables"
  exit 1
fi

# A profile of its own, so that the run neither meets a Calc already running nor changes
# the user's settings.
soffice --version
if ! soffice -env:UserInstallation="file://$work/profile" --headless --infilter="$infilter" --convert-to fods \
  --outdir out fixes.csv storms.csv >soffice.log 2>&1; then
  echo "FAILED: soffice could not convert the tables:"
  cat soffice.log
  exit 1
fi

python3 - <<'EOF'
import csv
import sys
import xml.etree.ElementTree as ET

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXTS = {"id", "name", "record", "status", "stage", "basin", "max_intensity", "us_impacts"}
TIMES = {"time", "start", "end", "peak_wind_time"}
faults = []


def cells(row, width):
    """The row's cells as (value type, value, text), a repeated cell as many times as it stands."""
    out = []
    for cell in row.iter(TABLE + "table-cell"):
        kind = cell.get(OFFICE + "value-type")
        value = cell.get(OFFICE + "date-value") if kind == "date" else cell.get(OFFICE + "value")
        text = " ".join("".join(cell.itertext()).split())
        out += [(kind, value, text)] * int(cell.get(TABLE + "number-columns-repeated", "1"))
    return out[:width]


def fault(table, row, column, field, cell):
    faults.append(f"{table} row {row} column {column}: the field {field!r} is the cell {cell}")


for table in ("fixes", "storms"):
    with open(f"{table}.csv", newline="", encoding="utf-8") as file:
        fields = list(csv.reader(file))
    header = fields[0]
    rows = [cells(row, len(header)) for row in ET.parse(f"out/{table}.fods").iter(TABLE + "table-row")]
    rows = [row for row in rows if any(kind is not None for kind, _, _ in row)]
    if len(rows) != len(fields):
        faults.append(f"{table}: {len(rows)} rows in the spreadsheet, {len(fields)} lines in the table")
        continue
    before = len(faults)
    for number, (line, row) in enumerate(zip(fields, rows), 1):
        for column, field, cell in zip(header, line, row):
            kind, value, text = cell
            if field == "":
                good = kind is None
            elif number == 1 or column in TEXTS:
                good = kind == "string" and text == field
            elif column in TIMES:
                # Midnight is written as the date alone.
                good = kind == "date" and (value if "T" in value else value + "T00:00:00") == field.replace(" ", "T")
            else:
                good = kind == "float" and float(value) == float(field)
            if not good:
                fault(table, number, column, field, cell)
    if len(faults) == before:
        print(f"{table}: {len(rows)} rows, every cell of the type the page says")
if faults:
    print("FAILED: cells that Calc did not read as the page says:")
    print("\n".join(faults[:20]))
    sys.exit(1)
EOF
