#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The move-time field's memory under pastes on the real path: the program in an X server of its
# own (Xvfb), the text on X's clipboard (xclip), Ctrl+A, Ctrl+V through XTEST
# (bench/paste_memory_x.py). Each case in a new server and program:
#   600 pastes of 100,000 digits, one at a time; the same 600 in a burst; a burst of 500 pastes
#   of 1,000,000 digits (the line edit keeps 32,767 of them).
# Prints one KEY=VALUE line per case; growth_kb is resident memory after the pastes less before.
#   paste_memory_x.sh [PROGRAM]      (build/src/achtdamen unless told)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/src/achtdamen}"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_XCB_GL_INTEGRATION=none

one_case() {
    local pastes="$1" mode="$2" digits="$3"
    (
        # shellcheck source=../tests/support/session.sh
        source "$root/tests/support/session.sh"
        session_start_x
        QT_QPA_PLATFORM=xcb "$program" >"$session_work/program.log" 2>&1 &
        local pid=$!
        session_started "$pid"
        local window
        window="$(xdotool search --sync --name '^Acht-Quorin-Problem$' | head -n 1)"
        # No window manager: the focus is given by hand. Start takes it on activation; two
        # Tabs on, past Abbruch, is the move-time field.
        xdotool windowfocus --sync "$window"
        xdotool key Tab Tab
        head -c "$digits" /dev/zero | tr '\0' 7 | xclip -selection clipboard -quiet \
            >/dev/null 2>&1 &
        session_started $!
        session_retry 50 sh -c "xclip -selection clipboard -o 2>/dev/null | head -c 1 | grep -q 7"
        echo "digits=$digits $(/usr/bin/python3 "$root/bench/paste_memory_x.py" "$pid" \
            "$window" "$pastes" "$mode")"
    )
}

one_case 600 paced 100000
one_case 600 burst 100000
one_case 500 burst 1000000
