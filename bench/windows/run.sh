#!/usr/bin/env bash
# Figures of the Windows build: a clean cross build's time (with the shared compiler cache, and
# with none), the size of the program with and without its debugging symbols, the time to set up a Wine prefix and to run the Windows tests in it, and
# the size of the embedded web application deflate-compressed against Brotli, and one start of a
# console tool through the hidden runner.
# Usage: bench/windows/run.sh [jobs (default 3)]   COLD=0 skips the build without cache.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"
here=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/tesselyn-bench-windows.XXXXXX")
# Build folders beside the usual ones, at the same depth, so the compiler cache can serve them.
cached=$here/build-windows-bench
cold=$here/build-windows-bench-cold
prefix=
cleanup() {
  [ -n "$prefix" ] && "$here/scripts/wine/prefix.sh" stop "$prefix"
  rm -rf "$work" "$cached" "$cold"
}
trap cleanup EXIT
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}

# No goals are set for these figures; the load and the reference place the run.
reference_before=$(native_reference)
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

build() {  # build <dir> [extra cmake arguments]: prints the seconds it took
  local dir=$1 started
  shift
  started=$(now)
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >/dev/null
  seconds "$started" "$(now)"
}

echo "clean cross build, $jobs jobs, shared compiler cache: $(build "$cached" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) s"
if [ "${COLD:-1}" = 1 ]; then
  echo "clean cross build, $jobs jobs, no compiler cache:     $(build "$cold") s"
fi

rm -rf "$cold"
exe=$cached/tesselyn-desktop.exe
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$exe"
echo "tesselyn-desktop.exe: $(stat -c %s "$exe") bytes, stripped (as installed) $(stat -c %s "$work/stripped.exe") bytes"

started=$(now)
prefix=$("$here/scripts/wine/prefix.sh")
echo "Wine prefix set-up: $(seconds "$started" "$(now)") s"
started=$(now)
(cd "$cached" && WINEPREFIX=$prefix ctest -j"$jobs" >"$work/ctest.log") || { cat "$work/ctest.log"; exit 1; }
echo "Windows tests under Wine ($(grep -o '[0-9]* tests failed out of [0-9]*' "$work/ctest.log")): $(seconds "$started" "$(now)") s"

read -r median slowest < <(WINEPREFIX=$prefix "$here/scripts/wine/run.sh" "$cached/bench_runner_start.exe")
echo "one console-tool start through the runner under Wine: median $median ms, slowest $slowest ms (of 20)"

# The asset table both ways, from the same folder the build embeds.
dist=$here/web/dist
[ -f "$dist/index.html" ] || dist=$here/assets/placeholder
tool=$cached/host-tools/embed_assets
"$tool" web "$dist" "$work/brotli.cpp"
"$tool" web-deflate "$dist" "$work/deflate.cpp"
# Each entry is written as {"key", data_N, <stored>u, <plain>u}.
sizes() { grep -oE 'data_[0-9]+, [0-9]+u, [0-9]+u' "$1" | awk -F'[ ,u]+' '{ s += $2; p += $3 } END { print s, p }'; }
read -r brotli plain < <(sizes "$work/brotli.cpp")
read -r deflate _ < <(sizes "$work/deflate.cpp")
echo "web assets from $(basename "$dist"): $plain bytes plain, Brotli $brotli bytes, deflate $deflate bytes" \
  "($(awk -v d="$deflate" -v b="$brotli" 'BEGIN { printf "%+.1f%%", (d - b) * 100 / b }') against Brotli)"
native_report windows "$reference_before" "$(native_reference)" </dev/null
