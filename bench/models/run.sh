#!/bin/sh
# Prints how long the Models screen's largest views take to render in Chromium (production build).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
# From web/, so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web"
npx tsx "$root/bench/models/render.mts"
