#!/usr/bin/python3
"""The program in a Wayland session: a Weston of its own (see WaylandDesktop in
desktop.py), the program on Qt's wayland platform. Where the windows are and
which is in front is read from the compositor's scene graph, what is seen from
its screenshots, the controls through the accessibility tree.

The cases without "keyboard" in their name run on the headless backend, which
has no input devices: they work the controls through their accessible actions.
The keyboard cases run on a Weston whose seat is fed by XTEST (its X11 backend
on an Xvfb of its own). One case per CTest test."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import Failure, check  # noqa: E402

MAIN = desktop.MAIN_TITLE
SPLASH = "Tessaly"
PREVIEW = "Print Preview - Tessaly"  # its title; its accessible name:
PREVIEW_NAME = "Print Preview"
# The accessible names of windows whose title says more.
NAMES = {PREVIEW: PREVIEW_NAME}
# The navy at the top of the splash picture's band, 5 pixels in from the
# picture's corner, which sits 13 x 12 pixels inside the splash.
SPLASH_PROBE = (18, 17)
NAVY = (0x1f, 0x4e, 0x8c)


def near(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def views(app):
    return app.desktop.scene(app.process.pid)


def view(app, title, timeout=10):
    found = app.wait_until(lambda: next((v for v in views(app) if v.title == title), None), timeout=timeout,
                           what="the compositor to show %r (showing %r)" % (title, views(app)))
    return found


def check_in_front(app, title, over=None):
    """title is the program's top window, wholly on the output, and in front
    of the window over when given (where on the output is the compositor's
    choice)."""
    shown = views(app)
    check(shown and shown[0].title == title, "%r is not in front: %r" % (title, shown))
    check(shown[0].inside(app.desktop.size), "%r is not inside the output: %r" % (title, shown[0]))
    if over is not None:
        check(any(v.title == over for v in shown[1:]), "no %r behind %r: %r" % (over, title, shown))
    return shown[0]


# The program's requests as libwayland logs them (WAYLAND_DEBUG=client), of
# which these name a window's title and its owner.
TRACE = {"WAYLAND_DEBUG": "client"}
SET_TITLE = re.compile(r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)$')
SET_PARENT = re.compile(r'xdg_toplevel@(\d+)\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)$')
DESTROY = re.compile(r'xdg_toplevel@(\d+)\.destroy\(\)$')


def owners(app):
    """[window title, its owner's title or None] for every window the program
    mapped, in order, from the trace of a program launched with TRACE."""
    records, found = {}, []

    def record(toplevel):
        if toplevel not in records:
            records[toplevel] = [None, None]
            found.append(records[toplevel])
        return records[toplevel]
    for line in app.log().splitlines():
        if " -> xdg_toplevel@" not in line:
            continue
        request = line.split(" -> ", 1)[1].strip()
        if m := SET_PARENT.match(request):
            parent = records.get(m.group(2)) if m.group(2) else None
            record(m.group(1))[1] = parent[0] if parent else None
        elif m := SET_TITLE.match(request):
            record(m.group(1))[0] = m.group(2)
        elif m := DESTROY.match(request):
            records.pop(m.group(1), None)
    return found


def check_owned(app, title, by):
    """The last window titled title was mapped as the transient of the window titled by."""
    mine = [o for t, o in owners(app) if t == title]
    check(mine and mine[-1] == by, "%r is owned by %r, not %r" % (title, mine[-1] if mine else None, by))


def wait_active(app, name=MAIN):
    app.wait_until(lambda: "active" in app.window(name).states(), what="%r to be active" % name)





def gone(app, title, timeout=10):
    app.wait_until(lambda: all(v.title != title for v in views(app)), timeout=timeout,
                   what="%r to close (showing %r)" % (title, views(app)))


def to_output(app, control, title=MAIN):
    """The output position of a control's centre: the accessibility tree has
    positions inside the window only, the scene graph the window's frame."""
    frame = view(app, title)
    wx, wy, ww, wh = app.window(title).geometry()
    x, y = control.centre()
    side = (frame.rect[2] - ww) // 2
    top = frame.rect[3] - wh - side
    return frame.rect[0] + side + x - wx, frame.rect[1] + top + y - wy


# --- the splash ---------------------------------------------------------------

def splash_in_front(desk, program):
    """Seen, not hidden under the main window, for its seven seconds; then gone."""
    app = desk.launch(program, env=TRACE)
    view(app, SPLASH, timeout=20)
    first = time.monotonic()
    samples = []
    pictures = 0
    while True:
        shown = views(app)
        splash = next((v for v in shown if v.title == SPLASH), None)
        if splash is None:
            break
        if any(v.title == MAIN for v in shown):
            above = shown[:shown.index(splash)]
            check(not any(v.covers(splash) for v in above), "the splash is covered: %r" % shown)
            samples.append(time.monotonic() - first)
            if pictures < 2 and samples[-1] > (1.5 if pictures == 0 else 5.0):
                picture = desk.screenshot("splash-%d" % pictures)
                pictures += 1
                colour = picture.pixel(splash.rect[0] + SPLASH_PROBE[0], splash.rect[1] + SPLASH_PROBE[1])
                check(near(colour, NAVY), "the splash's band is not on screen (%r at %r)" % (colour, splash))
        time.sleep(0.2)
    # In front from the main window's showing until it went, about seven seconds.
    check(samples and samples[-1] - samples[0] > 5.5 and pictures == 2,
          "the splash was in front from %.1f s to %.1f s only" % (samples[0] if samples else -1,
                                                                    samples[-1] if samples else -1))
    view(app, MAIN)
    app.wait_ready(focus=False)
    check_owned(app, SPLASH, MAIN)


def start_box_in_front(desk, program):
    """A message at start comes up where the compositor puts it, in front of
    the splash, and the program goes on when it is answered."""
    app = desk.launch(program, settings=b"[LastValues]\nTerm=0\n")
    box = app.message_box(timeout=20)
    check(box.message == "The number of years must be greater than 0.", "message: %r" % box.message)
    check_in_front(app, box.name)
    app.find("OK", role="push button", within=box).do_action("Press")
    gone(app, box.name)
    app.wait_ready(focus=False)
    check_in_front(app, MAIN)


# --- windows opened from the main window ---------------------------------------

def press(name, role="push button"):
    return lambda app: app.find(name, role=role, within=app.window(MAIN), showing=False).do_action("Press")


def close_with(name):
    return lambda app, title: app.find(name, role="push button", within=app.window(NAMES.get(title, title))) \
        .do_action("Press")


WINDOW_ROWS = [
    # name, opened by, title, its owner, closed by (None: stays open)
    ("about", press("About...", role="menu item"), "About Tessaly, 1.6.07", MAIN, close_with("Close")),
    ("disclaimer", press("Disclaimer"), "Disclaimer", MAIN, close_with("Close")),
    ("help", press("Help"), "Tessaly Help", MAIN, None),
    ("preview", press("Print Preview"), PREVIEW, MAIN, close_with("Close")),
    ("print_menu", press("Print", role="menu item"), PREVIEW, MAIN, close_with("Close")),
]


def window_in_front(row):
    name, opener, title, owner, closer = row

    def case(desk, program):
        app = desk.launch(program, env=TRACE)
        app.wait_ready(focus=False)
        opener(app)
        view(app, title)
        app.window(NAMES.get(title, title))
        shown = check_in_front(app, title)
        check_owned(app, title, owner)
        check(shown.rect[2] > 100 and shown.rect[3] > 100, "%r is too small: %r" % (title, shown))
        desk.screenshot("window-%s" % name)
        if closer:
            closer(app, title)
            gone(app, title)
            check_in_front(app, MAIN)
    return case


def preview_fills_the_output(desk, program):
    """Maximised: the whole output (this session has no panel), its frame and
    scroll bars on it, at the first opening and the next."""
    app = desk.launch(program)
    app.wait_ready(focus=False)
    for opening in (1, 2):
        press("Print Preview")(app)
        view(app, PREVIEW)
        shown = app.wait_until(lambda: next((v for v in views(app) if v.title == PREVIEW
                                             and v.rect[2] >= desk.size[0] - 8), None),
                               what="the preview to fill the output: %r" % views(app))
        check(shown.inside(desk.size), "opening %d: the preview is off the output: %r" % (opening, shown))
        check(shown.rect[2] >= desk.size[0] - 8 and shown.rect[3] >= desk.size[1] - 8,
              "opening %d: the preview does not fill the output: %r" % (opening, shown))
        check(views(app)[0].title == PREVIEW, "opening %d: not in front: %r" % (opening, views(app)))
        close_with("Close")(app, PREVIEW)
        gone(app, PREVIEW)


def box_above_preview(desk, program):
    """A message box over the preview (Print with no printer) is in front of it."""
    app = desk.launch(program, env=TRACE)
    app.wait_ready(focus=False)
    press("Print Preview")(app)
    view(app, PREVIEW)
    app.find("Print", role="push button", within=app.window(PREVIEW_NAME)).do_action("Press")
    box = app.wait_until(lambda: next((w for w in app.windows() if w.role in ("alert", "dialog")
                                       and w.name not in (MAIN, PREVIEW_NAME)), None), what="a message box")
    view(app, box.name)
    check_in_front(app, box.name, over=PREVIEW)
    check_owned(app, box.name, PREVIEW)
    app.find("OK", role="push button", within=box).do_action("Press")
    gone(app, box.name)
    check_in_front(app, PREVIEW)


UPDATE_CENTER = "Orvanta Software Update Center"


def update_windows_in_front(desk, program):
    """Help > Check for Update: the Update Center in front of the main window,
    its "Please Wait" window and the message of the failed check (the maker's
    address does not resolve here) in front of the Update Center."""
    app = desk.launch(program, env=TRACE)
    app.wait_ready(focus=False)
    press("Check for Update ...", role="menu item")(app)
    view(app, UPDATE_CENTER)
    check_owned(app, UPDATE_CENTER, MAIN)
    app.wait_until(lambda: any(t == "Please Wait" for t, _ in owners(app)), what="the Please Wait window")
    check_owned(app, "Please Wait", UPDATE_CENTER)
    box = app.wait_until(lambda: next((w for w in app.windows() if w.role in ("alert", "dialog")
                                       and w.name not in (MAIN, UPDATE_CENTER, "Please Wait")), None),
                         timeout=60, what="the message of the failed check")
    view(app, box.name)
    check_in_front(app, box.name, over=UPDATE_CENTER)
    check_owned(app, box.name, UPDATE_CENTER)


# --- the compositor's end ---------------------------------------------------------

def compositor_gone_keeps_last_values(desk, program):
    """The compositor goes away: the settings file gets the last values, as
    closing the window writes them, before the program ends."""
    app = desk.launch(program, settings=b"[Other]\r\nKept=1\r\n[LastValues]\r\nLoan=123456\r\n")
    app.wait_ready(focus=False)
    desk.compositor_gone()
    status = app.wait_exit()
    check(status != 0, "the program ended with status 0 when its display went")
    check("The Wayland connection broke" in app.log(), "output: %r" % app.log())
    # The keys that were missing are added as closing adds them (the
    # payment with the digits of its stored value); the rest stays.
    written = app.settings_bytes()
    check(written.startswith(b"[Other]\r\nKept=1\r\n[LastValues]\r\nLoan=123456\r\n"
                             b"Interest=8.75\r\nTerm=30\r\nPayment=786.7"), "settings file: %r" % written)


# --- the keyboard (a Weston with a seat) ----------------------------------------------

def keyboard_typing_and_tab(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    loan = app.find("Loan", role="text")
    check(loan.focused(), "the focus is on %r, not the loan field" % app.focused())
    app.key("ctrl+a")
    app.type("200000")
    app.key("Tab")
    app.wait_until(lambda: app.grid()[6][0].strip() == "$200,000", what="the grid for 200000: %r" % app.grid()[6][:2])
    check(app.find("Years", role="text").focused(), "Tab went to %r" % app.focused())
    app.key("alt+f")
    app.menu()
    app.key("x")
    check(app.wait_exit() == 0, "File > Exit: exit status")
    check(b"Loan=200000" in app.settings_bytes(), "saved: %r" % app.settings_bytes())


def keyboard_menu_keys(desk, program):
    """Alt+H then A opens About, Esc closes it as Close does; opened again,
    Alt+C closes it."""
    app = desk.launch(program)
    app.wait_ready()
    title = "About Tessaly, 1.6.07"
    for closing in ("Escape", "alt+c"):
        app.key("alt+h")
        app.menu()
        app.key("a")
        view(app, title)
        check_in_front(app, title, over=MAIN)
        app.key(closing)
        gone(app, title)
        wait_active(app)
    app.key("alt+f")
    app.menu()
    app.key("x")
    check(app.wait_exit() == 0, "File > Exit: exit status")


def keyboard_preview_keys(desk, program):
    """The preview from File > Print; its zoom keys, an arrow key scrolling, Alt+C closing."""
    app = desk.launch(program)
    app.wait_ready()
    app.menu_command("alt+f", "p")
    view(app, PREVIEW)
    preview = app.window(PREVIEW_NAME)
    app.wait_until(lambda: "active" in preview.states(), what="the preview to be active")

    def button(text):
        return app.find_all(lambda c: c.role == "push button" and text in c.name, within=preview)[0]
    check(not button("100%").enabled(), "100% is enabled at the opening")
    app.key("alt+o")
    app.wait_until(lambda: not button("Zoom Out").enabled() and button("100%").enabled(), what="Zoom Out")
    app.key("alt+1")
    app.wait_until(lambda: not button("100%").enabled(), what="100%")
    bars = app.find_all(lambda c: c.role == "scroll bar", within=preview)
    vertical = [b for b in bars if b.geometry()[3] > b.geometry()[2]]
    check(vertical, "no vertical scroll bar at 100%%: %r" % bars)
    before = vertical[0].acc.queryValue().currentValue
    app.key("Down", "Down")
    app.wait_until(lambda: vertical[0].acc.queryValue().currentValue > before, what="Down to scroll")
    app.key("alt+c")
    gone(app, PREVIEW)


def keyboard_escape_in_message_box(desk, program):
    """A term of 0 typed and left: the message box in front of the main window,
    Esc closes it and the focus comes back to the field."""
    app = desk.launch(program, env=TRACE)
    app.wait_ready()
    app.key("Tab")
    check(app.find("Years", role="text").focused(), "Tab went to %r" % app.focused())
    app.key("ctrl+a")
    app.type("0")
    app.key("Tab")
    box = app.message_box()
    view(app, box.name)
    check_in_front(app, box.name, over=MAIN)
    check_owned(app, box.name, MAIN)
    app.key("Escape")
    gone(app, box.name)
    app.wait_until(lambda: app.focused() is not None, what="the focus back in the window")


def keyboard_help_key(desk, program):
    """F1 from the main window: the help window in front of it, and its own."""
    app = desk.launch(program, env=TRACE)
    app.wait_ready()
    app.key("F1")
    view(app, "Tessaly Help")
    check_in_front(app, "Tessaly Help", over=MAIN)
    check_owned(app, "Tessaly Help", MAIN)


def keyboard_schedule_by_double_click(desk, program):
    """A double click on a grid cell (through the seat's pointer): the
    schedule window, in front of the main window and its own."""
    app = desk.launch(program, env=TRACE)
    app.wait_ready()
    cell = app.find("Loan grid", role="table").cell_at(6, 4)
    x, y = to_output(app, cell)
    title = "Amortization Schedule - Tessaly"
    desk.run("xdotool", "mousemove", "--sync", str(x), str(y))
    desk.run("xdotool", "click", "--repeat", "2", "--delay", "60", "1")
    if not desktop._poll(lambda: any(v.title == title for v in views(app)), 10):
        raise Failure("no schedule after a double click at %r (cell at %r in the window at %r, frame %r)"
                      % ((x, y), cell.geometry(), app.window(MAIN).geometry(), view(app, MAIN)))
    check_in_front(app, title, over=MAIN)
    check_owned(app, title, MAIN)


CASES = {
    "splash_in_front": splash_in_front,
    "start_box_in_front": start_box_in_front,
    "preview_fills_the_output": preview_fills_the_output,
    "box_above_preview": box_above_preview,
    "update_windows_in_front": update_windows_in_front,
    "compositor_gone_keeps_last_values": compositor_gone_keeps_last_values,
    "keyboard_typing_and_tab": keyboard_typing_and_tab,
    "keyboard_menu_keys": keyboard_menu_keys,
    "keyboard_preview_keys": keyboard_preview_keys,
    "keyboard_escape_in_message_box": keyboard_escape_in_message_box,
    "keyboard_help_key": keyboard_help_key,
    "keyboard_schedule_by_double_click": keyboard_schedule_by_double_click,
}
CASES.update({"in_front_" + row[0]: window_in_front(row) for row in WINDOW_ROWS})


def make_desktop(name, artefacts):
    return desktop.WaylandDesktop(artefacts, seat=name.startswith("keyboard_"))


if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES, make_desktop=make_desktop))
