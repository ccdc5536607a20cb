#!/bin/sh
# Prints how fast a long session's events fold into a transcript, how long rewritten files take
# to diff and how long large messages take to render in the markdown subset.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/web"
# The script lives outside web/, so the web packages are found through NODE_PATH.
# Production builds of React, as the packaged application runs them.
NODE_ENV=production NODE_PATH="$root/web/node_modules" exec npx tsx "$root/bench/transcript/fold-and-render.ts"
