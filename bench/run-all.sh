#!/usr/bin/env bash
# Runs every benchmark and prints one table: each figure with its goal, the load average, this
# run's reference and the ratio, and whether the goal is met (judged by the ratio, so a loaded
# machine does not fail a goal that a quiet one meets). Each bench's whole output is kept in
# bench/out/run-all-<time>/.
# Usage: bench/run-all.sh [--cores N (pin every bench to the first N cores)] [--build DIR
#          (the test build, default build-test)] [bench ...  (default: all but soak and windows,
#          which take many minutes)]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-test
cores=
benches=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) benches+=("$1"); shift ;;
  esac
done
[ ${#benches[@]} -gt 0 ] || benches=(models network transcript sessions session-view studio playground shell startup bridge sse glob updater)
out=$root/bench/out/run-all-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
export BENCH_RESULTS=$out/figures.jsonl
: >"$BENCH_RESULTS"
pin=()
if [ -n "$cores" ]; then
  export BENCH_CPUS=0-$((cores - 1))
  pin=(taskset -c "$BENCH_CPUS")
fi
# The web benches measure the production build; the program's benches need the test build.
[ -f "$root/web/dist/index.html" ] || (cd "$root/web" && npm run build >"$out/web-build.txt" 2>&1)
failed=()
for bench in "${benches[@]}"; do
  case "$bench" in
    shell | startup | bridge) args=("$build") ;;
    *) args=() ;;
  esac
  echo "== $bench$([ -n "$cores" ] && echo " (cores $BENCH_CPUS)")"
  if ! "${pin[@]}" "$root/bench/$bench/run.sh" "${args[@]}" 2>"$out/$bench.err" | tee "$out/$bench.txt"; then
    failed+=("$bench")
    tail -5 "$out/$bench.err"
  fi
done
echo
node "$root/bench/lib/table.mjs" "$BENCH_RESULTS" | tee "$out/table.txt"
[ ${#failed[@]} -eq 0 ] || { echo "benches that failed: ${failed[*]} (see $out)"; exit 1; }
