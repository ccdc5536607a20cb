#!/usr/bin/env bash
# Runs a command in a network of its own (only a loopback interface), so that a test whose
# stand-in must take the daemon's fixed port never meets another test, or a real daemon, there.
# Usage: with_own_network.sh command [arguments...]
set -euo pipefail
if [ "${TESSELYN_OWN_NETWORK:-}" != 1 ]; then
  command -v unshare >/dev/null || { echo "with_own_network.sh: unshare is missing" >&2; exit 1; }
  user=(); [ "$(id -u)" = 0 ] || user=(--map-root-user)
  TESSELYN_OWN_NETWORK=1 exec unshare --net "${user[@]}" -- "$0" "$@"
fi
ip link set lo up
exec "$@"
