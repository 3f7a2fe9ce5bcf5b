#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a command its own X server, D-Bus session and accessibility bus, with Qt's accessibility
# on, as a screen reader's desktop has them; everything started here ends here.
#   a11y-session.sh run COMMAND [ARGS...]   the command is the program (a test in process)
#   a11y-session.sh read PROGRAM READER     the reader reads the running program over the bus
#   a11y-session.sh orca PROGRAM LISTENER [ARGS...]  the screen reader Orca runs under a window
#                                           manager and logs what it speaks; the listener, given
#                                           the arguments, drives the running program by keys and
#                                           reads that log
#   a11y-session.sh orca-run COMMAND [ARGS...]  the command runs while Orca listens
# A command that has not ended after A11Y_SESSION_SECONDS (30) is stopped and fails.
# With Orca: A11Y_ORCA_RATE=N sets its speech rate (unset: its default, 50); A11Y_PROGRAM_LOG
# names the program's error output, with the search's record of its moves (A11Y_ORCA_QUIET=1:
# Orca without its debug log and the program without that record, as a user runs them;
# A11Y_PROGRAM_MOVES=1 keeps the record all the same).
set -euo pipefail
seconds="${A11Y_SESSION_SECONDS:-30}"

# What keeps this user from a namespace of their own, and how to allow it.
namespace_advice() {
    if [ "$(cat /proc/sys/kernel/apparmor_restrict_unprivileged_userns 2>/dev/null)" = 1 ]; then
        echo "AppArmor keeps users from them (as on Ubuntu 24.04):" \
            "'sudo sysctl kernel.apparmor_restrict_unprivileged_userns=0' allows them until the" \
            "next boot; or run as root"
    elif [ "$(cat /proc/sys/kernel/unprivileged_userns_clone 2>/dev/null)" = 0 ]; then
        echo "'sudo sysctl kernel.unprivileged_userns_clone=1' allows them; or run as root"
    else
        echo "allow this user namespaces of their own, or run as root"
    fi
}

# Without a namespace Orca sees the user's other processes: it would refuse to start beside
# another Orca of theirs and advise ending it, which is the developer's own reader. Skipped then.
orca_without_namespace() { # $1: why unshare failed
    echo "note: this session's processes cannot be kept apart from this user's others" \
        "(${1:-unshare failed}); $(namespace_advice)."
    local others
    others="$(pgrep -u "$(id -u)" -x orca | tr '\n' ' ')" || true
    if [ -n "$others" ]; then
        echo "SKIP: another Orca of this user runs (process ${others% }); this session's Orca" \
            "would not start beside it, and that one is left alone."
        exit 77
    fi
}

if [ -z "${A11Y_IN_SESSION:-}" ]; then
    # A session bus of our own, and a hang ends in seconds, not at the suite's timeout. The
    # session sees only its own processes: Orca will not start while it sees another of the
    # same user, and a developer's own reader must neither stop it nor be disturbed by it.
    own_processes=(unshare --pid --fork --mount-proc)
    # The user stays themselves inside, as on their desktop: mapped to root, the session's
    # programs would take themselves for the system's root and look in root's folders.
    [ "$(id -u)" -ne 0 ] &&
        own_processes=(unshare --user --map-current-user --pid --fork --mount-proc)
    if ! why="$("${own_processes[@]}" true 2>&1)"; then
        own_processes=()
        # Only Orca minds other processes; the bus and X server are the session's own anyway.
        case "${1:-}" in orca | orca-run) orca_without_namespace "$why" ;; esac
    fi
    status=0
    # The shell is the namespace's first process: it reaps the orphans there without a word.
    A11Y_IN_SESSION=1 timeout --kill-after=5 $((seconds + 30)) "${own_processes[@]}" \
        bash -c '"$@"; exit $?' a11y-session "$0" "$@" || status=$?
    [ "$status" -eq 124 ] && echo "FAIL: the session did not end within $((seconds + 30)) s"
    exit "$status"
fi

mode="$1"
shift
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
work="$session_work"
a11y_end() {
    # Orca's speech-dispatcher runs detached; it leaves its process id in the session's folder.
    for pidfile in "$work"/runtime/speech-dispatcher/pid/*.pid; do
        [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
    done
    # A11Y_SESSION_KEEP=FOLDER keeps the logs (Orca's, speech-dispatcher's, the program's).
    if [ -n "${A11Y_SESSION_KEEP:-}" ]; then
        mkdir -p "$A11Y_SESSION_KEEP"
        cp -r "$work"/*.log "$work"/speechd "$A11Y_SESSION_KEEP/" 2>/dev/null || true
    fi
    session_end
}
trap a11y_end EXIT
# The session bus's own complaints (root that may not raise its file limit, as in a container)
# go to its log, not among the test's words.
session_start_bus || exit 1
session_start_x || exit 1

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y-bus.log" 2>&1 &
session_started $!
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# A11Y_ORCA_RATE=N (0 to 100) gives Orca that speech rate as the user's own, as its preferences
# save it: the default voice's rate in the starting profile of user-settings.conf. Unset, Orca
# starts without settings and speaks at its default, 50.
write_orca_rate() { # $1: Orca's settings folder
    [ -n "${A11Y_ORCA_RATE:-}" ] || return 0
    if ! [[ "$A11Y_ORCA_RATE" =~ ^[0-9]+$ ]] || [ "$A11Y_ORCA_RATE" -gt 100 ]; then
        echo "FAIL: A11Y_ORCA_RATE must be a whole number from 0 to 100, not '$A11Y_ORCA_RATE'"
        return 1
    fi
    # Every other setting as Orca writes them at its first start, from its own defaults.
    /usr/bin/python3 - "$A11Y_ORCA_RATE" >"$1/user-settings.conf" <<'PYTHON'
import copy
import json
import sys

from orca import settings

general = {key: getattr(settings, key) for key in settings.userCustomizableSettings
           if hasattr(settings, key)}
voices = copy.deepcopy(settings.voices)
voices["default"] = {"established": True, "rate": int(sys.argv[1])}
profile = {"profile": settings.profile, "voices": voices}
json.dump({"general": general, "profiles": {settings.profile[1]: profile},
           "pronunciations": {}, "keybindings": {}}, sys.stdout, indent=4)
PYTHON
}

# Whether speech-dispatcher was given the rate asked for: Orca sends it 2 * rate - 98.
orca_took_the_rate() {
    local want="${A11Y_ORCA_RATE:-50}" got
    got="$(sed -n 's/.*DATA:|SET self RATE \(-\?[0-9]*\).*/\1/p' \
        "$A11Y_SPEECH_LOG/speech-dispatcher.log" | tail -n 1)"
    if [ "$got" != $((2 * (want > 99 ? 99 : want) - 98)) ]; then
        echo "FAIL: Orca was to speak at rate $want, but set speech-dispatcher's rate to" \
            "'${got:-nothing}' (expected $((2 * (want > 99 ? 99 : want) - 98)))"
        return 1
    fi
}

# Orca with settings of its own in the session's folder; its debug log, written line by line,
# records every string it speaks ("SPEECH OUTPUT: ..."). Speech goes through speech-dispatcher,
# which Orca starts and which ends when Orca has gone.
start_orca() {
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # A German desktop, as the window's users have: Orca speaks German with a German voice.
    # The locale is built into the session's folder, so the machine needs none of its own.
    mkdir -p "$work/locale"
    localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8"
    # Only Orca and the speech-dispatcher it starts speak German; the listeners' own figures
    # keep the C locale's decimal point.
    german=(env -u LC_ALL LOCPATH="$work/locale" LANG=de_DE.UTF-8 LANGUAGE=de)
    # Orca's settings where a user's are, so that the program finds the same speech rate.
    orca_prefs="$XDG_DATA_HOME/orca"
    mkdir -p "$orca_prefs"
    write_orca_rate "$orca_prefs" || return 1
    # Orca writes its debug file buffered; its customizations, read at start, turn that off.
    cat >"$orca_prefs/orca-customizations.py" <<'PYTHON'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PYTHON
    # Speech is played in real time, as a user hears it, into a PulseAudio sink that goes
    # nowhere: a phrase takes as long as it does on a desktop, and Orca's queue behind it is
    # real. speech-dispatcher logs when each phrase really begins and ends.
    export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse" A11Y_SPEECH_LOG="$work/speechd"
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
        --load="module-native-protocol-unix" --load="module-null-sink sink_name=nowhere" \
        --load="module-always-sink" >"$work/pulse.log" 2>&1 &
    session_started $!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start"; cat "$work/pulse.log"; return 1; }
    # Debian's own speech settings, as a desktop has them, with the sound to PulseAudio and the
    # log detailed enough to say when each phrase is spoken.
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$A11Y_SPEECH_LOG"
    ln -s /etc/speech-dispatcher/modules /etc/speech-dispatcher/clients \
        "$XDG_CONFIG_HOME/speech-dispatcher/"
    sed -e '/^ *\(LogLevel\|LogDir\|AudioOutputMethod\)/d' /etc/speech-dispatcher/speechd.conf \
        >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    cat >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 5
LogDir "$A11Y_SPEECH_LOG"
AudioOutputMethod "pulse"
CONF
    # A window manager gives the program's window the focus, which Orca follows.
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    session_started $!
    export A11Y_ORCA_LOG="$work/orca.log" A11Y_PROGRAM_LOG="$work/program.log"
    # Orca's debug log costs it and the program work of their own: A11Y_ORCA_QUIET=1 runs it as
    # a user does, without one, for measuring.
    debug=(--debug-file "$A11Y_ORCA_LOG")
    [ "${A11Y_ORCA_QUIET:-0}" = 1 ] && debug=()
    "${german[@]}" orca --user-prefs "$orca_prefs" "${debug[@]}" >"$work/orca.out" 2>&1 &
    session_started $!
    # Ready once it has said that it runs, which speech-dispatcher logs as it plays it.
    for _ in $(seq 200); do
        if grep -q "Module speak!" "$A11Y_SPEECH_LOG/speech-dispatcher.log" 2>/dev/null; then
            orca_took_the_rate
            return
        fi
        sleep 0.1
    done
    # Its advice to replace the other Orca would end the user's own reader.
    if grep -q -- "--replace" "$work/orca.out"; then
        echo "FAIL: Orca did not start: it sees another Orca of this user, which is left alone."
        return 1
    fi
    echo "FAIL: Orca did not start; it said:"
    cat "$work/orca.out"
    return 1
}

status=0
case "$mode" in
run)
    timeout --kill-after=2 "$seconds" "$@" || status=$?
    ;;
read)
    "$1" >"$work/program.log" 2>&1 &
    session_started $!
    timeout --kill-after=2 "$seconds" "$2" || status=$?
    [ "$status" -eq 0 ] || { echo "--- the program's output"; cat "$work/program.log"; }
    ;;
orca)
    start_orca || exit 1
    # The program's error output, in its log, holds Qt's warnings (keyEventError: a key Orca did
    # not answer in time) and, but for a run as a user runs it, the search's record of every
    # move and why the narration held a phrase back, stamped with the time of day as Orca's and
    # speech-dispatcher's logs are.
    moves=() rules="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}achtdamen.search.debug=true"
    rules="$rules;achtdamen.narration.debug=true"
    [ "${A11Y_ORCA_QUIET:-0}" = 1 ] && [ "${A11Y_PROGRAM_MOVES:-0}" != 1 ] ||
        moves=(QT_LOGGING_RULES="$rules")
    env "${moves[@]}" \
        QT_MESSAGE_PATTERN="%{time hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}" \
        "$1" >"$work/program.log" 2>&1 &
    session_started $!
    timeout --kill-after=2 "$seconds" "$2" "${@:3}" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- the program's output"
        cat "$work/program.log"
        echo "--- what Orca spoke"
        grep -a "SPEECH OUTPUT" "$A11Y_ORCA_LOG" 2>/dev/null | tail -n 40 ||
            echo "(Orca ran without its debug log)"
    fi
    ;;
orca-run)
    start_orca || exit 1
    timeout --kill-after=2 "$seconds" "$@" || status=$?
    ;;
esac
if [ "$status" -eq 124 ]; then
    echo "FAIL: $mode did not end within $seconds s"
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "--- the accessibility bus's output"
    cat "$work/a11y-bus.log"
    echo "--- the X server's output (display $DISPLAY)"
    cat "$work/xvfb.log"
fi
exit "$status"
