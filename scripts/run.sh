#!/usr/bin/env bash
# Sets up this machine (packages, web packages), builds everything and starts Tesselyn.
# With --demo first, it starts it against the stand-in daemon and its sample data instead (see
# scripts/demo.sh); every other argument goes to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
demo=false
if [ "${1:-}" = --demo ]; then
  demo=true
  shift
  # Before the long set-up: a daemon that already runs would stop the demo anyway.
  "$here/scripts/demo.sh" --check || exit 1
fi
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DTESSELYN_TEST_BUILD=OFF -DTESSELYN_TESTS=OFF
if $demo; then exec "$here/scripts/demo.sh" "$here/build/tesselyn-desktop" "$@"; fi
exec "$here/build/tesselyn-desktop" "$@"
