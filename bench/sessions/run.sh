#!/bin/sh
# Prints how long grouping 5,000 sessions takes in Node, and in Chromium how long the Sessions
# screen and the sidebar take to show them, one sessions update takes to re-render, and 10 MB of
# terminal output takes to replay. An optional argument sets the runs per browser figure.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/web"
NODE_PATH="$root/web/node_modules" npx tsx "$root/bench/sessions/grouping.mts"
NODE_PATH="$root/web/node_modules" npx tsx "$root/bench/sessions/browser.mts" "$@"
