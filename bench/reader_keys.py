#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Inside tests/support/a11y-session.sh orca: Orca's own commands pressed through X while the
search runs at 1000, 100 and 0 ms, and what of them reached the program: the aborts and starts
it logged that no key of ours asked for, and Qt's keyEventError lines. Then how long a key takes
to be answered: KP_Enter ("where am I") and Tab, from the press to Orca's words, median.
    QT_LOGGING_RULES=achtdamen.search.debug=true A11Y_SESSION_SECONDS=320 \
        tests/support/a11y-session.sh orca build/src/achtdamen bench/reader_keys.py 67
The argument is the number of commands at each move time, single and double KP_Enter in turn."""
import datetime
import os
import re
import statistics
import subprocess
import sys
import time

orca_log = os.environ["A11Y_ORCA_LOG"]
program_log = os.environ["A11Y_PROGRAM_LOG"]
handed_re = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?:\{|\s*$)")


def now():
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def handed():
    out = []
    with open(orca_log, encoding="utf-8", errors="replace") as log:
        for line in log:
            m = handed_re.match(line)
            if m:
                t = datetime.datetime.strptime(m.group(1), "%H:%M:%S.%f")
                out.append((t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6,
                            m.group(2)))
    return out


def program():
    with open(program_log, encoding="utf-8", errors="replace") as log:
        return log.read()


def counts():
    text = program()
    return {"keyEventError": text.count("keyEventError"),
            "aborts": text.count("Abgebrochen nach"),
            "starts": len(re.findall(r"Zug 1: ", text)),
            "solutions": text.count("Lösung ")}


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "100", *keys], check=True)


def answer_after(pressed, pattern, within=10.0):
    """Seconds from the press to Orca's first words matching the pattern; None if none came."""
    end = time.monotonic() + within
    while time.monotonic() < end:
        for when, text in handed():
            if when >= pressed and re.search(pattern, text):
                return when - pressed
        time.sleep(0.05)
    return None


def wait_idle(seconds=1.0, most=20.0):
    end = time.monotonic() + most
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        s = os.path.getsize(orca_log)
        if s != size:
            size, since = s, time.monotonic()
        elif time.monotonic() - since >= seconds:
            return
        time.sleep(0.05)


def latencies(label, rounds):
    where, tab = [], []
    for _ in range(rounds):
        pressed = now()
        key("KP_Enter")
        where.append(answer_after(pressed, r"Abbruch|Start|weiter"))
        time.sleep(1.0)
        pressed = now()
        key("Tab")
        tab.append(answer_after(pressed, r"Zugzeit|Abbruch|Start|weiter"))
        time.sleep(0.5)
        pressed = now()
        key("shift+Tab")
        tab.append(answer_after(pressed, r"Abbruch|Start|weiter"))
        time.sleep(1.0)
    for name, values in (("where_am_i", where), ("tab", tab)):
        got = [v for v in values if v is not None]
        median = f"{statistics.median(got) * 1000:.0f}" if got else "none"
        print(f"latency {label} {name}: median {median} ms of {len(got)}/{len(values)} answered")


def main(per_move_time):
    started = time.monotonic()
    while answer_after(0, r"Start", 1) is None:
        if time.monotonic() - started > 30:
            sys.exit("Orca never said the window")
    wait_idle()
    latencies("idle", 3)
    # The focus is on Start, the move time 1000.
    key("Return")
    time.sleep(2)
    solutions_seen = 0
    for ms in (1000, 100, 0):
        if ms != 1000:
            # The move time is read at every move: set it while the search runs.
            key("Tab", "ctrl+a", *list(str(ms)), "shift+Tab")
            time.sleep(1.5)
        if ms == 1000:
            latencies("1000ms", 3)
        before = counts()
        own_starts = 0
        if before["solutions"] > solutions_seen:
            # A solution reached between the parts: on from it first.
            solutions_seen = before["solutions"]
            key("Return", "Return")
            own_starts += 1
        for i in range(per_move_time):
            key(*(["KP_Enter"] if i % 2 == 0 else ["KP_Enter", "KP_Enter"]))
            time.sleep(0.6)
            c = counts()
            # At a solution the search stands: Enter on Abbruch, then on weiter, goes on.
            if c["solutions"] > solutions_seen:
                solutions_seen = c["solutions"]
                time.sleep(0.3)
                key("Return", "Return")
                own_starts += 1
        time.sleep(4)  # the last keys answered, late ones too
        after = counts()
        print(f"move time {ms} ms: {per_move_time} commands, "
              f"keyEventError {after['keyEventError'] - before['keyEventError']}, "
              f"aborts {after['aborts'] - before['aborts']}, "
              f"starts not ours {after['starts'] - before['starts'] - own_starts}, "
              f"solutions {after['solutions'] - before['solutions']}")
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]) if len(sys.argv) > 1 else 67))
