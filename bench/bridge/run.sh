#!/usr/bin/env bash
# How long the program's main thread stalls while the page sends a 64 MiB call and reads a
# 64 MiB answer through the bridge (the goal: no stall over 50 ms). Needs a test build (it drives
# the page through the test script harness); runs in a network of its own, since the answer
# comes from a stand-in on the daemon's port.
# Usage: bench/bridge/run.sh [build dir (default build-test)] [rounds (default 3)]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-test}
rounds=${2:-3}
exec unshare -rn bash -c 'ip link set lo up && exec "$@"' _ \
  env NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  node "$here/bench/bridge/stall.mjs" "$build/tesselyn-desktop" "$rounds"
