#!/usr/bin/env bash
# Sets up this machine (packages, web packages), builds everything and starts Tesselyn.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DTESSELYN_TEST_BUILD=OFF
exec "$here/build/tesselyn-desktop" "$@"
