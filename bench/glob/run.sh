#!/usr/bin/env bash
# Name-pattern matching against the patterns that cost most: many stars before a name that
# almost matches (each star could take any part of it), and a long pattern of the page's size.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I"$top/src" "$here/pathological.cpp" "$top/src/base/glob_match.cpp" "$top/src/base/utf8_lossy.cpp" \
  -o "$work/bench"
before=$(native_reference)
"$work/bench" | tee "$work/output" | grep -v "^figure"
native_report glob "$before" "$(native_reference)" <"$work/output"
