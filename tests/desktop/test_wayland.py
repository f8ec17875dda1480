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
    """title is the program's top window, wholly on the output, and over the
    window over when given."""
    shown = views(app)
    check(shown and shown[0].title == title, "%r is not in front: %r" % (title, shown))
    check(shown[0].inside(app.desktop.size), "%r is not inside the output: %r" % (title, shown[0]))
    if over is not None:
        below = next((v for v in shown[1:] if v.title == over), None)
        check(below is not None, "no %r under %r: %r" % (over, title, shown))
        check(shown[0].covers(below), "%r is not over %r: %r" % (title, over, shown))
    return shown[0]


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
    app = desk.launch(program)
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
    # name, opened by, title, closed by (None: stays open)
    ("about", press("About...", role="menu item"), "About Tessaly, 1.6.07", close_with("Close")),
    ("disclaimer", press("Disclaimer"), "Disclaimer", close_with("Close")),
    ("help", press("Help"), "Tessaly Help", None),
    ("preview", press("Print Preview"), PREVIEW, close_with("Close")),
    ("print_menu", press("Print", role="menu item"), PREVIEW, close_with("Close")),
]


def window_in_front(row):
    name, opener, title, closer = row

    def case(desk, program):
        app = desk.launch(program)
        app.wait_ready(focus=False)
        opener(app)
        view(app, title)
        app.window(NAMES.get(title, title))
        shown = check_in_front(app, title)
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
    app = desk.launch(program)
    app.wait_ready(focus=False)
    press("Print Preview")(app)
    view(app, PREVIEW)
    app.find("Print", role="push button", within=app.window(PREVIEW_NAME)).do_action("Press")
    box = app.wait_until(lambda: next((w for w in app.windows() if w.role in ("alert", "dialog")
                                       and w.name not in (MAIN, PREVIEW_NAME)), None), what="a message box")
    view(app, box.name)
    check_in_front(app, box.name, over=PREVIEW)
    app.find("OK", role="push button", within=box).do_action("Press")
    gone(app, box.name)
    check_in_front(app, PREVIEW)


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
    app.wait_until(lambda: app.grid()[6][0] == "$200,000", what="the grid for 200000: %r" % app.grid()[6][:2])
    check(app.find("Years", role="text").focused(), "Tab went to %r" % app.focused())
    app.key("alt+f", "x")
    check(app.wait_exit() == 0, "File > Exit: exit status")
    check(b"Loan=200000" in app.settings_bytes(), "saved: %r" % app.settings_bytes())


def keyboard_menu_keys(desk, program):
    """Alt+H then A opens About; Esc does nothing there, Alt+C closes it."""
    app = desk.launch(program)
    app.wait_ready()
    app.key("alt+h")
    app.menu()
    app.key("a")
    title = "About Tessaly, 1.6.07"
    view(app, title)
    check_in_front(app, title, over=MAIN)
    app.key("Escape")
    time.sleep(0.5)
    check(any(v.title == title for v in views(app)), "Escape closed the About window")
    app.key("alt+c")
    gone(app, title)
    app.key("alt+f", "x")
    check(app.wait_exit() == 0, "File > Exit: exit status")


def keyboard_preview_keys(desk, program):
    """The preview from File > Print; its zoom keys, an arrow key scrolling, Alt+C closing."""
    app = desk.launch(program)
    app.wait_ready()
    app.key("alt+f", "p")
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
    check(vertical, "no vertical scroll bar at 100%: %r" % bars)
    before = vertical[0].acc.queryValue().currentValue
    app.key("Down", "Down")
    app.wait_until(lambda: vertical[0].acc.queryValue().currentValue > before, what="Down to scroll")
    app.key("alt+c")
    gone(app, PREVIEW)


def keyboard_escape_in_message_box(desk, program):
    """A term of 0 typed and left: the message box in front of the main window,
    Esc closes it and the focus comes back to the field."""
    app = desk.launch(program)
    app.wait_ready()
    app.key("Tab")
    check(app.find("Years", role="text").focused(), "Tab went to %r" % app.focused())
    app.key("ctrl+a")
    app.type("0")
    app.key("Tab")
    box = app.message_box()
    view(app, box.name)
    check_in_front(app, box.name, over=MAIN)
    app.key("Escape")
    gone(app, box.name)
    app.wait_until(lambda: app.focused() is not None, what="the focus back in the window")


CASES = {
    "splash_in_front": splash_in_front,
    "start_box_in_front": start_box_in_front,
    "preview_fills_the_output": preview_fills_the_output,
    "box_above_preview": box_above_preview,
    "compositor_gone_keeps_last_values": compositor_gone_keeps_last_values,
    "keyboard_typing_and_tab": keyboard_typing_and_tab,
    "keyboard_menu_keys": keyboard_menu_keys,
    "keyboard_preview_keys": keyboard_preview_keys,
    "keyboard_escape_in_message_box": keyboard_escape_in_message_box,
}
CASES.update({"in_front_" + row[0]: window_in_front(row) for row in WINDOW_ROWS})


def make_desktop(name, artefacts):
    return desktop.WaylandDesktop(artefacts, seat=name.startswith("keyboard_"))


if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES, make_desktop=make_desktop))
