# Sourced by the bench scripts. `native_reference` builds the native reference once (into
# bench/out) and prints its times; `native_report BENCH BEFORE AFTER` reads a native bench's
# output on its input and prints its figures against the two reference measurements;
# `bare_window` builds the bare WebKitGTK window that runs the WebKit reference and prints its path.
bench_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench_out=$(cd "$bench_lib/.." && pwd)/out
mkdir -p "$bench_out"

native_reference() {
  if [ ! -x "$bench_out/native-reference" ] || [ "$bench_lib/reference.c" -nt "$bench_out/native-reference" ]; then
    cc -O2 -o "$bench_out/native-reference" "$bench_lib/reference.c"
  fi
  "$bench_out/native-reference"
}

native_report() {
  node "$bench_lib/report.mjs" "$@"
}

bare_window() {
  local source=$bench_lib/../startup/bare_window.c
  if [ ! -x "$bench_out/bare_window" ] || [ "$source" -nt "$bench_out/bare_window" ]; then
    # shellcheck disable=SC2046
    cc -O2 -o "$bench_out/bare_window" "$source" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
  fi
  echo "$bench_out/bare_window"
}
