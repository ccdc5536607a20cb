#!/bin/sh
# Prints how fast the live session view draws a long transcript and a streamed chunk, and how
# long the page's thread is held while rewritten files are diffed (Chromium, production build).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
# From web/, so that tsx takes its TypeScript settings and the "@/" alias from there.
cd "$root/web" && exec npx tsx "$root/bench/session-view/chromium.mts" "$@"
