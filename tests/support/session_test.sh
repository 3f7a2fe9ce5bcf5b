#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X servers of tests running side by side keep out of each other's way (tests/support/
# session.sh): a server that starts while another ends slowly keeps its socket file once that
# one is gone, a server that does not end when told is killed, and a server that takes a display
# and never answers is replaced by another.
# The servers are stand-ins (x_server_stand_in.py) that look for displays far above the real
# ones, each run of this test from a display of its own.
set -euo pipefail
support="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; pkill -KILL -f "$scratch/bin/Xvfb" || true; wait
    rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$support/x_server_stand_in.py" "$scratch/bin/Xvfb"
# The stand-ins' sessions take a lock of their own: those that end slowly or never answer by
# design do not hold up other tests' servers.
export PATH="$scratch/bin:$PATH" STAND_IN_FIRST=$((20000 + $$ % 20000)) TMPDIR="$scratch"

failed=0
check() { # $1: what it shows; the rest: the test
    local what="$1"
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
within() { # SECONDS COMMAND...: the command every tenth of a second until it succeeds
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
# SESSION_SH OUT [GONE]: starts a server, writes its display to OUT, and once GONE exists tells
# whether the server still answers on both its sockets.
cat >"$scratch/session" <<'SH'
source "$1"
session_start_x || exit 1
echo "${DISPLAY#:}" >"$2"
[ -n "${3:-}" ] || exit 0
until [ -e "$3" ]; do sleep 0.1; done
session_x_answers "${DISPLAY#:}"
SH

# A server that ends slowly gives up its display, is still running, and unlinks its socket file
# 2 s later.
STAND_IN_ENDING="$scratch/ending" timeout 30 bash "$scratch/session" "$support/session.sh" \
    "$scratch/first" &
pids+=($!)
first=$!
check "the first server ends slowly" within 20 test -e "$scratch/ending"
timeout 30 bash "$scratch/session" "$support/session.sh" "$scratch/second" "$scratch/gone" \
    >"$scratch/second.log" 2>&1 &
pids+=($!)
second=$!
wait "$first" || true
touch "$scratch/gone"
second_status=0
wait "$second" || second_status=$?
shown() { cat "$1" 2>/dev/null || echo none; }
check "the second server took the first one's display (:$(shown "$scratch/first"), :$(shown "$scratch/second"))" \
    cmp -s "$scratch/first" "$scratch/second"
check "the second server still answers after the first has ended" test "$second_status" -eq 0

# A server that does not end when told.
status=0
STAND_IN_HUNG=1 timeout 30 bash "$scratch/session" "$support/session.sh" "$scratch/hung" \
    >"$scratch/hung.log" 2>&1 || status=$?
check "a session whose server hangs still ends (status $status)" test "$status" -eq 0
check "and its server is gone" bash -c "! pgrep -f '$scratch/bin/[X]vfb' >/dev/null"

# A server that takes a display and never answers.
status=0
STAND_IN_MUTE="$scratch/muted" timeout 60 bash "$scratch/session" "$support/session.sh" \
    "$scratch/third" >"$scratch/third.log" 2>&1 || status=$?
check "a server that never answers is replaced (status $status)" test "$status" -eq 0
check "and that is said" grep -q "Starting another X server" "$scratch/third.log"
[ "$failed" -eq 0 ] || { for log in "$scratch"/*.log; do echo "--- $log"; cat "$log"; done; }
exit "$failed"
