#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Inside scripts/a11y-session.sh orca: starts the search at 1000 ms with Orca listening and
prints the processor time the program and Orca used over a minute of it, in per cent of a core,
and how many phrases were played meanwhile: "cpu_program=0.31 cpu_orca=1.20 phrases_played=17"."""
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
    log = os.path.join(os.environ["A11Y_SPEECH_LOG"], "speech-dispatcher.log")
    with open(log, encoding="utf-8", errors="replace") as lines:
        return sum("Module speak!" in line for line in lines)


def main():
    time.sleep(5)  # the window shown, Orca settled
    program, orca = pid_of("achtdamen"), pid_of("orca")
    if not program or not orca:
        sys.exit(f"the program ({program}) or Orca ({orca}) is not running")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(2)
    before = (cpu_seconds(program), cpu_seconds(orca), time.monotonic())
    played = phrases_played()
    time.sleep(SECONDS)
    after = (cpu_seconds(program), cpu_seconds(orca), time.monotonic())
    wall = after[2] - before[2]
    print(f"cpu_program={100 * (after[0] - before[0]) / wall:.2f} "
          f"cpu_orca={100 * (after[1] - before[1]) / wall:.2f} "
          f"phrases_played={phrases_played() - played}")


if __name__ == "__main__":
    main()
