#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Listens to the program as a blind user does, with the screen reader Orca speaking German in
real time: inside tests/support/a11y-session.sh orca, it presses keys in the program's window and
reads when each phrase really began to be heard from speech-dispatcher's log, and what Orca
handed on, and when, from Orca's debug log.

One part of the listening per desktop, so that the parts run side by side:
  search  at 1000 ms a minute of the search, every phrase heard within 1.5 s of being handed on
          and a backtrack among them; the state read with Orca's command for the status bar;
          an abort's phrase heard within 3 s of the stop
  stops   the first solution at 0 ms heard within 3 s; on at 100 ms to the second, every phrase
          heard within 1.5 s and the solution within 3 s, then a Tab answered; Orca never flooded
Exits 1 with the reason on the first check that fails, and says which check it was."""
import datetime
import os
import re
import subprocess
import sys
import time

orca_log = os.environ["A11Y_ORCA_LOG"]
speech_log = os.path.join(os.environ["A11Y_SPEECH_LOG"], "speech-dispatcher.log")

MOST_LAG_S = 1.5
MOST_STOP_LAG_S = 3.0
# Orca logs a spoken string quoted, then the voice it was spoken in: {'established': …}.
handed_re = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?:\{|\s*$)")
speechd_re = re.compile(r"^\[\w+ (\w+ +\d+ \d\d:\d\d:\d\d \d+) : (\d+)\] speechd: +(.*)$")
tag_re = re.compile(r"<[^>]*>")
# What the narration says, as against what Orca says of keys and focus.
NARRATION_RE = re.compile(r"\bfrei\b|Konflikt|gesperrt|ohne freie Zeile|zurück|von vorn|^Lösung|"
                          r"^Abgebrochen|^Abbruch nach")
word_re = re.compile(r"\w+")


def same_phrase(handed, played):
    """Whether speech-dispatcher played what Orca handed on: the same words in the same order;
    punctuation may come as words of its own ("Doppelpunkt")."""
    if played is None:
        return False
    words = iter(word_re.findall(played))
    return all(word in words for word in word_re.findall(handed))


def fail(check, reason):
    print(f"FAIL [{check}]: {reason}")
    sys.exit(1)


def seconds_of_day(stamp):
    return stamp.hour * 3600 + stamp.minute * 60 + stamp.second + stamp.microsecond / 1e6


class Speech:
    """What Orca handed on and what speech-dispatcher really played, matched by their text."""

    def __init__(self):
        self.handed = []  # (seconds of the day, text)
        self.played = []  # [text, began, ended or None]
        self.heard_up_to = 0

    def refresh(self):
        with open(orca_log, encoding="utf-8", errors="replace") as log:
            self.handed = []
            for line in log:
                match = handed_re.match(line)
                if match:
                    when = datetime.datetime.strptime(match.group(1), "%H:%M:%S.%f")
                    self.handed.append((seconds_of_day(when), match.group(2).strip()))
        self.played = []
        incoming = None
        last = 0
        with open(speech_log, encoding="utf-8", errors="replace") as log:
            for line in log:
                match = speechd_re.match(line)
                if not match:
                    continue
                stamp = datetime.datetime.strptime(match.group(1), "%b %d %H:%M:%S %Y")
                when = seconds_of_day(stamp) + int(match.group(2)) / 1e6
                # speech-dispatcher reads the second and its microseconds apart: at a second's
                # turn a line can carry the old second with the new microseconds.
                if when < last - 0.5:
                    when += 1
                last = when
                message = match.group(3)
                if message.startswith("Incoming text: |"):
                    incoming = " ".join(tag_re.sub("", message[16:].rstrip("|")).split())
                elif message.startswith("Module speak!"):
                    self.played.append([incoming, when, None])
                elif "reporting end" in message or message.startswith("Cancel received"):
                    if self.played and self.played[-1][2] is None:
                        self.played[-1][2] = when

    def handed_on(self, what, check, within_s):
        """Waits until Orca hands on a phrase containing `what`, after the last one waited for.
        What a key's answer is made of is Orca's choice: two phrases handed on within
        milliseconds of each other may be played as the second alone, so a key that only takes
        the listener somewhere asks no more than this."""
        end = time.monotonic() + within_s
        while time.monotonic() < end:
            self.refresh()
            for index in range(self.heard_up_to, len(self.handed)):
                if what in self.handed[index][1]:
                    self.heard_up_to = index + 1
                    print(f"handed on: {self.handed[index][1]}")
                    return
            time.sleep(0.1)
        self.report_last()
        fail(check, f"{what!r} not handed on within {within_s} s")

    def report_last(self):
        self.refresh()
        print("last handed on, and when played:")
        for handed_at, text in self.handed[-12:]:
            began = [p[1] for p in self.played if same_phrase(text, p[0]) and p[1] >= handed_at]
            lag = f"{began[-1] - handed_at:6.2f} s" if began else "never"
            print(f"    {lag}  {text}")

    def heard(self, what, check, within_s):
        """Waits until Orca hands on a phrase containing `what`, after the last one waited for,
        and it begins to be played; returns (text, handed on, began, ended)."""
        end = time.monotonic() + within_s
        while time.monotonic() < end:
            self.refresh()
            for index in range(self.heard_up_to, len(self.handed)):
                handed_at, text = self.handed[index]
                if what not in text:
                    continue
                for played in self.played:
                    if same_phrase(text, played[0]) and played[1] >= handed_at - 0.05:
                        self.heard_up_to = index + 1
                        print(f"heard {played[1] - handed_at:5.2f} s after handing on: {text}")
                        return text, handed_at, played[1], played[2]
            time.sleep(0.1)
        self.report_last()
        fail(check, f"{what!r} not heard within {within_s} s")

    def lags_since(self, since, until):
        """Every phrase of the program's notice handed on in [since, until]: its text and how
        long after it was handed on it began to be played, None if never."""
        self.refresh()
        lags = []
        for handed_at, text in self.handed:
            if not (since <= handed_at <= until) or not NARRATION_RE.search(text):
                continue
            began = [p[1] for p in self.played
                     if same_phrase(text, p[0]) and p[1] >= handed_at - 0.05]
            lags.append((text, began[0] - handed_at if began else None))
        return lags

    def wait_until_ended(self, began, check):
        end = time.monotonic() + 30
        while time.monotonic() < end:
            self.refresh()
            for played in self.played:
                if played[1] == began and played[2] is not None:
                    return
            time.sleep(0.1)
        fail(check, "a phrase was not played to its end within 30 s")


def now_of_day():
    return seconds_of_day(datetime.datetime.now())


def wait_until_orca_is_idle():
    """Waits until Orca has logged nothing for a second: it will answer the next key at once."""
    end = time.monotonic() + 20
    size, since = -1, time.monotonic()
    while time.monotonic() < end:
        now_size = os.path.getsize(orca_log)
        if now_size != size:
            size, since = now_size, time.monotonic()
        elif time.monotonic() - since >= 1.0:
            return
        time.sleep(0.05)
    fail("setup", "Orca did not come to rest within 20 s")


def press(*keys):
    # Far enough apart for Orca to answer each key before the next comes.
    subprocess.run(["xdotool", "key", "--delay", "250", *keys], check=True)


def check_lags(lags, check, most_s):
    if not lags:
        fail(check, "no phrase was handed on")
    late = [(text, lag) for text, lag in lags if lag is None or lag > most_s]
    for text, lag in late:
        print(f"    {'never' if lag is None else f'{lag:.2f} s'}: {text}")
    if late:
        fail(check, f"{len(late)} of {len(lags)} phrases heard later than {most_s} s, or never")
    print(f"[{check}] {len(lags)} phrases, the latest heard {max(l for _, l in lags):.2f} s after "
          "handing on")


def set_move_time(ms, speech, focus_on="weiter"):
    """From Start or weiter, or from Abbruch (focus_on): to the move-time field and back to the
    button that starts, the field set to `ms`."""
    if focus_on != "Abbruch":
        press("Tab")
        speech.handed_on("Abbruch", "setup", 10)
    press("Tab")
    speech.handed_on("Zugzeit in Millisekunden", "setup", 10)
    press("ctrl+a", *list(str(ms)), "shift+Tab")
    speech.handed_on("Abbruch", "setup", 10)
    press("shift+Tab")
    speech.handed_on("Start" if focus_on == "Start" else "weiter", "setup", 10)
    wait_until_orca_is_idle()


def check_stop_heard(what, check, speech, within_s):
    text, handed_at, began, _ = speech.heard(what, check, within_s)
    if began - handed_at > MOST_STOP_LAG_S:
        fail(check, f"begun {began - handed_at:.2f} s after the stop")
    if not re.search(r"Zeilen?( \d)+", text):
        fail(check, f"not said where the queens stand: {text!r}")
    return text, handed_at, began


def listen_to_the_search(speech):
    # A minute at 1000 ms: heard in time, and the search heard going back.
    press("Return")
    started = now_of_day()
    time.sleep(60)
    # A phrase handed on in the last moment has its 1.5 s still to come.
    until = now_of_day()
    time.sleep(MOST_LAG_S + 0.5)
    lags = speech.lags_since(started, until)
    check_lags(lags, "lag at 1000 ms", MOST_LAG_S)
    if not any(re.search("zurück|gesperrt|ohne freie Zeile", text) for text, lag in lags
               if lag is not None):
        fail("backtrack heard", "no phrase with 'zurück' in a minute at 1000 ms")

    # The state on request: Orca's command for the status bar (Orca+KP_Enter, twice).
    subprocess.run(["xdotool", "keydown", "Insert", "key", "KP_Enter", "sleep", "0.1",
                    "key", "KP_Enter", "keyup", "Insert"], check=True)
    text, *_ = speech.heard("Zug ", "state on request", 10)
    if not re.search(r"Zeilen? 1\b", text) or "Zug " not in text:
        fail("state on request", f"the status bar does not say where the queens stand: {text!r}")
    wait_until_orca_is_idle()

    # The abort, pressed with Enter on Abbruch: its phrase heard within 3 s of the stop.
    press("Return")
    check_stop_heard("Abgebrochen nach", "abort heard", speech, 20)


def listen_to_the_stops(speech):
    # At 0 ms to the first solution: its phrase heard within 3 s.
    set_move_time(0, speech, focus_on="Start")
    press("Return")
    _, _, began = check_stop_heard("Lösung 1 von 92 nach 876 Zügen", "solution at 0 ms", speech, 20)
    speech.wait_until_ended(began, "solution at 0 ms")
    wait_until_orca_is_idle()

    # On at 100 ms to the second solution, 264 moves on: heard in time, then a Tab answered.
    set_move_time(100, speech, focus_on="Abbruch")
    press("Return")
    started = now_of_day()
    text, handed_at, began = check_stop_heard("Lösung 2 von 92 nach", "solution at 100 ms",
                                              speech, 60)
    check_lags(speech.lags_since(started, handed_at), "lag at 100 ms", MOST_LAG_S)
    if "Zeilen 1 6 8 3 7 4 2 5" not in text:
        fail("solution at 100 ms", f"not the second solution's rows: {text!r}")
    speech.wait_until_ended(began, "solution at 100 ms")
    press("Tab")
    speech.handed_on("Zugzeit in Millisekunden", "Tab after the solution", 5)

    with open(orca_log, encoding="utf-8", errors="replace") as log:
        deluges = sum("DELUGE" in line for line in log)
    if deluges:
        fail("no flood", f"Orca was flooded: {deluges} log lines of a deluge")


PARTS = {"search": listen_to_the_search, "stops": listen_to_the_stops}


def main(part):
    speech = Speech()
    speech.handed_on("Start", "setup", 20)  # the window and its focused button
    wait_until_orca_is_idle()
    PARTS[part](speech)
    print(f"[{part}] all heard in time")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in PARTS:
        sys.exit(f"usage: accessibility_orca.py {'|'.join(PARTS)}")
    sys.exit(main(sys.argv[1]))
