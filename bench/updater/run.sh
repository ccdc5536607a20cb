#!/usr/bin/env bash
# Verification throughput of a 50 MiB update package, signed at run time with minisign.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I"$top/src" "$here/verify_throughput.cpp" "$top/src/platform/updater/minisign.cpp" \
  "$top/src/platform/updater/minisign_format.cpp" "$top/src/platform/linux/signature.cpp" "$top/src/base/base64.cpp" -lsodium -o "$work/bench"
head -c $((50 * 1024 * 1024)) /dev/urandom > "$work/package"
minisign -G -W -p "$work/k.pub" -s "$work/k.key" >/dev/null
minisign -S -s "$work/k.key" -m "$work/package" -t bench >/dev/null
base64 -w0 "$work/package.minisig" > "$work/sig.b64"
base64 -w0 "$work/k.pub" > "$work/key.b64"
before=$(native_reference)
"$work/bench" "$work/package" "$work/sig.b64" "$work/key.b64" | tee "$work/output" | grep -v "^figure"
native_report updater "$before" "$(native_reference)" <"$work/output"
