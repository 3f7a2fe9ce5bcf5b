#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Starts the search at 1000 ms in the program's window (CPU_PROGRAM_PID, or the process named
achtdamen) and prints the processor time the
program used over a minute of it, in per cent of a core: "cpu_program=0.05". Inside
tests/support/a11y-session.sh orca, with Orca listening, also Orca's and how many phrases were played
meanwhile: "cpu_program=0.45 cpu_orca=0.60 phrases_played=16"."""
import os
import subprocess
import sys
import time

SECONDS = int(os.environ.get("ORCA_CPU_SECONDS", "60"))


def pid_of(name):
    found = subprocess.run(["pgrep", "-x", name], capture_output=True, text=True).stdout.split()
    return int(found[0]) if found else None


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def phrases_played():
    if "A11Y_SPEECH_LOG" not in os.environ:
        return 0
    log = os.path.join(os.environ["A11Y_SPEECH_LOG"], "speech-dispatcher.log")
    with open(log, encoding="utf-8", errors="replace") as lines:
        return sum("Module speak!" in line for line in lines)


def main():
    time.sleep(5)  # the window shown, a reader settled
    # Outside a session of its own the program is named by its process id.
    program = int(os.environ.get("CPU_PROGRAM_PID", 0)) or pid_of("achtdamen")
    orca = pid_of("orca") if "A11Y_SPEECH_LOG" in os.environ else None
    if not program:
        sys.exit("the program is not running")
    # Without a window manager nothing gives the window the focus. Qt names its hidden leader
    # window after the program too; only the shown one can take the focus.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                    "^Acht-Quorin-Problem$", "windowfocus", "--sync"], check=True,
                   capture_output=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(2)
    processes = [program] + ([orca] if orca else [])
    before = [cpu_seconds(pid) for pid in processes], time.monotonic(), phrases_played()
    time.sleep(SECONDS)
    after = [cpu_seconds(pid) for pid in processes], time.monotonic(), phrases_played()
    wall = after[1] - before[1]
    shares = [100 * (a - b) / wall for a, b in zip(after[0], before[0])]
    line = f"cpu_program={shares[0]:.2f}"
    if orca:
        line += f" cpu_orca={shares[1]:.2f} phrases_played={after[2] - before[2]}"
    print(line)


if __name__ == "__main__":
    main()
