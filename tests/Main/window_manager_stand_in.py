# SPDX-License-Identifier: MIT
"""A small X window manager that answers as told, for the platform test.

    window_manager_stand_in.py answer EXTENTS    lists the frame request, answers it with EXTENTS
    window_manager_stand_in.py late EXTENTS      the same, the answer 2.5 s late
    window_manager_stand_in.py silent EXTENTS    lists the frame request, never answers it, and
                                                 sets EXTENTS only as it maps the window, its
                                                 frame where the window asked to be, as
                                                 fluxbox 1.3.5 does
    window_manager_stand_in.py gone              lists it, then ends as if killed: its check
                                                 window goes, what it listed stays
    window_manager_stand_in.py kwin              frames as kwin on X: no frame request, a 41 px
                                                 title bar, the focus given before the placement
    window_manager_stand_in.py kwin_pager        the same, and before the placement it moves the
                                                 frame to 374,275 and the inside to 500x400, as
                                                 kwin does when a pager asks (_NET_MOVERESIZE_WINDOW)

EXTENTS is left,right,top,bottom. The stand-in maps every window where it asks to be, sets the
extents on it, gives it the focus and tells it its place (a synthetic ConfigureNotify, as window
managers must); it prints "ready" once it has taken the screen.
"""
import sys
import time

from Xlib import X, Xatom, display, error
from Xlib.protocol import event

LATE_S = 2.5
# kwin tells the placement a moment after the focus; a client that asks for a size in between
# has its request honoured as kwin does, with the place it names.
KWIN_TITLE = 41
KWIN_PLACEMENT_WAIT_S = 0.5
# Where a pager puts the frame and what size it gives the inside.
PAGER_PLACE = (374, 275)
PAGER_SIZE = (500, 400)


def main():
    mode = sys.argv[1]
    extents = [int(v, 0) for v in sys.argv[2].split(",")] if len(sys.argv) > 2 else [0, 0, 0, 0]
    if mode.startswith("kwin"):
        extents = [0, 0, KWIN_TITLE, 0]
    d = display.Display()
    root = d.screen().root
    atom = lambda name: d.intern_atom(name)
    net_extents = atom("_NET_FRAME_EXTENTS")
    net_request = atom("_NET_REQUEST_FRAME_EXTENTS")

    check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
    check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"stand-in")
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    supported = [atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"), net_extents]
    if not mode.startswith("kwin"):
        supported.append(net_request)
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, supported)
    root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    d.sync()
    print("ready", flush=True)
    if mode == "gone":
        return

    def set_extents(window):
        window.change_property(net_extents, Xatom.CARDINAL, 32, extents)

    def tell_place(window, x, y, width, height):
        window.send_event(event.ConfigureNotify(
            event=window, window=window, above_sibling=X.NONE, x=x, y=y, width=width,
            height=height, border_width=0, override=0), event_mask=X.StructureNotifyMask)

    later = []  # (when, action): what the stand-in does after a while
    frames = {}  # client id -> frame window, for kwin
    # A window may be gone by the time the stand-in turns to it; that is no reason to stop.
    d.set_error_handler(lambda *_: None)
    while True:
        while d.pending_events() == 0:
            now = time.monotonic()
            for entry in [entry for entry in later if entry[0] <= now]:
                later.remove(entry)
                try:
                    entry[1]()
                except error.XError:
                    pass
            d.flush()
            time.sleep(0.005)
        try:
            handle(mode, d.next_event(), root, later, frames, extents, set_extents, tell_place,
                   net_request)
        except error.XError:
            pass
        d.flush()


def handle(mode, e, root, later, frames, extents, set_extents, tell_place, net_request):
    """Does what the stand-in does on one event."""
    if e.type == X.DestroyNotify and e.window.id in frames:
        frames.pop(e.window.id).destroy()
    elif e.type == X.ClientMessage and e.client_type == net_request:
        if mode == "answer":
            set_extents(e.window)
        elif mode == "late":
            later.append((time.monotonic() + LATE_S, lambda w=e.window: set_extents(w)))
    elif e.type == X.ConfigureRequest:
        values = {}
        for flag, key in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                          (X.CWHeight, "height")):
            if e.value_mask & flag:
                values[key] = getattr(e, key)
        frame = frames.get(e.window.id)
        if frame is None:
            e.window.configure(**values)
            return
        # The place asked for is the inside's: the frame goes a title bar above it.
        geometry = e.window.get_geometry()
        width = values.get("width", geometry.width)
        height = values.get("height", geometry.height)
        place = frame.get_geometry()
        x = values.get("x", place.x)
        y = values["y"] - KWIN_TITLE if "y" in values else place.y
        frame.configure(x=x, y=y, width=width, height=height + KWIN_TITLE)
        e.window.configure(width=width, height=height)
        tell_place(e.window, x, y + KWIN_TITLE, width, height)
    elif e.type == X.MapRequest:
        window = e.window
        geometry = window.get_geometry()
        if mode.startswith("kwin"):
            frame = frame_as_kwin(root, window, geometry, set_extents)
            frames[window.id] = frame
            if mode == "kwin_pager":
                frame.configure(x=PAGER_PLACE[0], y=PAGER_PLACE[1], width=PAGER_SIZE[0],
                                height=PAGER_SIZE[1] + KWIN_TITLE)
                window.configure(width=PAGER_SIZE[0], height=PAGER_SIZE[1])
                tell_place(window, PAGER_PLACE[0], PAGER_PLACE[1] + KWIN_TITLE, *PAGER_SIZE)
            # The placement is told a moment after the focus.
            later.append((time.monotonic() + KWIN_PLACEMENT_WAIT_S,
                          lambda w=window, f=frame: tell_frame_place(w, f, tell_place)))
            return
        x, y = geometry.x, geometry.y
        if mode == "silent":
            # The frame goes where the window asked to be, the window inside it.
            set_extents(window)
            x, y = x + extents[0], y + extents[2]
            window.configure(x=x, y=y)
        window.map()
        if mode == "answer":
            set_extents(window)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        tell_place(window, x, y, geometry.width, geometry.height)


def frame_as_kwin(root, window, geometry, set_extents):
    # The frame goes where the window asked to be, with the window a title bar lower.
    frame = root.create_window(geometry.x, geometry.y, geometry.width,
                               geometry.height + KWIN_TITLE, 0, X.CopyFromParent)
    # The window's own requests come to the stand-in, as they do to a manager's frame.
    frame.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    set_extents(window)
    window.reparent(frame, 0, KWIN_TITLE)
    window.map()
    frame.map()
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    return frame


def tell_frame_place(window, frame, tell_place):
    place = frame.get_geometry()
    inside = window.get_geometry()
    tell_place(window, place.x, place.y + KWIN_TITLE, inside.width, inside.height)


if __name__ == "__main__":
    main()
