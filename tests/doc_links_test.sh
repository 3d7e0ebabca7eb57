#!/usr/bin/env bash
# Checks the links between the project's Markdown pages: every relative link of README.md,
# CONTRIBUTING.md and doc/*.md names a file that exists, and a link with an anchor
# (page.md#anchor, or #anchor within the page) names a heading of that page, by the anchor
# GitHub makes of it (lower case, punctuation dropped, blanks as hyphens, -1, -2 and so on
# for a heading that repeats). Links inside code are not links.
#   tests/doc_links_test.sh SOURCE_DIR
set -uo pipefail
source=${1:?usage: tests/doc_links_test.sh SOURCE_DIR}
cd "$source" || exit 2

# The anchors of a page's headings, one a line.
anchors() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced || !/^#+ / { next }
    {
      sub(/^#+ +/, "")
      slug = tolower($0)
      gsub(/[^a-z0-9 _-]/, "", slug)
      gsub(/ /, "-", slug)
      repeat = seen[slug]++
      print repeat ? slug "-" repeat : slug
    }' "$1"
}

# The link targets of a page, one a line, as LINE TARGET.
links() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]*\)/)) {
        print FNR, substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

failures=0
checked=0
for page in README.md CONTRIBUTING.md doc/*.md; do
  while read -r line target; do
    case $target in
      http:* | https:* | mailto:*) continue ;;
    esac
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    file=$page
    [ -z "$path" ] || file=$(dirname "$page")/$path
    if [ ! -e "$file" ]; then
      echo "$page:$line: the link to $target names $file, which is not there"
      failures=$((failures + 1))
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF "$anchor"; then
      echo "$page:$line: the link to $target names no heading of $file"
      failures=$((failures + 1))
    fi
  done < <(links "$page")
done
if [ "$failures" -gt 0 ]; then
  echo "FAILED: $failures of $checked links lead nowhere"
  exit 1
fi
echo "all $checked links between the pages lead where they say"
