#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Stands in for a screen reader on the accessibility bus: listens to the events a reader such
as Orca listens to, so that the program sends them all, and counts them. Prints "listening"
once registered, and the count when ended by SIGTERM."""
import signal

import pyatspi

heard = 0


def on_event(_event):
    global heard
    heard += 1


def stop(*_):
    print(f"events_heard={heard}", flush=True)
    pyatspi.Registry.stop()


for kind in ("object:property-change", "object:state-changed", "object:text-changed",
             "object:children-changed", "object:value-changed", "object:text-caret-moved",
             "focus:", "window:"):
    pyatspi.Registry.registerEventListener(on_event, kind)
signal.signal(signal.SIGTERM, stop)
print("listening", flush=True)
pyatspi.Registry.start()
