#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Inside an accessibility session (tests/support/a11y-session.sh run): runs the benchmark's cycle the
# given number of times while a stand-in screen reader listens to every event.
#   listened_cycle.sh BENCH RUNS
set -euo pipefail
bench="$1"
runs="$2"
here="$(cd "$(dirname "$0")" && pwd)"
log="$(mktemp)"
"$here/screen_reader_stub.py" >"$log" 2>&1 &
listener=$!
trap 'kill "$listener" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
    grep -q listening "$log" && break
    sleep 0.1
done
grep -q listening "$log" || { echo "the stand-in screen reader did not start"; cat "$log"; exit 1; }
for _ in $(seq "$runs"); do "$bench" cycle; done
