#!/usr/bin/env bash
# Start-up, memory and bridge figures of the program against a bare WebKitGTK window showing the
# same page. Needs a test build (it drives the page through the test script harness).
# Usage: bench/startup/run.sh [build dir (default build-test)] [runs (default 5)]
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-test}
runs=${2:-5}
dist=$here/web/dist
[ -f "$dist/index.html" ] || dist=$here/assets/placeholder
window=$(bare_window)
# A network of its own: whatever holds the daemon's port on this machine stays out of the figures.
unshare -rn bash -c 'ip link set lo up && exec "$@"' _ \
  env NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  node "$here/bench/startup/measure.mjs" "$build/tesselyn-desktop" "$window" "$dist" "$runs"
