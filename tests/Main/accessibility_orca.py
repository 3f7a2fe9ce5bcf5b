#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Listens to the program as a blind user does, with the screen reader Orca: inside
scripts/a11y-session.sh orca, it presses keys in the program's window and waits for what Orca
speaks, read from Orca's debug log. A search at 1000 ms is said move by move and its abort with
the placement reached; a search at 0 ms to the first solution is said with its placement, and
Orca is never flooded. Exits 1 on the first thing not heard in time."""
import os
import re
import subprocess
import sys
import time

DEADLINE_S = 20
orca_log = os.environ["A11Y_ORCA_LOG"]
program_log = os.environ["A11Y_PROGRAM_LOG"]
# Orca logs a spoken string quoted, then the voice it was spoken in: {'established': …}.
spoken_re = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{|\s*$)")


class Speech:
    """What Orca has spoken so far, line by line, and where the listener has read up to."""

    def __init__(self):
        self.lines = []
        self.read_up_to = 0

    def _refresh(self):
        with open(orca_log, encoding="utf-8", errors="replace") as log:
            self.lines = [m.group(1) for m in map(spoken_re.search, log) if m]

    def wait_for(self, what):
        """Waits until Orca speaks a line containing `what`, after the last one waited for."""
        end = time.monotonic() + DEADLINE_S
        while time.monotonic() < end:
            self._refresh()
            for index in range(self.read_up_to, len(self.lines)):
                if what in self.lines[index]:
                    self.read_up_to = index + 1
                    print(f"heard: {self.lines[index]}")
                    return self.lines[index]
            time.sleep(0.05)
        print(f"FAIL: not heard within {DEADLINE_S} s: {what!r}; last spoken:")
        for line in self.lines[-15:]:
            print(f"    {line}")
        sys.exit(1)


def wait_until_orca_is_idle():
    """Waits until Orca has logged nothing for a second: it has handled what came before and
    will answer the next key at once."""
    end = time.monotonic() + DEADLINE_S
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now_size = os.path.getsize(orca_log)
        if now_size != size:
            size, since = now_size, time.monotonic()
        elif time.monotonic() - since >= 1.0:
            return
        time.sleep(0.05)
    sys.exit(f"FAIL: Orca did not come to rest within {DEADLINE_S} s")


def press(*keys):
    # Far enough apart for Orca to answer each key before the next comes.
    subprocess.run(["xdotool", "key", "--delay", "250", *keys], check=True)


def keys_held_back():
    """How many keys Qt has handed on without Orca's answer, after waiting 100 ms for it."""
    with open(program_log, encoding="utf-8", errors="replace") as log:
        return sum("keyEventError" in line for line in log)


def main():
    speech = Speech()
    speech.wait_for("Start")  # the window and its focused button
    wait_until_orca_is_idle()

    # Move time 1000: every move is said; the abort is said with where the queens stand.
    press("Return")
    speech.wait_for("Spalte 1, Zeile 1: kein Konflikt")
    speech.wait_for("Spalte 2, Zeile 1: Konflikt")
    # An abort during move 2, 3 or 4 stops after move 4: column 2 goes on to its free row.
    press("Return")
    speech.wait_for("Abgebrochen nach 4 Zügen: Spalte 1 Zeile 1, Spalte 2 Zeile 3")

    # Move time 0, from there to the first solution.
    press("Tab")
    speech.wait_for("Abbruch")
    press("Tab")
    speech.wait_for("Zugzeit in ms")
    press("ctrl+a", "0", "shift+Tab")
    speech.wait_for("Abbruch")
    press("shift+Tab")
    speech.wait_for("weiter")
    # On a busy machine Orca may answer any key late, now and then; a flood keeps it from
    # answering every time. So a search at 0 ms that held a key back is tried again, on to the
    # next solution, and only a key held back in every try fails.
    held = []
    for attempt in range(3):
        if attempt:
            # A search gives the focus to Abbruch; weiter is the control before it.
            wait_until_orca_is_idle()
            press("shift+Tab")
            speech.wait_for("weiter")
        held_before = keys_held_back()
        press("Return")
        if attempt == 0:
            speech.wait_for("Lösung nach 872 Zügen: Spalte 1 Zeile 1, Spalte 2 Zeile 5, "
                            "Spalte 3 Zeile 8, Spalte 4 Zeile 6, Spalte 5 Zeile 3, "
                            "Spalte 6 Zeile 7, Spalte 7 Zeile 2, Spalte 8 Zeile 4")
        else:
            speech.wait_for("Lösung nach")
        held.append(keys_held_back() - held_before)
        if not held[-1]:
            break

    failures = []
    with open(orca_log, encoding="utf-8", errors="replace") as log:
        deluges = sum("DELUGE" in line for line in log)
    if deluges:
        failures.append(f"Orca was flooded: {deluges} log lines of a deluge")
    if all(held):
        failures.append(f"key events were held back waiting for Orca (keyEventError) in every "
                        f"search at 0 ms: {held}")
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"all heard, no flood; keys held back in the searches at 0 ms: {held}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
