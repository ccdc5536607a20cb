#!/usr/bin/env bash
# Builds the web application, then the native program that embeds it.
# Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build}; shift || true
(cd "$here/web" && npm run build --silent)
cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
