#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Listens to the program as a blind user does, with the screen reader Orca speaking German in
real time at the speech rate the session gave it (A11Y_ORCA_RATE, 50 when unset): inside
tests/support/a11y-session.sh orca, it presses keys in the program's window and lines up three
records by their time of day: the program's own record of its moves (its error output, Qt
category achtdamen.search), what Orca handed on (Orca's debug log) and when each phrase really
began and ended to be heard (speech-dispatcher's log).

  listen      about 100 s: the first solution at 0 ms, begun within 2 s of the stop (0.5 s
              at rate 50; Orca's answer to the Enter that starts it is said first); on from
              there a minute at 1000 ms in which every free placement and every backtrack is
              heard, in order, each begun within 1.5 s of its move, and every phrase within
              1.5 s of being handed on; then at 100 ms to the second solution, begun within 2 s
              of the stop. The status bar (but at a slow rate during the search) begins within
              1 s of its command, is said to its end, in at most 6 s at rate 50 (with eight
              queens too), and the narration is on time again after it; Tab to the field and
              to the counter are heard with their names for the ear and the whole number;
              Orca is never flooded.
  keys        about 80 s, Orca as a user runs it (A11Y_ORCA_QUIET=1, the program's record of its
              moves kept): Orca's "where am I", title and status-bar commands pressed one after
              another during searches at 0, 1000 and 100 ms and at their stops start, stop and
              change nothing, and the program logs no keyEventError meanwhile. Orca's debug log
              makes it miss Qt's 100 ms of its own, so the other parts only count them.
  transcript  from Start at 1000 ms for A11Y_ORCA_LISTEN_SECONDS (120): every placement and
              backtrack heard, every phrase in time, and the transcript of what was heard
  status-bar  the status bar read before a search, with three queens at 1000 ms and at the
              first solution, each begun within 1 s and said to its end (6 s at rate 50)
Each part ends with the transcript of what it heard: each phrase when handed on and begun,
seconds after the part began, its lag behind being handed on and behind the oldest move
it tells of. Every check says what was expected and what was heard; exits 1 when any failed."""
import datetime
import os
import re
import subprocess
import sys
import time

orca_log = os.environ["A11Y_ORCA_LOG"]
speech_log = os.path.join(os.environ["A11Y_SPEECH_LOG"], "speech-dispatcher.log")
program_log = os.environ["A11Y_PROGRAM_LOG"]
RATE = int(os.environ.get("A11Y_ORCA_RATE") or 50)
# Orca as a user runs it, without its debug log: what speech-dispatcher was given stands in for
# what Orca handed on.
QUIET = os.environ.get("A11Y_ORCA_QUIET") == "1"

MOST_LAG_S = 1.5  # a phrase after being handed on, a placement or backtrack after its move
# At rate 25 a backtrack with the placement it leads to takes longer to say than the two moves
# to the next placement, and that one waits: every placement and backtrack is still heard, in
# order, and none later than this (heard: up to 3.0 s).
MOST_MOVE_LAG_S = MOST_LAG_S if RATE >= 50 else 3.5
# A move heard later than this is taken as not heard: the same placement may come again.
HORIZON_S = 8.0
MOST_STOP_LAG_S = 2.0
MOST_STOP_LAG_AT_0_MS_S = 0.5  # asserted at the default rate
MOST_STATUS_WAIT_S = 1.0
MOST_STATUS_S = 6.0  # at the default rate
# After the status bar the narration goes on with the latest: at once when the same search is
# replayed on a fake clock, and once in eleven real runs 1.64 s after it, for a reason not
# found (the program's record now says why it held a phrase back).
MOST_RESUME_S = 3.0
LISTEN_S = 60
KEYS_AT_1000_S = 20
# The search's moves from the first solution to the second (the program's count since weiter).
MOVES_TO_SECOND = 264
SECOND_ROWS = "1 6 8 3 7 4 2 5"

# Orca logs a spoken string quoted, then perhaps the voice's name, then the voice: {…} or None.
handed_re = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?:\s*voice=\S*?)?\s*"
                       r"(?:\{.*|None)?\s*$")
speechd_re = re.compile(r"^\[\w+ (\w+ +\d+ \d\d:\d\d:\d\d \d+) : (\d+)\] speechd: +(.*)$")
tag_re = re.compile(r"<[^>]*>")
word_re = re.compile(r"\w+")
move_log_re = re.compile(r"^(\d\d:\d\d:\d\d\.\d{3}) achtdamen\.search: (.*)$")
stamp_re = re.compile(r"^(\d\d:\d\d:\d\d\.\d{3}) ")
# The program's record of its moves.
logged_free_re = re.compile(r"Zug (\d+): Spalte (\d) Zeile (\d) frei")
logged_conflict_re = re.compile(r"Zug (\d+): Spalte (\d) Zeile (\d) Konflikt mit Spalte (\d)")
logged_backtrack_re = re.compile(r"Spalte (\d) ohne freie Zeile, (?:zurück zu Spalte \d|von vorn)")
logged_solution_re = re.compile(r"Lösung (\d+) nach (\d+) Zügen")
logged_abort_re = re.compile(r"Abgebrochen nach (\d+) Zügen")
# What a heard phrase says, item by item.
heard_free_re = re.compile(r"(?:Spalte )?(\d) (?:Zeile|auf) (\d) frei")
heard_conflict_re = re.compile(r"(?:Spalte )?(\d) (?:Zeile|auf) (\d) Konflikt mit (?:Spalte )?(\d)")
heard_backtrack_re = re.compile(r"(?:Spalte )?(\d(?: und \d)*) (?:ohne freie Zeile|gesperrt)")
# What Orca says of a control that takes the focus.
FOCUS_ANSWER = r"Druckknopf|Einstellknopf|Drehfeld|Zugzeit|Zug-Nr|Zugnummer|Textfeld|nur lesbar"
stop_phrase_re = re.compile(r"^(?:Benachrichtigung )?(?:Lösung \d+ von 92|Abgebrochen)")


def seconds_of_day(stamp):
    return stamp.hour * 3600 + stamp.minute * 60 + stamp.second + stamp.microsecond / 1e6


def clock_of(text):
    return seconds_of_day(datetime.datetime.strptime(text, "%H:%M:%S.%f"))


def now_of_day():
    return seconds_of_day(datetime.datetime.now())



def spoken_length(text):
    """How long espeak-ng speaks the text in German at the words a minute Orca's rate gives
    (speech-dispatcher's rate 2 * RATE - 98, espeak-ng's 80, 170 and 449 words a minute at
    -100, 0 and 100), as speech-dispatcher plays it, its closing pause included."""
    spd = int(2 * max(0, min(99, RATE)) - 98)
    words = 170 + 90 * spd // 100 if spd < 0 else 170 + 279 * spd // 100
    wave = subprocess.run(["espeak-ng", "-v", "de", "-s", str(words), "--stdout", text],
                          capture_output=True, check=True).stdout
    return (len(wave) - 44) / 2 / 22050  # 16-bit mono at 22,050 Hz after the 44-byte header

class Lines:
    """A log read as it grows: only the lines completed since the last read."""

    def __init__(self, path):
        self.path, self.offset, self.rest = path, 0, b""

    def new(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                data = log.read()
        except FileNotFoundError:
            return []
        self.offset += len(data)
        data = self.rest + data
        *lines, self.rest = data.split(b"\n")
        return [line.decode("utf-8", errors="replace") for line in lines]


class Played:
    def __init__(self, text, began):
        self.text, self.began, self.ended, self.cancelled = text, began, None, False


def items_of(text):
    """The placements, conflicts and backtracks a phrase says, in the order it says them:
    ("free", column, row), ("conflict", column, row, with), ("backtrack", [columns])."""
    found = [(m.start(), ("free", int(m[1]), int(m[2]))) for m in heard_free_re.finditer(text)]
    found += [(m.start(), ("conflict", int(m[1]), int(m[2]), int(m[3])))
              for m in heard_conflict_re.finditer(text)]
    found += [(m.start(), ("backtrack", [int(c) for c in m[1].split(" und ")]))
              for m in heard_backtrack_re.finditer(text)]
    return [item for _, item in sorted(found)]


def is_status_bar(text):
    return "Statusleiste" in text


def is_narration(text):
    """A phrase of the running search, not Orca's answer to a key."""
    if is_status_bar(text):
        return False
    return bool(stop_phrase_re.match(text) or items_of(text)
                or text.startswith("Benachrichtigung") or "zurück" in text)


def same_phrase(handed, played):
    """Whether speech-dispatcher played what Orca handed on: the same words in the same order;
    punctuation may come as words of its own ("Doppelpunkt")."""
    if played is None:
        return False
    words = iter(word_re.findall(played))
    return all(word in words for word in word_re.findall(handed))


class Records:
    """The three logs, read as they grow."""

    def __init__(self):
        self.orca, self.speechd = Lines(orca_log), Lines(speech_log)
        self.program = Lines(program_log)
        self.handed = []  # (time of day, text)
        self.played = []  # Played, in the order they began
        self.moves = []  # (time of day, message) of the program's record
        self.key_errors = []  # (time of day or None, line)
        self.deluges = 0
        self.incoming = None
        self.last_speechd = 0

    def refresh(self):
        for line in self.orca.new():
            match = handed_re.match(line)
            if match:
                self.handed.append((clock_of(match[1]), match[2].strip()))
            elif "DELUGE" in line:
                self.deluges += 1
        for line in self.speechd.new():
            self.read_speechd(line)
        for line in self.program.new():
            match = move_log_re.match(line)
            if match:
                self.moves.append((clock_of(match[1]), match[2]))
            elif "keyEventError" in line:
                stamp = stamp_re.match(line)
                self.key_errors.append((clock_of(stamp[1]) if stamp else None, line.strip()))

    def read_speechd(self, line):
        match = speechd_re.match(line)
        if not match:
            return
        stamp = datetime.datetime.strptime(match[1], "%b %d %H:%M:%S %Y")
        when = seconds_of_day(stamp) + int(match[2]) / 1e6
        # speech-dispatcher reads the second and its microseconds apart: at a second's turn a
        # line can carry the old second with the new microseconds.
        if when < self.last_speechd - 0.5:
            when += 1
        self.last_speechd = when
        message = match[3]
        if message.startswith("Incoming text: |"):
            self.incoming = " ".join(tag_re.sub("", message[16:].rstrip("|")).split())
            if QUIET:
                self.handed.append((when, self.incoming))
        elif message.startswith("Module speak!"):
            self.played.append(Played(self.incoming, when))
        elif "reporting end" in message or message.startswith("Cancel received"):
            if self.played and self.played[-1].ended is None:
                self.played[-1].ended = when
                self.played[-1].cancelled = message.startswith("Cancel")

    def began(self, handed_at, text):
        """The playing of what Orca handed on at handed_at, or None if it has not begun."""
        for played in self.played:
            if played.began >= handed_at - 0.05 and same_phrase(text, played.text):
                return played
        return None

    def logged_stop(self, pattern, since):
        for when, message in self.moves:
            if when >= since and re.search(pattern, message):
                return when, message
        return None


class Part:
    def __init__(self):
        self.records = Records()
        self.failed = []
        self.origin = now_of_day()
        self.handed_seen = 0
        self.status_reads = []  # (what, command at, Played)
        self.key_windows = []  # (from, to): Orca's keys pressed during a search
        self.solutions_expected = []

    def rel(self, when):
        return f"{when - self.origin:7.2f}" if when is not None else "      -"

    def check(self, name, ok, detail):
        print(f"{'ok  ' if ok else 'FAIL'} [{name}] {detail}", flush=True)
        if not ok:
            self.failed.append(name)
        return ok

    def give_up(self, name, detail):
        self.check(name, False, detail)
        raise GiveUp()

    def press(self, *keys):
        # Far enough apart for Orca to answer each key before the next comes.
        subprocess.run(["xdotool", "key", "--delay", "250", *keys], check=True)

    def wait(self, find, within_s):
        """Calls find() after each refresh until it answers, for at most within_s."""
        end = time.monotonic() + within_s
        while True:
            self.records.refresh()
            found = find()
            if found or time.monotonic() > end:
                return found
            time.sleep(0.05)

    def handed_on(self, pattern, within_s=8):
        """The next phrase Orca hands on that matches pattern, after the last one found so."""
        def find():
            for index in range(self.handed_seen, len(self.records.handed)):
                if re.search(pattern, self.records.handed[index][1]):
                    self.handed_seen = index + 1
                    return self.records.handed[index]
            return None
        return self.wait(find, within_s)

    def focus(self, key, pattern, name, tries=4):
        """Presses key until Orca says the focus reached what pattern matches."""
        self.records.refresh()
        self.handed_seen = len(self.records.handed)
        for _ in range(tries):
            self.press(key)
            found = self.handed_on(rf"{pattern}|{FOCUS_ANSWER}", 5)
            if found and re.search(pattern, found[1]):
                return found[1]
        self.give_up(name, f"expected Orca to say {pattern!r} after {key}; it said "
                     f"{[t for _, t in self.records.handed[-4:]]}")

    def wait_until_orca_is_idle(self):
        """Until Orca has logged nothing for 0.6 s: it will answer the next key at once."""
        end = time.monotonic() + 20
        size, since = -1, time.monotonic()
        while time.monotonic() < end:
            now_size = os.path.getsize(speech_log if QUIET else orca_log)
            if now_size != size:
                size, since = now_size, time.monotonic()
            elif time.monotonic() - since >= 0.6:
                return
            time.sleep(0.05)
        self.give_up("setup", "Orca did not come to rest within 20 s")

    # The move time, from a button: to the field (its name heard), typed, back to the button.
    def set_move_time(self, ms, back_to):
        said = self.focus("Tab", r"Zugzeit", "to the field")
        self.check_field_name(said)
        self.press("ctrl+a", *list(str(ms)))
        self.focus("shift+Tab", back_to, "back to the button")

    def check_field_name(self, said):
        if not getattr(self, "field_name_checked", False):
            self.field_name_checked = True
            self.check("Tab to the field", "Zugzeit in Millisekunden" in said,
                       f"expected 'Zugzeit in Millisekunden', heard {said!r}")

    def start(self, button, ms_label):
        """Enter on the focused button; returns the key's time of day."""
        self.wait_until_orca_is_idle()
        at = now_of_day()
        self.press("Return")
        print(f"{self.rel(at)} s: Enter on {button} at {ms_label}", flush=True)
        return at

    # The stops.
    def stop_heard(self, number, since, most_s, name, presses=None):
        """Waits for the program's record of solution `number` and its phrase; checks that the
        phrase began within most_s of the stop (None: only reports)."""
        def logged():
            return self.records.logged_stop(rf"^Lösung {number} ", since)
        phrase_re = rf"Lösung {number} von 92"
        if presses:
            presses(lambda: logged() or self.first_played(phrase_re, since)
                    or self.unexpected_stops(since), 8)
            self.keys_left_alone(since, number)
        self.wait(lambda: self.first_played(phrase_re, since) or self.unexpected_stops(since), 40)
        self.keys_left_alone(since, number)
        heard = self.first_played(phrase_re, since)
        stop = self.wait(logged, 10 if self.records.moves else 1)
        if presses and heard is None and stop:
            print(f"     [{name}] its phrase was cut off by Orca's keys")
            return None
        if stop is None:
            self.check(name, False, f"expected the program's record of 'Lösung {number}'; "
                       + ("none came" if self.records.moves else "it wrote no record of its moves"))
            stop_at = None
        else:
            stop_at = stop[0]
        if heard is None:
            self.give_up(name, f"expected {phrase_re!r} heard; the phrases begun since were "
                         f"{[p.text for p in self.records.played if p.began >= since][-6:]}")
        if stop_at is None:
            return heard
        # Orca's answer to the Enter that started the search ("Abbruch Druckknopf") is said to
        # its end first; a search shorter than that answer can only be heard after it.
        answer = next((p for p in self.records.played if since <= p.began < heard.began
                       and p.text and "Abbruch" in p.text and p.ended), None)
        due = max(stop_at, answer.ended if answer else stop_at)
        said = f"begun {heard.began - stop_at:.2f} s after the stop" + (
            f", {heard.began - due:.2f} s after Orca's answer to Enter ended"
            if due > stop_at else "")
        if most_s is None:
            print(f"     [{name}] {said}: {heard.text!r}")
        else:
            self.check(name, heard.began - due <= most_s,
                       f"expected begun within {most_s} s of the stop, {said}: {heard.text!r}")
        return heard

    def unexpected_stops(self, since):
        """What the program said or recorded since: a solution beyond those asked for, an
        abort; Orca's own keys may have caused them."""
        self.records.refresh()
        said = [text for at, text in self.records.handed if at >= since]
        said += [message for at, message in self.records.moves if at >= since]
        wrong = []
        for text in said:
            solution = re.search(r"Lösung (\d+)", text)
            if "Abgebrochen" in text or (solution and int(solution[1]) not in
                                         self.solutions_expected):
                wrong.append(text[:90])
        return wrong

    def keys_left_alone(self, since, number):
        wrong = self.unexpected_stops(since)
        if wrong:
            self.give_up("Orca's keys stop nothing",
                         f"expected the search to stop only at solution {number}; since "
                         f"{self.rel(since).strip()} s the program said or recorded "
                         + "; ".join(dict.fromkeys(wrong)))

    def first_played(self, pattern, since):
        for played in self.records.played:
            if played.began >= since and played.text and re.search(pattern, played.text):
                return played
        return None

    # Orca's own keys.
    ORCA_KEYS = [
        (1, ["key", "KP_Enter"]),  # where am I
        (2, ["key", "--delay", "100", "KP_Enter", "KP_Enter"]),  # where am I, in detail
        (1, ["keydown", "Insert", "key", "KP_Enter", "keyup", "Insert"]),  # the title
        (2, ["keydown", "Insert", "key", "--delay", "100", "KP_Enter", "KP_Enter",
             "keyup", "Insert"]),  # the status bar
    ]

    def press_orca_keys(self, done, most_s, label):
        """Orca's commands one after another, as a user gives them, until done() or most_s."""
        end, presses, index = time.monotonic() + most_s, 0, 0
        began = now_of_day()
        while time.monotonic() < end:
            self.records.refresh()
            if done() or self.unexpected_stops(began):
                break
            count, keys = self.ORCA_KEYS[index % len(self.ORCA_KEYS)]
            subprocess.run(["xdotool", *keys], check=True)
            presses += count
            index += 1
            time.sleep(0.55)  # beyond Orca's double-press time, so that each counts as given
        self.presses = getattr(self, "presses", 0) + presses
        self.key_windows.append((began, now_of_day() + 0.5))
        print(f"{self.rel(began)} s: {presses} presses of Orca's keys at {label}", flush=True)
        return presses

    # The status bar.
    def read_status_bar(self, what, check_after=True, searching=False):
        """Orca's command for the status bar; checks it begins within 1 s of the command, at rate
        50 lasts at most 6 s, is not cut off, and that the narration's phrases after it are
        heard within 1.5 s of being handed on."""
        command = now_of_day()
        subprocess.run(["xdotool", "keydown", "Insert", "key", "--delay", "100", "KP_Enter",
                        "KP_Enter", "keyup", "Insert"], check=True)
        second_key = command + 0.1
        if searching:
            self.key_windows.append((command, command + 0.7))
            self.presses = getattr(self, "presses", 0) + 2
        played = self.wait(lambda: next((p for p in self.records.played
                                         if p.began >= command and is_status_bar(p.text or "")),
                                        None), 10)
        name = f"status bar {what}"
        if played is None:
            self.give_up(name, "expected the status bar heard within 10 s of the command; "
                         f"heard {[p.text for p in self.records.played if p.began >= command]}")
        self.wait(lambda: played.ended, 40)
        self.status_reads.append((what, second_key, played))
        # Without it, any phrase handed on meanwhile is heard only after it, late.
        wait_s = played.began - second_key
        self.check(name, wait_s <= MOST_STATUS_WAIT_S,
                   f"expected begun within {MOST_STATUS_WAIT_S} s of the command, begun after "
                   f"{wait_s:.2f} s: {played.text!r}")
        if played.ended is None:
            self.give_up(name, "not played to its end within 40 s")
        length = played.ended - played.began
        if RATE == 50:
            # Played in real time, a phrase stretches on a loaded machine (by an eighth in a
            # loaded run); the length is what espeak-ng makes of the text at the rate's speed.
            spoken = spoken_length(played.text or "")
            self.check(name, spoken <= MOST_STATUS_S and not played.cancelled,
                       f"expected said in at most {MOST_STATUS_S} s at rate 50, made "
                       f"{spoken:.2f} s long by espeak-ng, played in {length:.2f} s"
                       f"{', cut off' if played.cancelled else ''}: {played.text!r}")
        else:
            self.check(name, not played.cancelled,
                       f"expected said to its end, {'cut off after' if played.cancelled else 'in'}"
                       f" {length:.2f} s at rate {RATE}: {played.text!r}")
        if check_after:
            # The narration waited, then goes on with the latest, on time again.
            since = second_key + 0.2

            def first_after():
                return next((at for at, text in self.records.handed
                             if at >= since and is_narration(text)), None)
            resumed = self.wait(first_after, played.ended + MOST_RESUME_S - now_of_day() + 0.5)
            self.check(name, resumed is not None and resumed - played.ended <= MOST_RESUME_S,
                       f"expected the narration going on within {MOST_RESUME_S} s of it, "
                       + (f"went on {resumed - played.ended:.2f} s after it" if resumed
                          else "it did not"))
            time.sleep(2 * MOST_LAG_S)
            self.check_lags(since, max(played.ended + MOST_LAG_S, resumed or 0),
                            f"phrases during and after the status bar {what}")
        return played

    # The lags.
    def check_lags(self, since, until, name, heard_from=None):
        """Every narration phrase handed on in [since, until] begun within 1.5 s of that, or
        of heard_from for those handed on before it."""
        self.records.refresh()
        phrases = [(at, text) for at, text in self.records.handed
                   if since <= at <= until and is_narration(text)]
        late = []
        for at, text in phrases:
            played = self.records.began(at, text)
            lag = played.began - max(at, heard_from or at) if played else None
            if lag is None or lag > MOST_LAG_S:
                late.append(f"{'never' if lag is None else f'{lag:.2f} s'}: {text!r}")
        self.check(name, phrases and not late,
                   f"expected every phrase begun within {MOST_LAG_S} s of being handed on; "
                   + (f"{len(late)} of {len(phrases)} were not: " + "; ".join(late[:6])
                      if late else f"{len(phrases)} phrases" if phrases else "none handed on"))

    def logged_events(self, since, until):
        """The free placements and backtracks the program recorded in [since, until]:
        (time, kind, column, row)."""
        events = []
        for when, message in self.records.moves:
            if not since <= when <= until:
                continue
            free = logged_free_re.search(message)
            back = logged_backtrack_re.search(message)
            if free:
                events.append((when, "free", int(free[2]), int(free[3])))
            elif back:
                events.append((when, "backtrack", int(back[1]), None))
        return events

    def heard_items(self, since):
        """(began, item, played) of every narration phrase begun since, in the order heard."""
        heard = []
        for played in self.records.played:
            if played.began >= since and played.text and is_narration(played.text):
                for item in items_of(played.text):
                    heard.append((played.began, item, played))
        return heard

    def end_of_key_answer(self, key_at):
        """When Orca had said what the key did (the focus on Abbruch): what the narration says
        of the moves meanwhile can only follow it."""
        answer = self.wait(lambda: next((p for p in self.records.played if p.began >= key_at
                                         and p.text and "Abbruch" in p.text and p.ended), None), 6)
        return answer.ended if answer else key_at + 0.5

    def check_every_move_heard(self, since, until, heard_from=None):
        """Each move in [since, until] heard in order, within MOST_MOVE_LAG_S of the move, or
        of heard_from for the moves before it."""
        self.records.refresh()
        events = self.logged_events(since, until)
        if not self.check("moves recorded", bool(events),
                          "expected the program's record of its moves (Qt category "
                          f"achtdamen.search) in {program_log}; "
                          f"{len(self.records.moves)} lines recorded"):
            return
        heard = self.heard_items(since - 0.05)
        missing, late, at = [], [], 0
        columns_left = None  # the columns of the backtrack item at `at` not yet matched
        for when, kind, column, row in events:
            said = (f"Spalte {column} Zeile {row} frei" if kind == "free"
                    else f"Spalte {column} ohne freie Zeile") + f" at {self.rel(when).strip()} s"
            found = None
            for index in range(at, len(heard)):
                began, item, played = heard[index]
                if began < when - 0.05:
                    continue
                if began > max(when, heard_from or when) + HORIZON_S:
                    break
                if kind == "free" and item[0] == "free" and item[1:] == (column, row):
                    found, at, columns_left = (index, began, played), index + 1, None
                    break
                if kind == "backtrack" and item[0] == "backtrack":
                    left = (columns_left if index == at and columns_left is not None
                            else list(item[1]))
                    if column in left:
                        left.remove(column)
                        found = (index, began, played)
                        at, columns_left = (index, left) if left else (index + 1, None)
                        break
            due = max(when, heard_from or when)
            if found is None:
                missing.append(said)
            elif found[1] - due > MOST_MOVE_LAG_S:
                late.append(f"{said}: begun {found[1] - when:.2f} s after"
                            + (f", {found[1] - due:.2f} s after Orca's answer to the key"
                               if due > when else "") + f" ({found[2].text!r})")
        free = sum(1 for e in events if e[1] == "free")
        self.check("every placement and backtrack heard", not missing and not late,
                   f"expected all {free} free placements and {len(events) - free} backtracks "
                   f"heard in order, each begun within {MOST_MOVE_LAG_S} s of its move; "
                   + (f"{len(missing)} not heard: {'; '.join(missing[:8])}. " if missing else "")
                   + (f"{len(late)} late: {'; '.join(late[:8])}" if late else "")
                   + ("all were" if not missing and not late else ""))

    def check_nothing_changed_by_keys(self, key_errors_fail=True):
        """No abort, no stop but the solutions asked for, the count never set back."""
        self.records.refresh()
        aborts = [(w, m) for w, m in self.records.moves if logged_abort_re.search(m)]
        solutions = [int(logged_solution_re.search(m)[1]) for _, m in self.records.moves
                     if logged_solution_re.search(m)]
        numbers, jumps = None, []
        for when, message in self.records.moves:
            move = re.match(r"Zug (\d+):", message)
            if logged_solution_re.search(message) or logged_abort_re.search(message):
                numbers = None
            elif move:
                if numbers is not None and int(move[1]) != numbers + 1:
                    jumps.append(f"Zug {numbers} then Zug {move[1]} at {self.rel(when).strip()} s")
                numbers = int(move[1])
        heard_aborts = [p.text for p in self.records.played if p.text and "Abgebrochen" in p.text]
        self.check("Orca's keys stop nothing", not aborts and not heard_aborts and not jumps
                   and solutions == self.solutions_expected,
                   f"expected {getattr(self, 'presses', 0)} presses of Orca's keys to leave the "
                   f"searches alone: solutions {self.solutions_expected}, no abort, the count "
                   f"going on by one; recorded solutions {solutions}, aborts "
                   f"{[m for _, m in aborts]}, heard {heard_aborts}, count {jumps or 'by one'}")
        # Qt waits 100 ms for Orca's answer to each key; keys of the test's own (Tab, typing),
        # often pressed while Orca is still busy with a stop, are only reported.
        during = [(w, line) for w, line in self.records.key_errors
                  if w is None or any(a <= w <= b for a, b in self.key_windows)]
        if not key_errors_fail:
            print(f"     note: {len(during)} keyEventError at Orca's keys during the searches "
                  f"({len(self.records.key_errors)} in all); counted where Orca runs without its "
                  "debug log")
            return
        self.check("no keyEventError", not during,
                   "expected no keyEventError in the program's error output while Orca's keys "
                   f"were pressed during the searches; {len(during)}"
                   + "".join(f"\n       at {self.rel(w).strip()} s: {line[:100]}"
                             for w, line in during[:5]))
        others = [self.rel(w).strip() for w, _ in self.records.key_errors if (w, _) not in during]
        if others:
            print(f"     note: {len(others)} more keyEventError at other keys, at "
                  f"{', '.join(others[:12])} s")

    def check_no_deluge(self):
        self.records.refresh()
        self.check("no flood", self.records.deluges == 0,
                   f"expected no DELUGE in Orca's log; {self.records.deluges} lines")

    def transcript(self, title):
        """Each narration phrase and status bar heard: handed on and begun (seconds after the
        part's start), the lag behind being handed on and behind the oldest move it tells of."""
        self.records.refresh()
        events = self.logged_events(self.origin, now_of_day() + 1)
        conflicts = [(w, int(m[2]), int(m[3]), int(m[4])) for w, msg in self.records.moves
                     for m in [logged_conflict_re.search(msg)] if m]
        print(f"--- transcript, {title}, Orca rate {RATE}")
        print("  handed   begun  lag  to move  len  text")
        shown = set()
        for handed_at, text in self.records.handed:
            if not (is_narration(text) or is_status_bar(text)) or handed_at < self.origin:
                continue
            played = self.records.began(handed_at, text)
            key = id(played) if played else None
            if played is not None and key in shown:
                played = None
            if played is not None:
                shown.add(key)
            oldest = None
            for item in items_of(text) if played and not is_status_bar(text) else []:
                # The move it tells of: the latest recorded so before it was heard.
                told = [w for w, kind, c, r in events
                        if w <= played.began + 0.05 and tells_of(item, kind, c, r)]
                told += [w for w, c, r, k in conflicts if w <= played.began + 0.05
                         and item[0] == "conflict" and (c, r, k) == item[1:]]
                if told:
                    oldest = min(oldest or told[-1], told[-1])
            lag = f"{played.began - handed_at:4.2f}" if played else "never"
            to_move = f"{played.began - oldest:5.2f}" if played and oldest else "    -"
            length = (f"{played.ended - played.began:4.1f}" if played and played.ended
                      else "   -")
            print(f"{self.rel(handed_at)} {self.rel(played.began if played else None)} "
                  f"{lag:>5} {to_move:>7} {length} {text}")
        for what, command, played in self.status_reads:
            print(f"  status bar {what}: begun {played.began - command:.2f} s after the command,"
                  f" said in {(played.ended or played.began) - played.began:.2f} s")


def tells_of(item, kind, column, row):
    """Whether a heard item tells of the recorded free placement or backtrack."""
    if item[0] != kind:
        return False
    return item[1:] == (column, row) if kind == "free" else column in item[1]


class GiveUp(Exception):
    pass


def listen(part):
    """The test; the extras by rate keep the desktops about as long as each other."""
    slow, default = RATE < 50, RATE == 50
    part.wait_until_orca_is_idle()
    if RATE > 50:
        part.read_status_bar("before a search", check_after=False)

    # At 0 ms to the first solution, from Start.
    part.set_move_time(0, r"Start")
    since = part.start("Start", "0 ms")
    part.solutions_expected = [1]
    part.stop_heard(1, since, MOST_STOP_LAG_AT_0_MS_S if default else MOST_STOP_LAG_S,
                    "first solution at 0 ms")

    # A minute at 1000 ms: every free placement and backtrack heard, each phrase in time.
    part.set_move_time(1000, r"Abbruch")
    part.focus("shift+Tab", r"weiter", "to weiter")
    started = part.start("weiter", "1000 ms")
    part.solutions_expected = [1, 2]
    answered = part.end_of_key_answer(started)
    time.sleep(max(0, started + LISTEN_S - now_of_day()))
    until = now_of_day()
    time.sleep(MOST_LAG_S + 0.5)  # a move of the last moment has its 1.5 s still to come
    part.check_every_move_heard(started, until, answered)
    part.check_lags(started, until, "every phrase in time at 1000 ms", answered)

    # At 100 ms to the second solution, the status bar read meanwhile but at the slow rate, where
    # it would still be heard at the stop.
    said = part.focus("Tab", r"Zugzeit", "to the field")
    part.check_field_name(said)
    part.press("End", "BackSpace")  # 1000 becomes 100 in one key
    part.focus("shift+Tab", r"Abbruch", "back to Abbruch")
    since = now_of_day()
    print(f"{part.rel(since)} s: 100 ms from here", flush=True)
    if not slow:
        part.read_status_bar("during the search at 100 ms", searching=True)
    heard = part.stop_heard(2, since, MOST_STOP_LAG_S, "second solution at 100 ms")
    part.check("second solution at 100 ms", SECOND_ROWS in heard.text,
               f"expected the rows {SECOND_ROWS}, heard {heard.text!r}")
    part.wait(lambda: heard.ended, 20)

    if default:
        part.read_status_bar("at a solution", check_after=False)
    else:
        stop = part.records.logged_stop(r"^Lösung 2 nach (\d+)", since)
        count = logged_solution_re.search(stop[1])[2] if stop else str(MOVES_TO_SECOND)
        said = part.focus("Tab", r"Zugnummer|Zug-Nr", "to the counter")
        # Orca may say the text apart from the name, a moment later.
        time.sleep(0.5)
        part.records.refresh()
        at = next(a for a, t in reversed(part.records.handed) if t == said)
        said = " ".join(t for a, t in part.records.handed if at <= a <= at + 0.4)
        part.check("Tab to the counter", "Zugnummer" in said and
                   re.search(rf"\b{count}\b", said) is not None,
                   f"expected 'Zugnummer' and the whole number {count}, heard {said!r}")


def keys(part):
    """Orca's own keys pressed during searches at 0, 1000 and 100 ms, Orca run as a user runs
    it: nothing started, stopped or changed, no keyEventError."""
    part.wait_until_orca_is_idle()
    part.set_move_time(0, r"Start")
    since = part.start("Start", "0 ms")
    part.solutions_expected = [1]
    keys_to_the_stop(part, 1, since, "0 ms")
    part.set_move_time(1000, r"Abbruch")
    part.focus("shift+Tab", r"weiter", "to weiter")
    started = part.start("weiter", "1000 ms")
    part.solutions_expected = [1, 2]
    part.press_orca_keys(lambda: False, KEYS_AT_1000_S, "1000 ms")
    part.keys_left_alone(started, 2)
    part.focus("Tab", r"Zugzeit", "to the field")
    part.press("End", "BackSpace")  # 1000 becomes 100 in one key
    part.focus("shift+Tab", r"Abbruch", "back to Abbruch")
    keys_to_the_stop(part, 2, now_of_day(), "100 ms")
    # Twice on at 0 ms, to the third and fourth solution.
    part.set_move_time(0, r"Abbruch")
    for number in (3, 4):
        part.focus("shift+Tab", r"weiter", "to weiter")
        since = part.start("weiter", "0 ms")
        part.solutions_expected.append(number)
        keys_to_the_stop(part, number, since, "0 ms")
    print(f"{part.presses} presses of Orca's keys in all")


def keys_to_the_stop(part, number, since, label):
    """Orca's keys from `since` to the stop at solution `number` and a moment past it."""
    def stopped():
        return part.records.logged_stop(rf"^Lösung {number} ", since)
    part.press_orca_keys(stopped, 40, label)
    part.keys_left_alone(since, number)
    stop = part.wait(stopped, 30)
    if stop is None:
        part.give_up("Orca's keys stop nothing", f"expected the program's record of "
                     f"'Lösung {number}' within 30 s; it recorded "
                     f"{[m for _, m in part.records.moves[-3:]]}")
    # A key that reached the stopped program would start it again.
    part.press_orca_keys(lambda: False, 2, f"the stop after {label}")
    time.sleep(0.5)
    part.records.refresh()
    moved = [m for w, m in part.records.moves if w > stop[0]]
    if moved:
        part.give_up("Orca's keys stop nothing", f"expected the search to stay at solution "
                     f"{number}; after it the program recorded {moved[:3]}")


def transcript(part):
    # A11Y_ORCA_MOVE_TIME listens at another move time; there only the phrases' lags are
    # judged, since not every placement can be said.
    ms = int(os.environ.get("A11Y_ORCA_MOVE_TIME", "1000"))
    part.wait_until_orca_is_idle()
    if ms != 1000:
        part.set_move_time(ms, r"Start")
    started = part.start("Start", f"{ms} ms")
    answered = part.end_of_key_answer(started)
    seconds = int(os.environ.get("A11Y_ORCA_LISTEN_SECONDS", "120"))
    time.sleep(max(0, started + seconds - now_of_day()))
    until = now_of_day()
    time.sleep(MOST_LAG_S + 0.5)
    if ms == 1000:
        part.check_every_move_heard(started, until, answered)
    part.check_lags(started, until, f"every phrase in time over {seconds} s at {ms} ms", answered)


def status_bar(part):
    """The status bar's spoken length before a search, with three queens and at a solution."""
    part.wait_until_orca_is_idle()
    part.read_status_bar("before a search", check_after=False)
    started = part.start("Start", "1000 ms")
    # The third queen stands from move 9 on (Spalte 3 Zeile 5), the fourth from move 11.
    time.sleep(3)
    if part.records.moves:
        part.wait(lambda: part.records.logged_stop(r"Zug \d+: Spalte 3 Zeile \d frei", started), 15)
    else:  # without the program's record, by the clock
        time.sleep(max(0, started + 9.3 - now_of_day()))
    part.read_status_bar("with three queens", check_after=False)
    said = part.focus("Tab", r"Zugzeit", "to the field")
    part.check_field_name(said)
    part.press("ctrl+a", "0")
    part.solutions_expected = [1]
    part.stop_heard(1, started, None, "first solution")
    time.sleep(1)
    part.read_status_bar("at a solution", check_after=False)


PARTS = {"listen": listen, "keys": keys, "transcript": transcript, "status-bar": status_bar}


def main(name):
    part = Part()
    try:
        if not part.handed_on(r"^Start", 20):  # the window and its focused button
            part.give_up("setup", "Orca did not say the focused button 'Start' within 20 s")
        PARTS[name](part)
    except GiveUp:
        print("(the rest of the part was not reached)")
    if name in ("listen", "keys"):
        part.check_nothing_changed_by_keys(key_errors_fail=name == "keys")
    if not QUIET:
        part.check_no_deluge()
    part.transcript(name)
    if part.failed:
        print(f"[{name} at rate {RATE}] FAILED: {', '.join(dict.fromkeys(part.failed))}")
        return 1
    print(f"[{name} at rate {RATE}] all heard in time")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in PARTS:
        sys.exit(f"usage: accessibility_orca.py {'|'.join(PARTS)}")
    sys.exit(main(sys.argv[1]))
