#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program ($ACHTDAMEN_PROGRAM) on the X display in force, as a user does, and times
# how long its window takes to be mapped and viewable; fails beyond the bound, or if it never
# comes. Run by platform_test.sh under a window manager, which asks the window's frame first.
set -euo pipefail
program="${ACHTDAMEN_PROGRAM:?the program to start}"
bound_ms="${ACHTDAMEN_FIRST_WINDOW_MS:-1500}"
title="Acht-Quorin-Problem"
give_up_ms=10000

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Qt names its hidden leader window after the program too; only the shown one is viewable.
viewable() {
    [ -n "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)" ]
}

started="$(now_ms)"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
waited=0
until viewable; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before its window was shown"
        exit 1
    fi
    waited=$(($(now_ms) - started))
    if [ "$waited" -gt "$give_up_ms" ]; then
        echo "no window after ${give_up_ms} ms"
        exit 1
    fi
    sleep 0.01
done
waited=$(($(now_ms) - started))
echo "first window viewable after ${waited} ms (bound ${bound_ms} ms)"
[ "$waited" -le "$bound_ms" ] || { echo "the first window came too late"; exit 1; }
