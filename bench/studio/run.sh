#!/bin/sh
# Prints the studio's figures: every benchmark script in this folder (Chromium, production
# build, against the stand-in daemon), then the sizes of the production bundle's chunks.
# BENCH_MODES=plain or webview limits the browser benchmarks to one way of running the page.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# From web/, so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web"
for script in "$here"/*.mts; do
  echo "== $(basename "$script" .mts)"
  npx tsx "$script"
done
echo "== bundle"
# Its figure is gathered once, by the sse bench.
BENCH_RESULTS= npx tsx "$root/bench/sse/bundle-sizes.mts"
