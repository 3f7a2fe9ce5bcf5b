#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's processor time at 1000 ms over ORCA_CPU_SECONDS (60) with no reader at all: in an
# X server of its own, accessibility off, measured as cpu_listened.py measures it beside Orca,
# so that the two figures differ only in the reader. Prints "cpu_program=0.40".
#   cpu_alone.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
# shellcheck source=../tests/support/session.sh
source "$here/../tests/support/session.sh"
session_start_x || exit 1
QT_QPA_PLATFORM=xcb "$1" >"$session_work/program.log" 2>&1 &
program=$!
session_started "$program"
CPU_PROGRAM_PID="$program" /usr/bin/python3 "$here/cpu_listened.py"
