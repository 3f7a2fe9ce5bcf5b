#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program ($ACHTDAMEN_PROGRAM) on the X display in force, one of fewer colours than
# Qt's widgets can paint in (platform_test.sh xcb_8bit): it must say so in German and end with
# a failure, not open a window that stays empty and crash at the first text cursor.
set -euo pipefail
program="${ACHTDAMEN_PROGRAM:?the program to start}"
expected="Acht-Quorin-Problem kann auf diesem Bildschirm nichts zeichnen: er hat 8 Bit Farbtiefe, nötig sind mindestens 15."
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
status=0
timeout --kill-after=2 10 "$program" 2>"$errors" >/dev/null || status=$?
echo "status $status; said:"
cat "$errors"
[ "$status" -ne 124 ] || { echo "FAIL: the program did not end within 10 s"; exit 1; }
# A status above 128 is a signal: a crash, not an end.
if [ "$status" -eq 0 ] || [ "$status" -ge 128 ]; then
    echo "FAIL: status $status, expected a failure the program reports"
    exit 1
fi
grep -qF "$expected" "$errors" || { echo "FAIL: not said: $expected"; exit 1; }
