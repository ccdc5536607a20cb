#!/usr/bin/env bash
# How long the program's main thread stalls while the page sends a 64 MiB call and reads a
# 64 MiB answer through the bridge (the goal: no stall over 50 ms). Needs a test build (it drives
# the page through the test script harness); runs in a network of its own, since the answer
# comes from a stand-in on the daemon's port.
# With --memory: what answers handed to a page cost its web process, each a script of its own
# against one fixed function body with the answer as its argument (a bare WebKitGTK window; no
# build of the program needed).
# Usage: bench/bridge/run.sh [build dir (default build-test)] [rounds (default 3)]
#        bench/bridge/run.sh --memory [answers per round (default 50000)] [rounds (default 3)] [runs (default 2)]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = --memory ]; then
  . "$here/bench/lib/common.sh"
  probe=$bench_out/answer_memory
  if [ ! -x "$probe" ] || [ "$here/bench/bridge/answer_memory.c" -nt "$probe" ]; then
    # shellcheck disable=SC2046
    cc -O2 -o "$probe" "$here/bench/bridge/answer_memory.c" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
  fi
  exec env NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 "$here/tests/e2e-common/with_display.sh" \
    node "$here/bench/bridge/answer_memory.mjs" "$probe" "${2:-50000}" "${3:-3}" "${4:-2}"
fi
build=${1:-$here/build-test}
rounds=${2:-3}
exec unshare -rn bash -c 'ip link set lo up && exec "$@"' _ \
  env NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  node "$here/bench/bridge/stall.mjs" "$build/tesselyn-desktop" "$rounds"
