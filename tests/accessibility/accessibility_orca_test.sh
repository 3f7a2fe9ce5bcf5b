#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program with Orca in real time at three speech rates, each in a desktop of its
# own (tests/support/a11y-session.sh orca), side by side: the test takes as long as its longest
# desktop, about 100 s. Rate 50 is Orca's default, given by no settings at all; 25 and 85 are
# set as a user's own. Each desktop's output, with its transcript, is printed once it has ended.
#   accessibility_orca_test.sh PROGRAM [PART]    PART: listen (the test) or transcript
# A11Y_ORCA_RATES="25 50 85" names the rates, A11Y_SESSION_KEEP=FOLDER keeps each desktop's logs
# in FOLDER/rate-N.
set -uo pipefail
program="$1"
part="${2:-listen}"
# A desktop that has not ended in 160 s fails.
export A11Y_SESSION_SECONDS="${A11Y_SESSION_SECONDS:-160}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
read -r -a rates <<<"${A11Y_ORCA_RATES:-25 50 85}"
echo "Listening with Orca in real time at rates ${rates[*]}, side by side (about 100 s)"
pids=()
for rate in "${rates[@]}"; do
    # Rate 50 as Orca has it without settings; the program must then assume it too.
    given="$rate"
    [ "$rate" = 50 ] && given=""
    A11Y_ORCA_RATE="$given" A11Y_SESSION_KEEP="${A11Y_SESSION_KEEP:+$A11Y_SESSION_KEEP/rate-$rate}" \
        "$here/../support/a11y-session.sh" orca "$program" "$here/accessibility_orca.py" "$part" \
        >"$out/$rate.log" 2>&1 &
    pids+=($!)
done
# 77, the session's skip, only when every desktop skipped.
status=77
for index in "${!rates[@]}"; do
    part_status=0
    wait "${pids[index]}" || part_status=$?
    case "$part_status" in
    0) said=passed ;;
    77) said=skipped ;;
    *) said="FAILED ($part_status)" ;;
    esac
    echo "=== rate ${rates[index]}: $said"
    cat "$out/${rates[index]}.log"
    if [ "$part_status" -ne 77 ] && [ "$status" -ne 1 ]; then
        status=$((part_status == 0 ? 0 : 1))
    fi
done
exit "$status"
