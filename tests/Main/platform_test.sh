#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the platform test in a real X server (xcb), also in one of 8-bit colour (xcb_8bit); in one
# under a window manager that frames the window on top only (metacity, as GNOME on X) or on
# every side (openbox, also at the scales openbox_1.25, openbox_1.5 and openbox_2), under
# metacity made to tell the frame only once it has framed the window (metacity_late, also at scale
# 1.5: metacity_late_1.5), under kwin
# on X (kwin), or under metacity on a screen smaller than the window (metacity_small); under a
# stand-in window manager that answers the frame request badly (answer_huge, answer_tall_title,
# answer_no_inside, answer_overflow: sides that make no sense; answer_overflow_scaled: the same
# at scale 1.5, in extents of 5 items, of which Qt itself reads the first four; answer_small_title,
# answer_small_sides: sides that leave no inside on a 160x120 screen, though they would on a
# larger one; answer_five_sides, answer_many_sides: extents of 5 and 1,000 items; answer_gone:
# killed, its check window gone; answer_silent: never answers and frames the window as it maps
# it, as fluxbox does; answer_late: answers 2.5 s late; answer_late_five_sides: answers 2.5 s
# late with extents of 5 items)
# or frames as kwin with a fixed order of focus and placement (kwin_order); or in a headless
# Wayland compositor, without a frame (wayland) or with the frame Qt draws itself where the
# compositor draws none (wayland_qt_frame, as under GNOME's mutter).
# On two monitors, xcb, openbox and metacity: PLATFORM_monitors has the right one primary and
# larger, offset vertically (1024x768+0+312 and 1920x1080+1024+0), PLATFORM_monitors_equal two
# of 1024x768 side by side, the right one primary. kwin_rule is kwin with a window rule that
# gives the window 600x450; kwin_pager the kwin stand-in moving and resizing the window, as a
# pager asks, before it tells the placement; metacity_replaced and openbox_replaced hand the
# window to openbox and metacity (--replace) once it is shown.
set -euo pipefail
platform="$1"
test="$2"
monitors=none
case "$platform" in
*_monitors) monitors=offset platform="${platform%_monitors}" ;;
*_monitors_equal) monitors=equal platform="${platform%_monitors_equal}" ;;
esac
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
# The widgets draw in shared memory; no GL driver is loaded, so the test runs alike on every
# machine.
export QT_XCB_GL_INTEGRATION=none

# shellcheck source=../support/session.sh
source "$(dirname "$0")/../support/session.sh"
work="$session_work"
# Whether the X window manager is up: it names its check window on the root window.
window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
# The root window holds both monitors; the primary one is that of the screen's output.
screen_size() {
    case "$monitors" in
    offset) echo 2944x1080 ;;
    equal) echo 2048x768 ;;
    *) echo "$1" ;;
    esac
}
split_monitors() {
    case "$monitors" in
    offset)
        xrandr --setmonitor right 1920/508x1080/286+1024+0 screen >/dev/null
        xrandr --setmonitor left 1024/270x768/203+0+312 none >/dev/null
        ;;
    equal)
        xrandr --setmonitor right 1024/270x768/203+1024+0 screen >/dev/null
        xrandr --setmonitor left 1024/270x768/203+0+0 none >/dev/null
        ;;
    *) return 0 ;;
    esac
    export ACHTDAMEN_TEST_MONITORS=2
}

case "$platform" in
xcb | xcb_8bit)
    if [ "$platform" = xcb_8bit ]; then session_start_x 1024x768x8; else session_start_x "$(screen_size 1024x768)"; fi
    split_monitors
    QT_QPA_PLATFORM=xcb "$test"
    ;;
metacity | openbox | openbox_* | metacity_* | kwin | kwin_* | answer_*)
    size="$(screen_size 1024x768)"
    case "$platform" in
    metacity_small) size=320x240 ;;
    answer_small_*) size=160x120 ;;
    esac
    session_start_x "$size"
    split_monitors
    stand_in="$(dirname "$0")/window_manager_stand_in.py"
    frame=all
    case "$platform" in
    metacity | metacity_late | metacity_small) wm=(metacity) frame=top ;;
    metacity_late_*) wm=(metacity) frame=top && export QT_SCALE_FACTOR="${platform#metacity_late_}" ;;
    metacity_replaced) wm=(metacity) frame=top && export ACHTDAMEN_TEST_REPLACE_WITH=openbox ;;
    openbox) wm=(openbox) ;;
    openbox_replaced) wm=(openbox) && export ACHTDAMEN_TEST_REPLACE_WITH=metacity ;;
    openbox_*) wm=(openbox) && export QT_SCALE_FACTOR="${platform#openbox_}" ;;
    kwin | kwin_rule)
        # kwin keeps its settings and its bus to itself, away from the user's; the bus is one of
        # the servers that end with the script (dbus-run-session would leave it running).
        export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        if [ "$platform" = kwin_rule ]; then
            mkdir -p "$XDG_CONFIG_HOME"
            printf '%s\n' '[General]' count=1 rules=1 '' '[1]' Description=size size=600,450 \
                sizerule=3 wmclass=platform_test wmclassmatch=2 >"$XDG_CONFIG_HOME/kwinrulesrc"
        fi
        session_start_bus
        wm=(env KWIN_COMPOSE=N kwin_x11) frame=top
        ;;
    kwin_order) wm=(/usr/bin/python3 "$stand_in" kwin) frame=top ;;
    kwin_pager) wm=(/usr/bin/python3 "$stand_in" kwin_pager) frame=top ;;
    answer_huge) wm=(/usr/bin/python3 "$stand_in" answer 100000,100000,100000,100000) frame=ignored ;;
    answer_tall_title) wm=(/usr/bin/python3 "$stand_in" answer 0,0,5000,0) frame=ignored ;;
    answer_no_inside) wm=(/usr/bin/python3 "$stand_in" answer 200,200,0,0) frame=ignored ;;
    answer_overflow) wm=(/usr/bin/python3 "$stand_in" answer 0x7fffffff,0x7fffffff,0x7fffffff,0x7fffffff) frame=ignored ;;
    answer_overflow_scaled)
        wm=(/usr/bin/python3 "$stand_in" answer 0x7fffffff,0x7fffffff,0x7fffffff,0x7fffffff,0) frame=ignored
        export QT_SCALE_FACTOR=1.5
        ;;
    answer_small_title) wm=(/usr/bin/python3 "$stand_in" answer 0,0,119,0) frame=ignored ;;
    answer_small_sides) wm=(/usr/bin/python3 "$stand_in" answer 100,100,0,0) frame=ignored ;;
    answer_five_sides) wm=(/usr/bin/python3 "$stand_in" answer 4,4,24,4,9) frame=ignored ;;
    answer_many_sides) wm=(/usr/bin/python3 "$stand_in" answer "$(printf '4,%.0s' $(seq 999))4") frame=ignored ;;
    answer_gone) wm=(/usr/bin/python3 "$stand_in" gone) frame=ignored ;;
    answer_silent) wm=(/usr/bin/python3 "$stand_in" silent 1,1,23,1) ;;
    answer_late) wm=(/usr/bin/python3 "$stand_in" late 4,4,24,4) frame=late_answer ;;
    answer_late_five_sides) wm=(/usr/bin/python3 "$stand_in" late 4,4,24,4,9) frame=late_ignored ;;
    esac
    "${wm[@]}" >"$work/wm.log" 2>&1 &
    session_started $!
    session_retry 100 window_manager_is_up || { echo "${wm[*]} did not come up:"; cat "$work/wm.log"; exit 1; }
    # The gone stand-in ends at once; the others take the screen before they say they are up.
    [ "$platform" = answer_gone ] && { wait "${session_pids[-1]}" || true; unset 'session_pids[-1]'; }
    case "$platform" in
    metacity_late | metacity_late_*) export ACHTDAMEN_TEST_WITHDRAW_REQUEST=1 ACHTDAMEN_TEST_FRAME_LATE=1 ;;
    kwin) export ACHTDAMEN_TEST_FRAME_LATE=1 ACHTDAMEN_TEST_OPENINGS=5 ;;
    kwin_order) export ACHTDAMEN_TEST_FRAME_LATE=1 ;;
    # The rule sets the outer size: 600x450 with kwin's 41 px title bar.
    kwin_rule) export ACHTDAMEN_TEST_KEPT=600x409 ;;
    kwin_pager) export ACHTDAMEN_TEST_KEPT=500x400+374+316 ;;
    metacity_small) export ACHTDAMEN_TEST_SMALL_SCREEN=1 ;;
    answer_gone) export ACHTDAMEN_TEST_SHOWN_WITHIN_MS=300 ACHTDAMEN_TEST_FRAME_REQUESTS=0 ;;
    answer_*) export ACHTDAMEN_TEST_SHOWN_WITHIN_MS=300 ACHTDAMEN_TEST_FRAME_REQUESTS=1 ;;
    metacity | openbox | openbox_* | metacity_replaced) export ACHTDAMEN_TEST_FRAME_REQUESTS=1 ;;
    esac
    ACHTDAMEN_TEST_FRAME="$frame" QT_QPA_PLATFORM=xcb "$test"
    ;;
wayland | wayland_qt_frame)
    if [ "$platform" = wayland ]; then
        # Qt would otherwise load the machine's EGL driver only to ask whether it may draw the
        # window's frame; Mesa's driver is unloaded before the leak check, and what it left then
        # shows as a leak that no library name can match.
        export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
    else
        # The frame Qt draws needs that driver; the leak check is left to the other runs.
        export ACHTDAMEN_TEST_FRAME=all ASAN_OPTIONS=detect_leaks=0
    fi
    export XDG_RUNTIME_DIR="$work"
    socket="wayland-test-$$"
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
        >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
    session_started $!
    session_retry 100 test -S "$XDG_RUNTIME_DIR/$socket" || { cat "$XDG_RUNTIME_DIR/weston.log"; exit 1; }
    WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$test"
    ;;
esac
