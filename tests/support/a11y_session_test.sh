#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the accessibility session cannot keep its processes apart (no namespaces for this user)
# and another Orca of the user runs, the Orca session is skipped with the reason and the way to
# allow namespaces, and never runs or advises Orca's replacing of the other one.
set -euo pipefail
session="$(dirname "$0")/a11y-session.sh"
scratch="$(mktemp -d)"
other=""
trap '[ -z "$other" ] || kill "$other" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/reader"
# unshare as where user namespaces are off; its words as util-linux says them there.
cat >"$scratch/bin/unshare" <<'SH'
#!/bin/sh
echo "unshare: write failed /proc/self/uid_map: Operation not permitted" >&2
exit 1
SH
chmod +x "$scratch/bin/unshare"
# The user's own reader, as pgrep sees it: a process named orca.
cp /bin/sleep "$scratch/reader/orca"
"$scratch/reader/orca" 60 &
other=$!

status=0
PATH="$scratch/bin:$PATH" "$session" orca-run true >"$scratch/said" 2>&1 || status=$?
failed=0
check() { # $1: what it shows; the rest: the test
    local what="$1"
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}
check "exit status 77 for a skip (it gave $status)" test "$status" -eq 77
# Others of the same user in namespaces of their own (other sessions) are named too.
check "the skip names the other Orca" grep -Eq "^SKIP: another Orca of this user runs \(process ([0-9]+ )*${other}[ )]" "$scratch/said"
check "says why" grep -qF "uid_map: Operation not permitted" "$scratch/said"
check "says how to get namespaces" grep -q "or run as root" "$scratch/said"
check "no advice to replace it" bash -c "! grep -q -- --replace '$scratch/said'"
check "the other Orca still runs" kill -0 "$other"
[ "$failed" -eq 0 ] || { echo "--- the session said"; cat "$scratch/said"; }
exit "$failed"
