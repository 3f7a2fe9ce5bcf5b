#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Inside an accessibility session with Orca (tests/support/a11y-session.sh orca-run): the search to the
# first solution and the cycle of all solutions at move time 0 while Orca listens, then how
# often Orca was flooded and how many keys Qt handed on without its answer.
#   orca_listened.sh BENCH RUNS
set -euo pipefail
bench="$1"
runs="$2"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Each run is a new program that Orca first reads; the search starts once it is through.
deluges() { grep -c "DELUGE" "$A11Y_ORCA_LOG" || true; }
for _ in $(seq "$runs"); do "$bench" first 3000 2>>"$log"; done
echo "first_deluges=$(deluges)"
echo "first_keys_held_back=$(grep -c "keyEventError" "$log" || true)"
# 93 Starts in a few seconds, far faster than anyone presses a key: each stop is said and
# brings a reader up to date, some twenty events each.
before="$(deluges)"
for _ in $(seq "$runs"); do "$bench" cycle 2>>"$log"; done
echo "cycle_deluges=$(($(deluges) - before))"
