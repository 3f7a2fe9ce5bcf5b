#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program with Orca in real time, each part of accessibility_orca.py in a desktop
# of its own (tests/support/a11y-session.sh orca), the parts side by side: the test takes as
# long as its longest part, about 80 s. Each part's output is printed once it has ended.
#   accessibility_orca_test.sh PROGRAM
set -uo pipefail
program="$1"
# Each part listens for more than a minute; a part that has not ended in 150 s fails.
export A11Y_SESSION_SECONDS="${A11Y_SESSION_SECONDS:-150}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
parts=(search stops)
echo "Listening with Orca in real time, ${#parts[*]} desktops side by side (about 80 s)"
pids=()
for part in "${parts[@]}"; do
    A11Y_SESSION_KEEP="${A11Y_SESSION_KEEP:+$A11Y_SESSION_KEEP/$part}" \
        "$here/../support/a11y-session.sh" orca "$program" "$here/accessibility_orca.py" "$part" \
        >"$out/$part.log" 2>&1 &
    pids+=($!)
done
# 77, the session's skip, only when every part skipped.
status=77
for index in "${!parts[@]}"; do
    part_status=0
    wait "${pids[index]}" || part_status=$?
    case "$part_status" in
    0) said=passed ;;
    77) said=skipped ;;
    *) said="FAILED ($part_status)" ;;
    esac
    echo "=== part ${parts[index]}: $said"
    cat "$out/${parts[index]}.log"
    if [ "$part_status" -ne 77 ] && [ "$status" -ne 1 ]; then
        status=$((part_status == 0 ? 0 : 1))
    fi
done
exit "$status"
