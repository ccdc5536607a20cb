#!/usr/bin/env bash
# The installed program's tests under Wine: a fresh prefix on the test's display (the program makes
# windows and message boxes), the program installed there from its installer as a user installs
# it, then the test program that starts it.
# Usage (on a display): run_program_tests.sh <installer.msi> <windows_program_tests.exe> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
installer=$(realpath "$1")
shift
prefix=$("$here/scripts/wine/prefix.sh" --on-display)
trap '"$here/scripts/wine/prefix.sh" stop "$prefix"' EXIT
export WINEPREFIX=$prefix
"$here/scripts/wine/run.sh" msiexec /i "$(echo "Z:$installer" | tr / '\\')" /qn
"$here/scripts/wine/run.sh" --test-program "$@"
