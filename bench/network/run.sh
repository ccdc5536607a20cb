#!/bin/sh
# Prints the network map's layout time in Node, and the first render of the map and the list and
# the map's per-frame script time in Debian's Chromium.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
# Run from web/ so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web"
npx tsx "$root/bench/network/layout.mts"
npx tsx "$root/bench/network/views.mts"
