#!/bin/sh
# Main-thread time per second while the playground shows a 4 MB streamed answer in Chromium.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
# From web/, so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web"
npx tsx "$root/bench/playground/stream.mts"
