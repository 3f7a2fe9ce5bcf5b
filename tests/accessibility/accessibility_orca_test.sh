#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program with Orca in real time in desktops of its own
# (tests/support/a11y-session.sh orca), side by side: the test takes as long as its longest
# desktop, about 100 s. Three listen at speech rates 25, 50 and 85 (50 is Orca's default, given
# by no settings at all; 25 and 85 are set as a user's own); a fourth presses Orca's own keys
# during searches with Orca run as a user runs it. Each desktop's output, with its transcript,
# is printed once it has ended.
#   accessibility_orca_test.sh PROGRAM [PART]    PART: listen (the test) or transcript
# A11Y_ORCA_RATES="25 50 85" names the rates, A11Y_SESSION_KEEP=FOLDER keeps each desktop's logs
# in FOLDER/rate-N and FOLDER/keys; A11Y_ORCA_KEYS=0 leaves the keys desktop out.
set -uo pipefail
program="$1"
part="${2:-listen}"
# A desktop that has not ended in 160 s fails.
export A11Y_SESSION_SECONDS="${A11Y_SESSION_SECONDS:-160}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
read -r -a rates <<<"${A11Y_ORCA_RATES:-25 50 85}"
desktops=()
for rate in "${rates[@]}"; do desktops+=("rate-$rate"); done
[ "$part" = listen ] && [ "${A11Y_ORCA_KEYS:-1}" = 1 ] && desktops+=(keys)
echo "Listening with Orca in real time: ${desktops[*]}, side by side (about 100 s)"
pids=()
for desktop in "${desktops[@]}"; do
    rate="${desktop#rate-}" listener="$part" quiet=0
    # Rate 50 as Orca has it without settings; the program must then assume it too.
    [ "$rate" = 50 ] || [ "$desktop" = keys ] && rate=""
    [ "$desktop" = keys ] && listener=keys quiet=1
    A11Y_ORCA_RATE="$rate" A11Y_ORCA_QUIET="$quiet" A11Y_PROGRAM_MOVES=1 \
        A11Y_SESSION_KEEP="${A11Y_SESSION_KEEP:+$A11Y_SESSION_KEEP/$desktop}" \
        "$here/../support/a11y-session.sh" orca "$program" "$here/accessibility_orca.py" \
        "$listener" >"$out/$desktop.log" 2>&1 &
    pids+=($!)
done
# 77, the session's skip, only when every desktop skipped.
status=77
for index in "${!desktops[@]}"; do
    part_status=0
    wait "${pids[index]}" || part_status=$?
    case "$part_status" in
    0) said=passed ;;
    77) said=skipped ;;
    *) said="FAILED ($part_status)" ;;
    esac
    echo "=== ${desktops[index]}: $said"
    cat "$out/${desktops[index]}.log"
    if [ "$part_status" -ne 77 ] && [ "$status" -ne 1 ]; then
        status=$((part_status == 0 ? 0 : 1))
    fi
done
exit "$status"
