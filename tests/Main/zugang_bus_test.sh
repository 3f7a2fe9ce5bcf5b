#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the program on its own X server, D-Bus session and accessibility bus, and reads it there
# with the given reader as a screen reader would; everything started here ends here.
#   zugang_bus_test.sh PROGRAM READER
set -euo pipefail
program="$1"
reader="$2"

if [ -z "${ZUGANG_IN_SESSION:-}" ]; then
    # A session bus of our own; the reader's time limit keeps a hang to seconds.
    exec env ZUGANG_IN_SESSION=1 timeout --kill-after=5 60 dbus-run-session -- "$0" "$@"
fi

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The X server picks a free display itself, so parallel tests cannot race for one.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
pids+=($!)

status=0
timeout --kill-after=2 30 "$reader" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- program's output"; cat "$work/program.log"
    echo "--- accessibility bus's output"; cat "$work/bus.log"
fi
exit "$status"
