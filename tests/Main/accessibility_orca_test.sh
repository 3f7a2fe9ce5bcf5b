#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the program with Orca in real time, each part of accessibility_orca.py in a desktop
# of its own (tests/support/a11y-session.sh orca), the parts side by side: the test takes as
# long as its longest part, about 80 s. Each part's output is printed once it has ended.
#   accessibility_orca_test.sh PROGRAM
set -uo pipefail
program="$1"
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
status=0
for index in "${!parts[@]}"; do
    part_status=0
    wait "${pids[index]}" || part_status=$?
    echo "=== part ${parts[index]}: $([ "$part_status" -eq 0 ] && echo passed || echo "FAILED ($part_status)")"
    cat "$out/${parts[index]}.log"
    [ "$part_status" -eq 0 ] || status=1
done
exit "$status"
