#!/usr/bin/env bash
# Builds the web application (only when its sources changed since the last web build), then the
# native program that embeds it. Uses ccache when it is there (shared by every checkout below the
# same folder).
# Usage: scripts/build.sh [--no-web] [--target <name>] [build-dir] [extra cmake arguments...]
#   --no-web  keeps the web build that is already there (a second native configuration)
#   --target  builds that target and what it needs, not everything
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
web=1
target=()
while :; do
  case "${1:-}" in
    --no-web) web=0; shift ;;
    --target) target=(--target "${2:?--target needs a name}"); shift 2 ;;
    *) break ;;
  esac
done
dir=${1:-$here/build}; shift || true

# Everything the web build reads (sources, package files, configuration) by name and content; the
# output, the installed packages and what tools write beside the sources stay out.
web_sources() {
  (cd "$here/web" && find . \( -path ./node_modules -o -path ./dist -o -path ./test-results \) -prune -o \
    -type f ! -name '*.tsbuildinfo' ! -name .dist-sources -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum)
}
if ((web)); then
  stamp=$here/web/.dist-sources
  sources=$(web_sources)
  if [ ! -f "$here/web/dist/index.html" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$sources" ]; then
    rm -f "$stamp"
    (cd "$here/web" && npm run build --silent)
    echo "$sources" >"$stamp"
  fi
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
fi
cmake -S "$here" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" "${target[@]}"
