#!/usr/bin/env bash
# Soak: the Release program, visible on a display, a session bus and a network of its own, against
# the stand-in daemon with the demo's data and a session that keeps working, for a given time.
# The daemon's connections are cut at varied moments (event streams open, requests in flight, a
# slow answer) and the daemon restarts with a new control token; every process of the program
# is sampled (CPU, PSS, threads, descriptors) and a table of start/end values and slopes per
# minute is printed. A program that ends by itself is recorded (exit code or signal, its log, its
# core with a backtrace) and started again; the exit status is 1 when anything crashed.
# "--idle": no cuts and no traffic; the window visible on the main layout, then hidden in the
# tray, each phase for --minutes (the hidden one for --hidden-minutes when given), with the CPU of all processes together in each; "--idle-on chat"
# (or settings) shows a still screen in the visible phase instead of the network map, whose packets move;
# "--pointer-away" rests the pointer off the window instead of over the sidebar entry it clicked (its
# hover look and tooltip); "--gpu-bar-off" turns the GPU bar off first, and with it the page's one
# request a second for its readout.
# Figures, logs and cores go to bench/out/soak-<time>/.
# Usage: bench/soak/run.sh [--build DIR (default build)] [--minutes M (default 30; --idle: 2 per phase)]
#          [--cuts N (default 0)] [--restarts N (default 2 with cuts)] [--sample-seconds S (default 5)]
#          [--warmup-seconds W (default 60; --idle: 30)] [--step-ms MS (default 1500: the working
#          session's pace)] [--click-seconds S (default 15: screen changes)] [--seed N] [--idle]
#          [--idle-on network|chat|settings (default network)] [--hidden-minutes M (default --minutes)]
#          [--pointer-away] [--gpu-bar-off]
#          [--under-gdb (run the program under gdb, for where core files cannot be had)]
#          [--keep-cores N (default 5: cores of later crashes are removed, the crashes still counted)]
# Example: bench/soak/run.sh --minutes 30 --cuts 1000;  bench/soak/run.sh --idle --minutes 2
# The Release program: scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DTESSELYN_TEST_BUILD=OFF
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
program=$build/tesselyn-desktop
[ -x "$program" ] || { echo "no program at $program: build it first (see the usage above)" >&2; exit 2; }
out=$root/bench/out/soak-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"

# The tray the program hides into, built from the tray tests' watcher.
tray_host=$root/bench/out/soak-tray-host
if [ ! -x "$tray_host" ] || [ "$root/bench/soak/tray_host.cpp" -nt "$tray_host" ] || [ "$root/tests/tray/tray_watcher.cpp" -nt "$tray_host" ]; then
  read -ra flags < <(pkg-config --cflags --libs gio-2.0 x11)
  # Built under a name of its own and moved in whole: a soak started alongside never runs half a file.
  c++ -std=c++20 -O1 -o "$tray_host.$$" -I"$root/tests/tray" "$root/bench/soak/tray_host.cpp" "$root/tests/tray/tray_watcher.cpp" "${flags[@]}"
  mv -f "$tray_host.$$" "$tray_host"
fi

# Core dumps: the kernel writes them by its pattern. A plain name lands in the crashed program's
# working folder, which is its run's folder here; a pattern that pipes to a handler keeps them
# from us, so the program then runs under gdb, which writes the core itself.
ulimit -c unlimited
pattern=$(cat /proc/sys/kernel/core_pattern)
case "$pattern" in
  "|"*) echo "core pattern pipes to a handler ($pattern): the program runs under gdb" | tee "$out/cores.txt"
        args+=(--under-gdb) ;;
  /*) echo "core pattern is an absolute path ($pattern): cores go there, not to the run folders" | tee "$out/cores.txt" ;;
  *) echo "core pattern \"$pattern\": cores land in each run's folder" >"$out/cores.txt" ;;
esac

export NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1
set +e
"$root/tests/e2e-common/with_own_network.sh" "$root/tests/e2e-common/with_display.sh" \
  node "$root/bench/soak/soak.mjs" --program "$program" --out "$out" --tray-host "$tray_host" "${args[@]}" 2>&1 |
  tee "$out/output.txt"
exit "${PIPESTATUS[0]}"
