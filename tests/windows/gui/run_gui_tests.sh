#!/usr/bin/env bash
# Runs the desktop tests under Wine in a prefix of their own, made on the test's display: Wine's
# desktop process keeps the display its prefix was made with, and the console tests' prefix has none
# (every window of these would be refused there).
# Usage (on a display): run_gui_tests.sh <windows_gui_tests.exe> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
prefix=$("$here/scripts/wine/prefix.sh" --on-display)
trap '"$here/scripts/wine/prefix.sh" stop "$prefix"' EXIT
WINEPREFIX=$prefix "$here/scripts/wine/run.sh" --test-program "$@"
