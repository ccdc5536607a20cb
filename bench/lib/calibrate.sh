#!/usr/bin/env bash
# Measures the quiet machine's reference of every engine (run it with nothing else running);
# "--write" stores them in bench/lib/references.json, against which every goal is judged.
set -euo pipefail
. "$(dirname "$0")/common.sh"
root=$(cd "$bench_lib/../.." && pwd)
native_reference >/dev/null
window=$(bare_window)
dist=$root/web/dist
[ -f "$dist/index.html" ] || dist=$root/assets/placeholder
cd "$root/web"
NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  npx tsx "$bench_lib/calibrate.mts" "$bench_out/native-reference" "$window" "$dist" "${1:-}"
