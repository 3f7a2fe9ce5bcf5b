#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the running program over the accessibility bus as a screen reader does: finds it by
its name, sets the move time to 0, presses Start, waits for the first solution and reads the
board's cells, headers and description. Prints what it found; exits 1 on any difference."""
import sys
import time

import pyatspi

APP_NAME = "Acht-Quorin-Problem"
FIRST_SOLUTION = "15863724"  # the queen's row per column, column 1 first
DEADLINE_S = 20
failures = []


def check(what, seen, expected):
    ok = seen == expected
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {seen!r}" + ("" if ok else f", expected {expected!r}"))
    if not ok:
        failures.append(what)


def wait_for(what, probe):
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"FAIL {what}: not seen within {DEADLINE_S} s")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app and app.name == APP_NAME), None)


def find(root, role, name=None):
    """The first object below root with that role (and name), depth first."""
    return pyatspi.findDescendant(
        root, lambda o: o.getRole() == role and (name is None or o.name == name))


def main():
    app = wait_for(f"application {APP_NAME!r} on the bus", application)
    window = wait_for("its window", lambda: app[0] if app.childCount else None)
    check("window role", window.getRoleName(), "frame")
    check("window name", window.name, APP_NAME)

    board = find(window, pyatspi.ROLE_TABLE, "Spielbrett")
    move_time = find(window, pyatspi.ROLE_SPIN_BUTTON, "Zugzeit in Millisekunden")
    start = find(window, pyatspi.ROLE_PUSH_BUTTON, "Start")
    counter = find(window, pyatspi.ROLE_TEXT, "Zugnummer")
    if not (board and move_time and start and counter):
        sys.exit(f"FAIL controls: board {board}, move time {move_time}, Start {start}, "
                 f"counter {counter}")

    value = move_time.queryValue()
    check("move time range and step",
          (value.minimumValue, value.maximumValue, value.minimumIncrement), (0.0, 1000.0, 20.0))
    # A move time set beyond the range is brought within it, as a typed one is, however far
    # beyond; one that is no number changes nothing.
    set_and_read = []
    for wanted in (1e12, -1e12, 2147483648, -3e9, float("inf"), float("-inf"), 340, float("nan")):
        value.currentValue = wanted
        set_and_read.append(value.currentValue)
    check("move times set beyond the range, read back", set_and_read,
          [1000.0, 0.0, 1000.0, 0.0, 1000.0, 0.0, 340.0, 340.0])
    value.currentValue = 0
    start.queryAction().doAction(0)

    def first_solution_reached():
        text = counter.queryText()
        moves = text.getText(0, text.characterCount)
        enabled = start.getState().contains(pyatspi.STATE_ENABLED)
        return moves == "876" and enabled and start.name == "weiter"

    wait_for("the first solution (876 moves, Start enabled again)", first_solution_reached)

    table = board.queryTable()
    check("board size", (table.nRows, table.nColumns), (8, 8))
    # It takes no input, and is there to be read: read-only, not unavailable.
    check("board read-only, not disabled",
          [board.getState().contains(s) for s in (pyatspi.STATE_ENABLED, pyatspi.STATE_READ_ONLY)],
          [True, True])
    rows = ""
    for col in range(table.nColumns):
        queens = [row for row in range(table.nRows) if table.getAccessibleAt(row, col).name]
        rows += "".join(str(row + 1) for row in queens) if len(queens) == 1 else "?"
    check("queens' rows read from the cells", rows, FIRST_SOLUTION)
    cell = table.getAccessibleAt(0, 0)
    check("a queen's cell", cell.name, "Dame, Spalte 1, Zeile 1")
    check("a cell's role", cell.getRoleName(), "table cell")
    check("a cell read-only as the board is",
          [cell.getState().contains(s) for s in (pyatspi.STATE_ENABLED, pyatspi.STATE_READ_ONLY)],
          [True, True])
    check("row headers", [table.getRowHeader(r).name for r in range(8)],
          [str(r + 1) for r in range(8)])
    check("reserve row as column headers", [table.getColumnHeader(c).name for c in range(8)],
          ["Spalte 1", "Spalte 2", "Spalte 3", "Spalte 4", "Spalte 5", "Spalte 6", "Spalte 7",
           "Spalte 8"])
    check("the program's description", app.description,
          "Zeigt Zug um Zug, wie eine Suche acht Damen stellt, die einander nicht schlagen")
    words = ", ".join(f"Spalte {c + 1} Zeile {r}" for c, r in enumerate(FIRST_SOLUTION))
    check("board description", board.description, f"Damen in {words}, in Reserve keine")
    # The state on request: the window's status bar, shown to a reader, with no place on screen.
    bars = [window[i] for i in range(window.childCount)
            if window[i].getRole() == pyatspi.ROLE_STATUS_BAR]
    check("one status bar", len(bars), 1)
    if bars:
        check("the status bar says the solution", bars[0].name,
              "Zeilen 1 5 8 6 3 7 2 4 Lösung Zug 876")
        check("the status bar is shown to a reader",
              [bars[0].getState().contains(s) for s in (pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE)],
              [True, True])

    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
