#!/usr/bin/env bash
# Runs the end-to-end cases against the Windows build under Wine.
#   tests/wine_e2e.sh HARNESS EXE [gtest options...]
#   tests/wine_e2e.sh --skip REASON
# HARNESS is an end-to-end test program built for this machine: e2e_test (its own
# trakcsv is the POSIX reference), check_test or tidy_test; EXE is the Windows build of
# the program it tests: trakcsv.exe, trakcsv-check.exe or trakcsv-tidy.exe. Each user
# that runs a case gets a Wine prefix of its own in a scratch folder; one wine server is
# kept up for the whole run.
# Exit status 77 means skipped, with the reason and what to install printed first.
set -uo pipefail

skip() {
  echo "SKIPPED: $1"
  exit 77
}

[ "${1:-}" = --skip ] && skip "${2:-}"
harness=${1:?usage: tests/wine_e2e.sh HARNESS EXE [gtest options...]}
exe=${2:?usage: tests/wine_e2e.sh HARNESS EXE [gtest options...]}
shift 2

# Debian's wine64 package keeps wine64 out of PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || skip "Windows end-to-end tests need Wine: apt-get install wine64"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver64
[ -f "$exe" ] || skip "no $exe: build it with the windows preset (needs g++-mingw-w64-x86-64-posix)"
[ -x "$harness" ] || { echo "no harness at $harness"; exit 1; }

# Sticky and open to all, like /tmp: the unprivileged user of the permission cases
# makes its own prefix here.
state=$(mktemp -d "${TMPDIR:-/tmp}/trakcsv-wine-XXXXXX")
chmod 1777 "$state"
runner=$state/run-under-wine

cat >"$runner" <<EOF
#!/bin/sh
# Starts a Windows program under Wine in the calling user's own prefix, which is made
# on first use, silently, so the program's error stream holds only what it wrote. Wine
# reads the arguments and the file names of this system in its locale's encoding: UTF-8.
export WINEPREFIX="$state/prefix-\$(id -u)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
[ -w "\${HOME:-/nonexistent}" ] || export HOME="\$WINEPREFIX"
if [ ! -f "\$WINEPREFIX/system.reg" ]; then
  mkdir -p "\$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
fi
exec "$wine" "\$@"
EOF
chmod 755 "$runner"

export WINEPREFIX=$state/prefix-$(id -u) WINEDEBUG=-all
cleanup() {
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT

echo "Wine: $("$wine" --version 2>/dev/null)"
mkdir -p "$WINEPREFIX"
"$wineserver" -p  # one server for every case, until the cleanup ends it
# The prefixes are made before the first case, outside its time limit: this user's, and
# that of user 65534, whom the permission cases run as when this is root.
"$runner" cmd /c exit 0 >/dev/null 2>&1
if [ "$(id -u)" = 0 ] && [ -x /usr/bin/setpriv ]; then
  /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "$runner" cmd /c exit 0 >/dev/null 2>&1
fi

TRAKCSV_E2E_BINARY=$exe TRAKCSV_E2E_RUNNER=$runner TRAKCSV_E2E_HOST=windows "$harness" "$@"
