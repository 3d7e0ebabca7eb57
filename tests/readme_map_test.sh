#!/usr/bin/env bash
# The map that README.md shows is the program's picture as it draws it now: a change to the
# map's drawing asks for doc/make_map.sh to be run again. Skipped (77) without the data.
#   tests/readme_map_test.sh TIDY_BINARY ATLANTIC_HURDAT2_FILE SOURCE_DIR
set -euo pipefail
tidy=$1 atlantic=$2 top=$3
[ -r "$atlantic" ] || { echo "skipped: no Atlantic HURDAT2 file at $atlantic"; exit 77; }
if ! "$tidy" --svg --season 2005 --basin AL "$atlantic" | cmp - "$top/doc/atlantic-2005.svg"; then
  echo "doc/atlantic-2005.svg is not the map trakcsv-tidy draws now: run doc/make_map.sh"
  exit 1
fi
echo "doc/atlantic-2005.svg is the map trakcsv-tidy draws"
