#!/usr/bin/env bash
# Start-up, memory and bridge figures of the program against a bare WebKitGTK window showing the
# same page. Needs a test build (it drives the page through the test script harness).
# Usage: bench/startup/run.sh [build dir (default build-test)] [runs (default 5)]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-test}
runs=${2:-5}
out=$here/bench/out
mkdir -p "$out"
dist=$here/web/dist
[ -f "$dist/index.html" ] || dist=$here/assets/placeholder
cc -O2 -o "$out/bare_window" "$here/bench/startup/bare_window.c" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  node "$here/bench/startup/measure.mjs" "$build/tesselyn-desktop" "$out/bare_window" "$dist" "$runs"
