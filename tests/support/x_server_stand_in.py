#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An X server as far as tests/support/session.sh sees one, taking its display as Xvfb does with
-displayfd: the first whose abstract socket is free, then the socket file, unlinked first.

The environment says how it behaves:
  STAND_IN_FIRST=N     looks from display N on
  STAND_IN_MUTE=FILE   once (while FILE is missing; it then makes FILE) takes a display and never
                       answers
  STAND_IN_ENDING=FILE ends slowly, as a loaded Xvfb may: gives up the display, makes FILE, waits
                       2 s, then unlinks its socket file (whoever's it is by then)
  STAND_IN_HUNG=1      never ends on SIGTERM, as a hung server
"""
import os
import select
import signal
import socket
import sys
import time

SOCKETS = "/tmp/.X11-unix"


def take_display(first):
    os.makedirs(SOCKETS, mode=0o1777, exist_ok=True)
    for display in range(first, first + 1000):
        path = f"{SOCKETS}/X{display}"
        abstract = socket.socket(socket.AF_UNIX)
        try:
            abstract.bind("\0" + path)
        except OSError:
            abstract.close()
            continue
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass
        file = socket.socket(socket.AF_UNIX)
        file.bind(path)
        return display, path, abstract, file
    sys.exit("no free display")


def answer_until_ended(listeners, mute):
    ended = []
    hung = os.environ.get("STAND_IN_HUNG") == "1"
    signal.signal(signal.SIGTERM, lambda *_: None if hung else ended.append(True))
    for listener in listeners:
        listener.listen(16)
    while not ended:
        ready, _, _ = select.select(listeners, [], [], 0.1)
        for listener in ready:
            connection, _ = listener.accept()
            if not mute:
                connection.recv(12)
                connection.sendall(b"\x01")
            connection.close()


def main():
    displayfd = int(sys.argv[sys.argv.index("-displayfd") + 1])
    mute_file = os.environ.get("STAND_IN_MUTE")
    mute = bool(mute_file) and not os.path.exists(mute_file)
    if mute:
        open(mute_file, "w").close()
    display, path, abstract, file = take_display(int(os.environ.get("STAND_IN_FIRST", "0")))
    os.write(displayfd, f"{display}\n".encode())
    os.close(displayfd)
    answer_until_ended([abstract, file], mute)
    abstract.close()
    file.close()
    ending_file = os.environ.get("STAND_IN_ENDING")
    if ending_file:
        open(ending_file, "w").close()
        time.sleep(2)
    os.unlink(path)


if __name__ == "__main__":
    main()
