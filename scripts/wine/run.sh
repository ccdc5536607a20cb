#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix named by WINEPREFIX, which the caller prepared
# with scripts/wine/prefix.sh. Refuses to run without one, so that no test falls back to a shared
# default prefix in the home folder.
#
#   run.sh PROGRAM ARGS...                 runs it, its status and output as they are
#   run.sh --test-program PROGRAM ARGS...  for test programs, which always print before they test:
#       one that failed before printing anything never ran, because Wine's own start failed (seen
#       once in hundreds of starts on a loaded machine); it is said so and started once more.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.tesselyn-prefix" ]; then
  echo "wine/run.sh: WINEPREFIX must name a prefix made by scripts/wine/prefix.sh" >&2
  exit 125
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Debian's 64-bit loader; the generic `wine` front end only adds a warning about 32-bit support.
loader=/usr/lib/wine/wine64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
[ "${1:-}" = --test-program ] || exec "$loader" "$@"
shift

seen=$(mktemp -d "${TMPDIR:-/tmp}/tesselyn-wine-run.XXXXXX")
trap 'rm -rf "$seen"' EXIT
mkfifo "$seen/out.pipe" "$seen/err.pipe"
for attempt in 1 2; do
  # The output passes through as it comes; a copy tells whether anything was printed.
  tee "$seen/out" <"$seen/out.pipe" &
  out_copy=$!
  tee "$seen/err" <"$seen/err.pipe" >&2 &
  err_copy=$!
  status=0
  "$loader" "$@" >"$seen/out.pipe" 2>"$seen/err.pipe" || status=$?
  wait "$out_copy" "$err_copy"
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] || [ -s "$seen/out" ] || [ -s "$seen/err" ]; then
    exit "$status"
  fi
  echo "wine/run.sh: $1 ended with status $status before printing anything: Wine did not start it; starting it again" >&2
done
