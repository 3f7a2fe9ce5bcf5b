# SPDX-License-Identifier: MIT
# Sourced by every script that gives a test a display server, a bus or a screen reader of its
# own (tests/support/a11y-session.sh, tests/Main/platform_test.sh): starts each, waits until it
# answers, and ends everything it started, the last started first, when the script ends.
#   session_retry TRIES COMMAND...   the command every tenth of a second until it succeeds
#   session_start_x [WIDTHxHEIGHT]   an X server of its own, 24 bits deep (or as WIDTHxHEIGHTxDEPTH
#                                    says); exports DISPLAY
#   session_start_bus                a D-Bus session bus of its own; exports its address
#   session_started PID              one more process to end with the script
# $session_work is a folder of the session's own, removed at the end.

session_pids=()
session_x_pid=""
session_work="$(mktemp -d)"
session_end() {
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        if [ "${session_pids[i]}" = "$session_x_pid" ]; then
            session_stop_x
        else
            kill "${session_pids[i]}" 2>/dev/null || true
        fi
    done
    wait 2>/dev/null || true
    rm -rf "$session_work"
}
trap session_end EXIT

session_started() { session_pids+=("$1"); }

session_retry() {
    local tries="$1"
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Whether the X server completes a client's connection setup on the abstract socket, which
# Xlib tries first, and on the socket file. A display that is named is not yet one that answers.
session_x_answers() {
    /usr/bin/python3 - "$1" <<'PYTHON'
import socket
import sys

def answers(address):
    try:
        with socket.socket(socket.AF_UNIX) as connection:
            connection.settimeout(2)
            connection.connect(address)
            connection.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")  # protocol 11.0, no auth
            return connection.recv(1) == b"\x01"
    except OSError:
        return False


# Both ways in: python-xlib knows only the file.
name = "/tmp/.X11-unix/X" + sys.argv[1]
sys.exit(0 if answers("\0" + name) and answers(name) else 1)
PYTHON
}

# The server picks a free display itself, so that tests run in parallel cannot race for one. It
# does not reset when its last client leaves, so that a client that comes and goes (the
# readiness check, a bus launcher, a window manager that is killed) cannot leave the next one
# to meet a resetting server.
# One server at a time looks for its display or ends, for every test of this user. A server
# that tries a display another is just taking unlinks that one's socket file when it moves on;
# a server that ends gives up its display before it unlinks its socket file, so a server that
# starts in between loses its file. Clients that connect by the file (python-xlib's, the
# stand-in window managers) then miss their server: twice in thirteen loaded runs with both
# builds' suites side by side a window was framed by another test's window manager, and once a
# new server did not answer at all.
session_x_lock="${TMPDIR:-/tmp}/achtdamen-x-start-$(id -u).lock"
session_x_locked() { # COMMAND...: runs it holding the lock
    local lock status=0
    exec {lock}>>"$session_x_lock"
    flock "$lock"
    "$@" {lock}>&- || status=$?
    flock -u "$lock"
    exec {lock}>&-
    return "$status"
}
# Servers of other users, which this lock does not hold back, may still take a display from
# under a new one: that one is ended and another started, three times at most.
session_start_x() {
    local size="${1:-1024x768}" tries=3
    [[ "$size" == *x*x* ]] || size="${size}x24"
    while ! session_x_locked session_start_x_alone "$size"; do
        session_x_locked session_end_x
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        echo "Starting another X server."
    done
}
session_start_x_alone() {
    local display
    Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp \
        3>"$session_work/display" >"$session_work/xvfb.log" 2>&1 &
    session_x_pid=$!
    session_started "$session_x_pid"
    session_retry 100 test -s "$session_work/display" ||
        { echo "Xvfb did not start:"; cat "$session_work/xvfb.log"; return 1; }
    display="$(head -n 1 "$session_work/display")"
    session_retry 50 session_x_answers "$display" ||
        { echo "Xvfb on :$display does not answer:"; cat "$session_work/xvfb.log"; return 1; }
    export DISPLAY=":$display"
}
# Ends the server and waits until it is gone, socket file and all. One that has not ended
# within some 5 s is killed, and leaves its socket file to the next server on its display.
session_end_x() {
    [ -n "$session_x_pid" ] || return 0
    kill "$session_x_pid" 2>/dev/null || true
    local tries=500
    until session_x_ended; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { kill -KILL "$session_x_pid" 2>/dev/null || true; break; }
        sleep 0.01
    done
    wait "$session_x_pid" 2>/dev/null || true
    local i
    for i in "${!session_pids[@]}"; do
        [ "${session_pids[i]}" != "$session_x_pid" ] || unset 'session_pids[i]'
    done
    session_pids=("${session_pids[@]}")
    session_x_pid=""
    : >"$session_work/display"
}
session_stop_x() { session_x_locked session_end_x; }
# Whether the server has exited: gone, or a zombie not yet waited for.
session_x_ended() {
    local state=""
    { read -r _ _ state _ <"/proc/$session_x_pid/stat"; } 2>/dev/null || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

session_start_bus() {
    dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$session_work/bus" \
        2>"$session_work/bus.log" &
    session_started $!
    session_retry 50 test -s "$session_work/bus" ||
        { echo "The session bus did not start:"; cat "$session_work/bus.log"; return 1; }
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$session_work/bus")"
    export DBUS_SESSION_BUS_ADDRESS
}
