#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a listener hears in the first minutes of the search at 1000 ms, at Orca's rates 25, 50
# and 85 side by side, each phrase with when it was handed on and begun and its lag behind its
# move; and the status bar's spoken length before a search, with three queens and at the first
# solution, at the default rate. About two and a half minutes.
#   orca_transcripts.sh [PROGRAM [FOLDER]]   PROGRAM: build/src/achtdamen; FOLDER keeps the
#                                            transcripts (rate-25.txt, ..., status-bar.txt)
# A11Y_ORCA_LISTEN_SECONDS sets the minutes' length (120).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/src/achtdamen}"
folder="${2:-$(mktemp -d)}"
mkdir -p "$folder"
seconds="${A11Y_ORCA_LISTEN_SECONDS:-120}"
export A11Y_ORCA_LISTEN_SECONDS="$seconds" A11Y_SESSION_SECONDS=$((seconds + 60))
listener="$root/tests/accessibility/accessibility_orca.py"
session="$root/tests/support/a11y-session.sh"
pids=()
for rate in 25 50 85; do
    A11Y_ORCA_RATE="$rate" "$session" orca "$program" "$listener" transcript \
        >"$folder/rate-$rate.txt" 2>&1 &
    pids+=($!)
done
"$session" orca "$program" "$listener" status-bar >"$folder/status-bar.txt" 2>&1 &
pids+=($!)
echo "Listening for $seconds s at rates 25, 50 and 85, and to the status bar (into $folder) ..." >&2
for pid in "${pids[@]}"; do wait "$pid"; done
for name in rate-25 rate-50 rate-85 status-bar; do
    echo "=== $name"
    # The transcript and the verdicts, not the session's own output after a failure.
    sed '/^--- the program.s output/,$d' "$folder/$name.txt"
done
