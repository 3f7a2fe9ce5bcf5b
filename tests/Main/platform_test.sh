#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the platform test in a real X server (xcb) or a headless Wayland compositor (wayland).
set -euo pipefail
platform="$1"
test="$2"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
# The widgets draw in shared memory; no GL driver is loaded, so the test runs alike on every
# machine. Under Wayland, Qt would otherwise load the machine's EGL driver only to ask whether it
# may draw window decorations; Mesa's driver is unloaded before the leak check, and what it left
# then shows as a leak that no library name can match.
export QT_XCB_GL_INTEGRATION=none QT_WAYLAND_DISABLE_WINDOWDECORATION=1
case "$platform" in
xcb)
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$test"
    ;;
wayland)
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    socket="wayland-test-$$"
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
        >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
    weston_pid=$!
    # Waits for weston to end, so that nothing of it outlives the test or writes to its folder
    # after the folder is gone.
    end_weston() {
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
        rm -rf "$XDG_RUNTIME_DIR"
    }
    trap end_weston EXIT
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$XDG_RUNTIME_DIR/weston.log"; exit 1; }
    WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$test"
    ;;
esac
