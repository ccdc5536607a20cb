#!/usr/bin/env bash
# Runs a built program against the demo stand-in daemon (web/test/daemon/demo), with a private
# home folder so that nothing of the user's own (control token, start at login, settings) is
# read or changed. Quitting the program stops the stand-in and removes the home folder.
# Usage: scripts/demo.sh --check        says so and fails when the daemon's port is taken
#        scripts/demo.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
web="$here/web"

port_taken() {
  # Anything that accepts a connection there (a real daemon) must be left alone.
  if (exec 3<>/dev/tcp/127.0.0.1/36121) 2>/dev/null; then
    echo "port 36121 on 127.0.0.1 is taken: a Tesselyn daemon (or another program) listens there." \
      "The demo starts nothing; stop it first, or use the real daemon with ./scripts/run.sh." >&2
    return 0
  fi
  return 1
}

if [ "${1:-}" = --check ]; then
  if port_taken; then exit 1; fi
  exit 0
fi
program=${1:?usage: scripts/demo.sh PROGRAM [ARGS...]}
shift
if port_taken; then exit 1; fi

home=$(mktemp -d "${TMPDIR:-/tmp}/tesselyn-demo-XXXXXX")
runtime="$home/run"
mkdir -m 0700 "$runtime"
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  rm -rf "$home" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM  # until the program runs

coproc STANDIN {
  cd "$web" && exec node node_modules/tsx/dist/cli.mjs --tsconfig tsconfig.json test/daemon/demo/main.ts --home "$home"
}
standin_pid=$STANDIN_PID
standin_out=${STANDIN[0]} standin_in=${STANDIN[1]}
if ! read -r line <&"$standin_out" || [ "$line" != ready ]; then
  # It has said why on stderr (a taken port, most likely).
  wait "$standin_pid" 2>/dev/null || true
  standin_pid=
  exit 1
fi

# The private runtime folder gets the program's single-instance socket; the display and the
# session bus of the user's own runtime folder stay reachable.
old_runtime=${XDG_RUNTIME_DIR:-}
if [ -n "$old_runtime" ]; then
  case "${WAYLAND_DISPLAY:-}" in "" | /*) ;; *) export WAYLAND_DISPLAY="$old_runtime/$WAYLAND_DISPLAY" ;; esac
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$old_runtime/bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$old_runtime/bus"
  fi
fi
echo "demo: the stand-in daemon answers on 127.0.0.1:36121; quit Tesselyn to end the demo" >&2
HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" "$program" "$@" {standin_out}<&- {standin_in}>&- &
program_pid=$!
# Ctrl-C or a TERM to this script ends the program as a logoff does; the stand-in follows it.
trap 'kill -TERM "$program_pid" 2>/dev/null || true' INT TERM
while kill -0 "$program_pid" 2>/dev/null; do wait "$program_pid" || true; done
wait "$program_pid" && status=0 || status=$?
exit "$status"
