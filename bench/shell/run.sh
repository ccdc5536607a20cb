#!/usr/bin/env bash
# Time from page load to the main layout against the stand-in daemon: in Chromium (plain browser
# and simulated web view) and in the real program, which needs a test build and the daemon's port.
# The program runs in a network of its own, since its stand-in daemon takes the daemon's port.
# Usage: bench/shell/run.sh [build dir (default build-test)] [runs (default 5)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-test}
runs=${2:-5}
# From web/, so that tsx takes its TypeScript settings and the "@/" alias from there.
(cd "$root/web" && npx tsx "$root/bench/shell/chromium.mts" "$runs")
unshare -rn bash -c 'ip link set lo up && exec "$@"' _ \
  env NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  node "$root/bench/shell/window.mjs" "$build/tesselyn-desktop" "$runs"
