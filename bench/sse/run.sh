#!/bin/sh
# Prints how many small server-sent events per second the page's reader parses in Node, and
# the sizes of the production bundle (plain, gzip, Brotli).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
# Run from web/ so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web"
npx tsx "$root/bench/sse/reader-throughput.mts"
npx tsx "$root/bench/sse/bundle-sizes.mts"
