#!/usr/bin/env bash
# Runs a command on a display and a D-Bus session of its own: Xvfb picks a free display number
# itself (-displayfd), so tests may run side by side; the bus ends with the command, before the
# display, so nothing of the machine's session leaks in and nothing outlives the test.
# Usage: with_display.sh command [arguments...]
set -euo pipefail
command -v Xvfb >/dev/null || { echo "with_display.sh: Xvfb is missing" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "with_display.sh: dbus-run-session is missing" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb now and then fails at its own start when many start at once (its keyboard map is compiled
# by a helper program that can fail under load); that is the harness's failure, not the test's,
# so a start that gives no display is tried again a few times. -noreset: when its last client
# goes, the server would otherwise start over (its keyboard map compiled again), and under load the
# next program of the same test waited for it in its connection for ever.
start_xvfb() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  if read -r -t 20 number <"$work/display" && [ -n "$number" ]; then return 0; fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
number=
for attempt in 1 2 3; do
  if start_xvfb; then break; fi
  echo "with_display.sh: Xvfb gave no display (attempt $attempt)" >&2
  cat "$work/xvfb.log" >&2
done
[ -n "$xvfb_pid" ] || exit 1

# A bus that starts no service on request: nothing the test did not start itself can outlive it
# (and hold the test's output open) or answer in its place.
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

unset DBUS_SESSION_BUS_ADDRESS
export DISPLAY=":$number" GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_USE_PORTAL=0
set +e
dbus-run-session --config-file="$work/bus.conf" -- "$@"
status=$?
exit $status
