#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A stand-in for the accessibility registry's key path, on the session bus under the name
given: it answers NotifyListenersSync for a reader that consumes some keys, answers some late
and some never, and says whether a reader listens for keys, as the registry does.
  a: handed on at once    b: consumed at once    c: handed on after 300 ms
  d: consumed after 300 ms    e: never answered    any other key: handed on at once
Received() lists each key asked about as "press a (uiiiisb)"; SetListening(b) adds or takes
away the one keystroke listener and says so by the registry's signals."""
import sys

from gi.repository import Gio, GLib

PATH = "/org/a11y/atspi/registry/deviceeventcontroller"
XML = """<node>
  <interface name="org.a11y.atspi.DeviceEventController">
    <method name="NotifyListenersSync">
      <arg direction="in" name="event" type="(uiiiisb)"/><arg direction="out" type="b"/>
    </method>
    <method name="GetKeystrokeListeners">
      <arg direction="out" type="a(souua(iisi)u(bbb))"/>
    </method>
  </interface>
  <interface name="org.achtdamen.FakeRegistry">
    <method name="Received"><arg direction="out" type="as"/></method>
    <method name="Clear"/>
    <method name="SetListening"><arg direction="in" type="b"/></method>
  </interface>
</node>"""
LISTENER = ("org.a11y.atspi.Fake", "/org/a11y/atspi/listeners/0", 0, 0, [], 0, (True, True, False))
LATE_MS = 300

received = []
listening = [True]
connection = [None]


def answer(invocation, consumed):
    invocation.return_value(GLib.Variant("(b)", (consumed,)))
    return False


def on_call(conn, sender, path, interface, method, parameters, invocation):
    if method == "NotifyListenersSync":
        (kind, _id, _code, _mods, _stamp, text, _is_text), = parameters.unpack()
        received.append(f"{'press' if kind == 0 else 'release'} {text} "
                        f"{parameters.get_type_string()[1:-1]}")
        if text == "e":
            return  # never answered: the call stays open
        consumed = text in ("b", "d")
        if text in ("c", "d"):
            GLib.timeout_add(LATE_MS, answer, invocation, consumed)
        else:
            answer(invocation, consumed)
    elif method == "GetKeystrokeListeners":
        invocation.return_value(GLib.Variant("(a(souua(iisi)u(bbb)))",
                                             ([LISTENER] if listening[0] else [],)))
    elif method == "Received":
        invocation.return_value(GLib.Variant("(as)", (received,)))
    elif method == "Clear":
        received.clear()
        invocation.return_value(None)
    elif method == "SetListening":
        (listening[0],) = parameters.unpack()
        signal = "KeystrokeListenerRegistered" if listening[0] else "KeystrokeListenerDeregistered"
        conn.emit_signal(None, PATH, "org.a11y.atspi.DeviceEventListener", signal,
                         GLib.Variant("((souua(iisi)u(bbb)))", (LISTENER,)))
        invocation.return_value(None)


def on_bus(conn, _name):
    connection[0] = conn
    for interface in Gio.DBusNodeInfo.new_for_xml(XML).interfaces:
        conn.register_object(PATH, interface, on_call, None, None)


def main(name):
    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.NONE, on_bus, None,
                     lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main(sys.argv[1])
