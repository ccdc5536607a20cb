#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix named by WINEPREFIX, which the caller prepared
# with scripts/wine/prefix.sh. Refuses to run without one, so that no test falls back to a shared
# default prefix in the home folder.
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
exec "$loader" "$@"
