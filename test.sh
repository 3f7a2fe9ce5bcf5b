#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test, headless: the suites in build/ and again in build-sanitize/
# (clang with ASan, LSan and UBSan), then the real-time test with the screen reader Orca. About
# five minutes on a fresh Debian 12 machine with many cores, the package install included.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

phase_name=""
phase() {
    local now
    now="$(date +%s)"
    [ -n "$phase_name" ] && echo "==> $phase_name: done in $((now - phase_started)) s"
    phase_name="$1"
    phase_started="$now"
    [ -n "$phase_name" ] && echo "==> $phase_name (${2})"
    return 0
}

phase "Installing what the builds need" "about a minute on a fresh machine"
"$root/scripts/setup.sh" build
# The rest of the packages install while both trees build; sudo asks for its password first.
if [ "$(id -u)" -ne 0 ] && ! "$root/scripts/setup.sh" --check everything; then
    sudo -v
fi
"$root/scripts/setup.sh" everything >"$work/setup.log" 2>&1 &
setup=$!

phase "Building build/ and build-sanitize/" "about two minutes"
"$root/scripts/build.sh"
"$root/scripts/build.sh" --preset sanitize

phase "Installing what the tests need" "what is left of two minutes on a fresh machine"
if ! wait "$setup"; then
    cat "$work/setup.log"
    exit 1
fi

phase "Running the suites of both builds side by side" "about a minute"
status=0
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" \
    -E '^accessibility_orca_test$') >"$work/build.log" 2>&1 &
suites=$!
(cd "$root/build-sanitize" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
    --parallel "$(nproc)") >"$work/build-sanitize.log" 2>&1 || status=1
wait "$suites" || status=1
for tree in build build-sanitize; do
    echo "--- $tree/"
    cat "$work/$tree.log"
done

# Orca must answer every key within Qt's 100 ms, so it listens with nothing else running.
phase "Listening with Orca in real time" "about two minutes"
(cd "$root/build" && ctest --output-on-failure -R '^accessibility_orca_test$') || status=1
phase ""
exit "$status"
