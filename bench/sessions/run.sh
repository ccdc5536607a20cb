#!/bin/sh
# Prints how long grouping 5,000 sessions takes in Node, and in Chromium how long the Sessions
# screen and the sidebar take to show them and to scroll to their ends, one sessions update takes
# to re-render, and 10 MB of terminal output takes to replay. An optional argument sets the runs per browser figure.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/web"
npx tsx "$root/bench/sessions/grouping.mts"
npx tsx "$root/bench/sessions/browser.mts" "$@"
