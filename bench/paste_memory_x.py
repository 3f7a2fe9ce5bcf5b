# SPDX-License-Identifier: MIT
"""Pastes into the running program's move-time field through X, as a user's keys do, and
prints what its resident memory and its answers did meanwhile, as KEY=VALUE.

    paste_memory_x.py PID WINDOW PASTES paced|burst

The field must have the focus and the clipboard hold the text. Each paste is Ctrl+A, Ctrl+V
through XTEST. "paced" sends the next paste once the program has answered a ping sent after
the one before (one at a time, as a person pastes); "burst" sends them all at once, as keys
held or typed ahead queue up. Then, until the program has used no processor time for a second
(busy_s, to within a second), it is pinged every 100 ms (_NET_WM_PING, as a window manager asks whether a program
still answers): longest_answer_ms is the longest it left a ping unanswered. Resident memory
(VmRSS) is read every 20 ms meanwhile, and once more after Tab has left the field.
"""

import sys
import threading
import time

from Xlib import X, XK, display
from Xlib.ext import xtest
from Xlib.protocol import event

SAMPLE_EVERY_S = 0.02
PING_EVERY_S = 0.1
IDLE_S = 1.0
IDLE_CPU_S = 0.03


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / 100.0


class Pinger:
    """Pings the window over a connection of its own and answers for the program's answers."""

    def __init__(self, window_id):
        self.connection = display.Display()
        self.window = self.connection.create_resource_object("window", window_id)
        self.root = self.connection.screen().root
        # Qt answers a ping to the root window, as a window manager is meant to hear it.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.protocols = self.connection.intern_atom("WM_PROTOCOLS")
        self.ping_atom = self.connection.intern_atom("_NET_WM_PING")
        self.stamp = 1

    def ping(self):
        """Seconds until the program answered."""
        self.stamp += 1
        sent = time.monotonic()
        message = event.ClientMessage(
            window=self.window,
            client_type=self.protocols,
            data=(32, [self.ping_atom, self.stamp, self.window.id, 0, 0]),
        )
        self.window.send_event(message, event_mask=0)
        self.connection.flush()
        while True:
            answer = self.connection.next_event()
            if (
                answer.type == X.ClientMessage
                and answer.data[1][0] == self.ping_atom
                and answer.data[1][1] == self.stamp
            ):
                return time.monotonic() - sent


def main():
    pid, window_id, pastes, mode = (
        int(sys.argv[1]),
        int(sys.argv[2], 0),
        int(sys.argv[3]),
        sys.argv[4],
    )
    keys = display.Display()
    code = {name: keys.keysym_to_keycode(XK.string_to_keysym(name)) for name in ("Control_L", "a", "v")}

    def paste():
        xtest.fake_input(keys, X.KeyPress, code["Control_L"])
        for letter in ("a", "v"):
            xtest.fake_input(keys, X.KeyPress, code[letter])
            xtest.fake_input(keys, X.KeyRelease, code[letter])
        xtest.fake_input(keys, X.KeyRelease, code["Control_L"])

    pinger = Pinger(window_id)
    pinger.ping()
    before_kb = resident_kb(pid)
    cpu_before = cpu_seconds(pid)
    peak_kb = before_kb
    latencies = []
    done = threading.Event()

    def sample():
        nonlocal peak_kb
        while not done.is_set():
            peak_kb = max(peak_kb, resident_kb(pid))
            time.sleep(SAMPLE_EVERY_S)

    def keep_pinging():
        while not done.is_set():
            latencies.append(pinger.ping())
            time.sleep(PING_EVERY_S)

    sampler = threading.Thread(target=sample)
    sampler.start()
    started = time.monotonic()
    if mode == "burst":
        for _ in range(pastes):
            paste()
        keys.sync()
    else:
        for _ in range(pastes):
            paste()
            keys.sync()
            latencies.append(pinger.ping())
    pinging = threading.Thread(target=keep_pinging)
    pinging.start()
    # A ping can be answered while a paste waits for the clipboard: the pastes are done once
    # the program has used next to no processor time for a second (the pings and the field's
    # blinking cursor take a little).
    while True:
        window_start, used = time.monotonic(), cpu_seconds(pid)
        time.sleep(IDLE_S)
        if cpu_seconds(pid) - used <= IDLE_CPU_S:
            break
    elapsed = window_start - started
    done.set()
    pinging.join()
    sampler.join()
    after_kb = resident_kb(pid)
    cpu_used = cpu_seconds(pid) - cpu_before
    # Tab leaves the field.
    tab = keys.keysym_to_keycode(XK.string_to_keysym("Tab"))
    xtest.fake_input(keys, X.KeyPress, tab)
    xtest.fake_input(keys, X.KeyRelease, tab)
    keys.sync()
    pinger.ping()
    print(
        f"pastes={pastes} mode={mode} before_kb={before_kb} after_kb={after_kb} "
        f"peak_kb={peak_kb} growth_kb={after_kb - before_kb} "
        f"after_leaving_kb={resident_kb(pid)} cpu_s={cpu_used:.2f} busy_s={elapsed:.2f} "
        f"longest_answer_ms={max(latencies, default=0) * 1000:.0f}"
    )

if __name__ == "__main__":
    main()
