#!/usr/bin/env bash
# Makes a fresh Wine prefix in a private temporary folder and prints its path; or, with
# `stop <prefix>`, ends that prefix's Wine server and removes the folder.
#
#   prefix=$(scripts/wine/prefix.sh) && WINEPREFIX=$prefix ctest ... ; scripts/wine/prefix.sh stop "$prefix"
#
# Console programs need no display; the Mono and Gecko installers are switched off, so nothing
# asks a question or downloads anything. The server is kept running until `stop`, so that the
# tests that follow each start in a fraction of a second instead of booting Wine again.
set -euo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
boot=/usr/lib/wine/wine64
[ -x "$boot" ] || boot=$(command -v wine64 || command -v wine)

if [ "${1:-}" = stop ]; then
  prefix=${2:?usage: prefix.sh stop <prefix>}
  [ -f "$prefix/.tesselyn-prefix" ] || { echo "prefix.sh: $prefix is not a Wine prefix" >&2; exit 1; }
  WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
  rm -rf "$prefix"
  exit 0
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tesselyn-wine.XXXXXX")
export WINEPREFIX=$prefix
# The server and the prefix's background services start here, with no terminal or pipe of the
# caller's: a service started later by a test would hold that test's output open after it ended.
"$server" -p
if ! "$boot" wineboot --init </dev/null >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  "$server" -k 2>/dev/null || true
  rm -rf "$prefix" "$prefix.log"
  exit 1
fi
rm -f "$prefix.log"
# The registry reaches the disk only when the server writes it out: this marks the prefix as ready.
touch "$prefix/.tesselyn-prefix"
echo "$prefix"
