#!/usr/bin/python3
"""The main window on a real desktop: keyboard, pointer, window manager, locale and
the settings file, as a user meets them. One case per CTest test."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import Failure, check  # noqa: E402


def last_values(app):
    """The [LastValues] keys of the settings file as a dict."""
    values, section = {}, None
    for line in app.settings_bytes().decode("utf-8", "replace").splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]")
        elif section == "LastValues" and "=" in line:
            k, v = line.split("=", 1)
            values.setdefault(k, v)
    return values


def closing_keeps_last_calculation(how):
    # Typed without leaving the field, then closed through the window manager:
    # the value of the last calculation is kept, not the typed text.
    def case(desk, program):
        app = desk.launch(program)
        app.wait_ready()
        loan = app.find("Loan", role="text")
        check(loan.focused(), "the loan field has no focus at start")
        app.key("ctrl+a")
        app.type("250000")
        app.wait_until(lambda: loan.text() == "250000.00", what="the typed text in the field")
        desk.screenshot("close-%s-typed" % how)
        if how == "button":
            app.close_window()
        else:
            app.close_request()
        check(app.wait_exit() == 0, "the program did not end cleanly")
        values = last_values(app)
        check(values.get("Loan") == "100000", "saved %r, not the last calculation" % values)
        check(values.get("Payment") == "786.700000000186", "payment: %r" % values)
    return case


HAND_EDITED = (b"\xef\xbb\xbf; hand-written\r\n[Broken\r\nno equals sign\r\n[LastValues]\r\n"
               b"  Indented = yes\r\nLoan=\"120000\"\r\nTerm=25\r\nTerm=40\r\n; after the last key\r\n\r\n"
               b"[Other]\r\nA=1\x00tail\r\n[LastValues]\r\nInterest=9\r\n[Later]\r\nB=2")


def settings_file_kept_byte_for_byte(desk, program):
    # A hand-edited file: only the lines of the four keys may change.
    app = desk.launch(program, settings=HAND_EDITED)
    app.wait_ready()
    check(app.find("Loan", role="text").text() == "120000.00", "quoted loan not read")
    years = app.find("Years", role="text")
    check(years.text() == "25", "not the first Term of the first section: %r" % years.text())
    check(app.find("Rate", role="text").text() == "8.750", "the second [LastValues] was read")
    app.key("Tab", "ctrl+a")
    app.type("20")
    app.key("Tab")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")
    expected = HAND_EDITED.replace(b"Term=25\r\n", b"Term=20\r\n").replace(
        b"; after the last key\r\n", b"; after the last key\r\nInterest=8.75\r\nPayment=786.700000000186\r\n")
    got = app.settings_bytes()
    check(got == expected, "file changed beyond its four keys:\n%r\n%r" % (got, expected))


def unreadable_settings_file_left_alone(desk, program):
    # A folder where the file should be cannot be read, even by root.
    def folder_in_its_place(app):
        os.mkdir(app.settings_path)
        with open(os.path.join(app.settings_path, "kept"), "wb") as f:
            f.write(b"mine")
    app = desk.launch(program, prepare=folder_in_its_place)
    box = app.message_box(timeout=20)
    check(box.message == "Unable to read %s." % app.settings_path, "message: %r" % box.message)
    desk.screenshot("unreadable-settings-box")
    app.key("Return")
    app.wait_ready()
    check(app.find("Loan", role="text").text() == "100000.00", "not the built-in loan")
    app.close_window()
    # The close says that the values were not kept, and where.
    box = app.message_box(timeout=10)
    want = "Unable to read %s: it is a folder. The last values were not saved in %s." % (
        app.settings_path, app.settings_path)
    check(box.message == want, "message at close: %r" % box.message)
    app.key("Return")
    check(app.wait_exit() == 0, "the program did not end cleanly")
    check(os.path.isdir(app.settings_path) and os.listdir(app.settings_path) == ["kept"],
          "the unreadable file was replaced")


GERMAN = {"LANG": "de_DE.UTF-8"}


def german_first_start(desk, program):
    # No settings file in a comma-decimal locale: the built-in values, no box.
    app = desk.launch(program, env=GERMAN)
    app.wait_ready()
    fields = [app.find(n, role="text").text() for n in ("Loan", "Years", "Rate")]
    check(fields == ["100000,00", "30", "8,750"], "fields: %r" % fields)
    check(app.grid()[6][4].strip() == "786,70\xa0\u20ac", "centre cell: %r" % app.grid()[6][4])
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")
    got = app.settings_bytes()
    check(got == b"[LastValues]\nLoan=100000\nInterest=8,75\nTerm=30\nPayment=786,700000000186\n", repr(got))


def german_reads_file_of_another_locale(desk, program):
    # Written with "." and two keys missing: read as they are, no box.
    app = desk.launch(program, env=GERMAN, settings=b"[LastValues]\nLoan=150000.5\nInterest=7.125\n")
    app.wait_ready()
    fields = [app.find(n, role="text").text() for n in ("Loan", "Years", "Rate")]
    check(fields == ["150000,50", "30", "7,125"], "fields: %r" % fields)
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")
    check(last_values(app) == {"Loan": "150000,5", "Interest": "7,125", "Term": "30",
                               "Payment": "786,700000000186"}, repr(last_values(app)))


def locale_switch_keeps_values(desk, program):
    # Closed under German numbers, started under C.UTF-8, closed, started under German
    # again: the values of each run reach the next, with no box.
    def run(env, settings, rate_shown, rate_typed=None):
        app = desk.launch(program, env=env, settings=settings)
        app.wait_ready()
        check(app.no_message_box(), "a box at start under %r" % env)
        rate = app.find("Rate", role="text")
        check(rate.text() == rate_shown, "rate under %r: %r" % (env, rate.text()))
        check(app.find("Loan", role="text").text().startswith("150000"), "loan under %r" % env)
        if rate_typed:
            rate.click()
            app.key("ctrl+a")
            app.type(rate_typed)
            app.key("Tab")
            app.wait_until(lambda: rate.text() == rate_typed, what="the typed rate")
        # Through the window manager's Alt+F4: the close button's own
        # path has cases of its own, and a key need not wait out the splash.
        app.close_request()
        check(app.wait_exit() == 0, "the program did not end cleanly under %r" % env)
        return app.settings_bytes()
    written = run(GERMAN, b"[LastValues]\nLoan=150000\n", "8,750", "7,125")
    check(b"Interest=7,125" in written, repr(written))
    again = run({"LANG": "C.UTF-8"}, written, "7.125")
    check(b"Interest=7.125" in again and b"Loan=150000" in again, repr(again))
    back = run(GERMAN, again, "7,125")
    check(b"Interest=7,125" in back, repr(back))


def session_end_keeps_last_values(row):
    # A signal at the session's end closes the window as its close button does: the
    # last calculation is kept, also with a modal window open.
    name, number, modal = row

    def case(desk, program):
        app = desk.launch(program)
        app.wait_ready()
        loan = app.find("Loan", role="text")
        app.key("ctrl+a")
        app.type("250000")
        app.key("Tab")
        app.wait_until(lambda: "786.70" not in app.grid()[6][4], what="the grid of the new loan")
        if modal:
            app.find("Input panel").right_click()
            [about] = [c for c in app.menu().children() if c.name == "About..."]
            about.click()
            app.wait_until(lambda: any(w.name != desktop.MAIN_TITLE for w in app.windows()),
                           what="the About box")
        check(loan.text() == "250000.00", "loan field: %r" % loan.text())
        os.kill(app.process.pid, number)
        check(app.wait_exit() == 0, "the program did not end cleanly on %s" % name)
        values = last_values(app)
        check(values.get("Loan") == "250000", "saved %r on %s" % (values, name))
    return case


SESSION_END_ROWS = [("sigterm", signal.SIGTERM, False), ("sighup", signal.SIGHUP, False),
                    ("sigterm_over_a_modal_box", signal.SIGTERM, True)]


CENTRE = (6, 4)  # row, column of the highlighted centre cell


def centre(app):
    return app.grid()[CENTRE[0]][CENTRE[1]]


def exit_by_menu(app):
    # File > Exit with the keyboard, the focus still in the field.
    app.key("alt+f")
    app.menu()
    app.key("x")
    check(app.wait_exit() == 0, "the program did not end cleanly")


# Opening or leaving a menu is not leaving the field: no calculation, no error,
# and Exit saves the last calculation. (name, paste, open the menu, leave it)
MENU_ROWS = [
    ("alt", None, ["alt"], ["Escape"]),
    ("alt_f", None, ["alt+f"], ["Escape", "Escape"]),
    ("file_by_mouse", None, "mouse", ["Escape", "Escape"]),
    ("alt_after_paste", "12x", ["alt"], ["Escape"]),
]


def menu_is_not_leaving_field(row):
    name, paste, open_keys, leave_keys = row

    def case(desk, program):
        app = desk.launch(program)
        app.wait_ready()
        before = centre(app)
        loan = app.find("Loan", role="text")
        app.key("ctrl+a")
        if paste:
            desk.set_clipboard(paste)
            app.key("ctrl+v")
            app.wait_until(lambda: loan.text() == paste, what="the pasted text")
        else:
            app.type("200000")
        typed = loan.text()
        if open_keys == "mouse":
            app.find("File", role="menu item").click()
            app.menu()
        else:
            app.key(*open_keys)
        desk.screenshot("menu-%s-open" % name)
        check(app.no_message_box(), "a message box with the menu open")
        check(centre(app) == before, "recalculated with the menu open: %r" % centre(app))
        app.key(*leave_keys)
        check(app.no_message_box(), "a message box after leaving the menu")
        check(centre(app) == before, "recalculated on leaving the menu: %r" % centre(app))
        check(loan.text() == typed, "the field changed: %r" % loan.text())
        exit_by_menu(app)
        check(last_values(app).get("Loan") == "100000", "saved %r" % last_values(app))
    return case


def menu_bar_then_other_field_leaves(desk, program):
    # Alt, then a click on another field: the field is left from the menu bar.
    app = desk.launch(program)
    app.wait_ready()
    before = centre(app)
    app.key("ctrl+a")
    app.type("200000")
    app.key("alt")
    check(centre(app) == before, "recalculated on Alt: %r" % centre(app))
    years = app.find("Years", role="text")
    years.click()
    app.wait_until(years.focused, what="the focus in Years")
    app.wait_until(lambda: centre(app) == " $1,573.40", what="the leave calculation of Loan")
    exit_by_menu(app)
    check(last_values(app).get("Loan") == "200000", "saved %r" % last_values(app))


def help_and_back_runs_leave_calculation(desk, program):
    # Years typed, F1, a click back on the main window: the activation moves
    # the focus to Loan, and leaving Years calculates first.
    app = desk.launch(program)
    main = app.wait_ready()
    before = centre(app)
    app.key("Tab", "ctrl+a")
    app.type("25")
    years = app.find("Years", role="text")
    app.wait_until(lambda: years.focused() and years.text() == "25", what="25 typed in Years")
    app.key("F1")
    help_window = app.wait_until(
        lambda: next((w for w in app.windows() if w.name.startswith("Tessaly Help")), None),
        timeout=20, what="the help window")
    app.wait_until(lambda: not main.focused() and not years.focused(), what="the help window's focus")
    # The help opens over the main window; moved aside (as a user drags it),
    # the main window's status line is there to click on.
    x, y, w, h = app.find("Status line").geometry()
    app.move_window(help_window.name, 0, y + h + 40)
    app.wait_until(lambda: help_window.geometry()[1] > y + h, what="the help window to move")
    desk.screenshot("help-and-back-help")
    app.click(x + 4, y + h // 2)
    loan = app.find("Loan", role="text")
    app.wait_until(loan.focused, what="the focus on Loan after coming back")
    app.wait_until(lambda: centre(app) != before, what="the leave calculation of Years")
    desk.screenshot("help-and-back-main")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")
    check(last_values(app).get("Term") == "25", "saved %r" % last_values(app))


def no_control_left_pressed(row):
    # A failing leave calculation, started by a click on a radio item: after
    # the message box no item stays pressed, and each group has one choice.
    name, mode, field, typed, paste, item, group = row

    def case(desk, program):
        app = desk.launch(program)
        app.wait_ready()
        if mode:
            app.find(mode, role="radio button").click()
            app.wait_until(lambda: app.find(mode, role="radio button").checked(), what="the mode")
        target = app.find(field, role="text")
        target.click()
        app.key("ctrl+a")
        if paste:
            desk.set_clipboard(typed)
            app.key("ctrl+v")
        else:
            app.type(typed)
        clicked = app.find(item, role="radio button", within=app.find(group))
        clicked.click()
        box = app.message_box()
        desk.screenshot("pressed-%s-box" % name)
        app.key("Return")
        app.wait_until(app.no_message_box, what="the box to close")
        time.sleep(1.0)
        desk.screenshot("pressed-%s-after" % name)
        items = [c for c in app.find(group).children() if c.role == "radio button"]
        pressed = [c.name for c in items if c.pressed()]
        checked = [c.name for c in items if c.checked()]
        check(not pressed, "left pressed after %r: %r" % (box.message, pressed))
        check(len(checked) == 1, "choices in %s: %r" % (group, checked))
        if mode:
            check(app.find(mode, role="radio button").checked(), "the mode changed: %r" % checked)
    return case


PRESSED_ROWS = [
    ("mode_after_division_by_zero", "Term (months)", "PMT", "150", False, "Loans", "Calculate"),
    ("increment_after_paste", None, "Loan", "12x", True, "2000", "Increment Loan Amounts By"),
]


def tab_until(app, key, predicate, presses=12):
    """Presses key, one focus move at a time, until the focused control matches."""
    for _ in range(presses):
        before = app.focused()
        app.key(key)
        now = app.wait_until(lambda: (lambda c: c if c and c != before else None)(app.focused()),
                             what="the focus to move on " + key)
        if predicate(now):
            return now
    raise Failure("%s never reached the control" % key)


def radio_groups_by_keyboard(desk, program):
    # Tab lands on the chosen item; the arrow keys move the choice and
    # recalculate.
    app = desk.launch(program)
    app.wait_ready()
    group = app.find("Increment Loan Amounts By")
    focused = tab_until(app, "Tab", lambda c: c.parent() == group)
    check(focused.name == "1000" and focused.checked(), "Tab landed on %r" % focused)
    first_rows = app.grid()[1][0]
    app.key("Down")
    app.wait_until(lambda: (lambda now: now and now.name == "2000" and now.checked())(app.focused()),
                   what="Down to choose 2000")
    app.wait_until(lambda: app.grid()[1][0] != first_rows, what="the recalculation with 2000")
    app.key("Up", "Up")
    app.wait_until(lambda: (lambda now: now and now.name == "500" and now.checked())(app.focused()),
                   what="Up twice to choose 500")
    checked = [c.name for c in group.children() if c.checked()]
    check(checked == ["500"], "choices: %r" % checked)
    # Shift+Tab back into the mode group lands on its choice too.
    modes = app.find("Calculate")
    focused = tab_until(app, "shift+Tab", lambda c: c.parent() == modes)
    check(focused.name == "PMT (P & I)", "Shift+Tab landed on %r" % focused)
    app.key("Down")
    app.wait_until(lambda: app.find("Loans", role="radio button").checked(), what="the mode Loans")
    app.wait_until(lambda: app.find("PMT", role="text").showing(), what="the payment field")


def start_box_centred(row):
    name, settings, message = row

    def case(desk, program):
        app = desk.launch(program, settings=settings)
        box = app.message_box(timeout=20)
        desk.screenshot("start-box-%s" % name)
        check(box.message == message.format(ini=app.settings_path), "message: %r" % box.message)
        x, y, w, h = box.geometry()
        sw, sh = desk.size
        off = (abs(x + w // 2 - sw // 2), abs(y + h // 2 - sh // 2))
        check(max(off) <= 40, "the box is %r off the screen's centre (at %r)" % (off, (x, y, w, h)))
        # Above the splash, which stays on top for its seven seconds.
        stack = app.stacking()
        check(stack and stack[-1] == (x, y, w, h), "the box is not on top: %r, %r" % ((x, y, w, h), stack))
        app.key("Return")
        app.wait_ready()
    return case


START_BOX_ROWS = [
    ("zero_term", b"[LastValues]\nTerm=0\n", "The number of years must be greater than 0."),
    ("overflow", b"[LastValues]\nPayment=1E39\n",
     "Payment in {ini}: Floating point overflow.\nThe built-in value is used instead."),
]


def cells_fill_the_grid(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    table = app.find("Loan grid", role="table")
    gx, gy, gw, gh = table.geometry()
    check((gw, gh) == (612, 257), "grid size %r" % ((gw, gh),))
    rows, columns = table.table_size()
    cell = table.cell_at(rows - 1, columns - 1)
    first = table.cell_at(0, 0)
    cx, cy, cw, ch = cell.geometry()
    fx, fy, fw, fh = first.geometry()
    right, below = gx + gw - (cx + cw), gy + gh - (cy + ch)
    check((fw, fh) == (75, 20), "a cell is %r" % ((fw, fh),))
    pitch = ((cx - fx) / (columns - 1), (cy - fy) / (rows - 1))
    check(pitch == (76, 21), "cells and their lines repeat every %r" % (pitch,))
    # What is left: the last line and the two-pixel border, below one more pixel.
    check(right <= 3 and below <= 4, "blank strips: %d px at the right, %d px below" % (right, below))


def field_shows_edit_menu(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    loan = app.find("Loan", role="text")
    loan.right_click()
    menu = app.menu()
    names = [c.name.split("\t")[0].replace("&", "") for c in menu.children() if c.role == "menu item"]
    desk.screenshot("field-edit-menu")
    check(names == ["Undo", "Cut", "Copy", "Paste", "Delete", "Select All"], "menu: %r" % names)
    app.key("Escape")
    # The rest of the window keeps the program's shortcut menu.
    app.find("Input panel").right_click()
    items = [c for c in app.menu().children() if c.role == "menu item"]
    names = [c.name for c in items]
    check(names == ["Amortization Schedule", "Print Preview", "About...", "Exit"], "shortcut menu: %r" % names)
    # A schedule is offered only over a grid cell.
    check(not items[0].enabled(), "a schedule offered over the input panel")
    app.key("Escape")


def x_server_gone_keeps_last_values(desk, program):
    """The X server goes away under the program: before it ends, the
    settings file gets the last calculation, as closing writes it."""
    app = desk.launch(program, settings=b"[LastValues]\r\nTerm=15\r\n")
    app.wait_ready()
    app.key("ctrl+a")
    app.type("200000")
    app.key("Tab")
    app.wait_until(lambda: app.grid()[6][0].strip() == "$200,000", what="the grid for 200000")
    desk.display_gone()
    check(app.wait_exit() != 0, "the program ended with status 0 when its display went")
    check("The X11 connection broke" in app.log(), "output: %r" % app.log())
    check(last_values(app).get("Loan") == "200000" and last_values(app).get("Term") == "15",
          "saved %r" % last_values(app))


def check_splash_picture(desk, app):
    """The splash on the screen shows its picture: the navy band at its top
    left and the product's name written in white across the band."""
    from PIL import ImageGrab
    x, y, w, h = app.window(desktop.SPLASH_TITLE).geometry()
    shot = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=desk.env["DISPLAY"]).convert("RGB")
    # The picture starts 13 pixels in and 12 down (frame and margins).
    band = shot.getpixel((13 + 5, 12 + 5))
    check(sum(abs(a - b) for a, b in zip(band, (0x1f, 0x4e, 0x8c))) < 40,
          "the splash's band is not on the screen (%r at its top left)" % (band,))
    white = sum(1 for px in range(13, 313) for py in range(12 + 8, 12 + 56)
                if shot.getpixel((px, py)) == (255, 255, 255))
    check(white > 100, "the product's name is not written on the splash's band (%d white pixels)" % white)


def keys_under_the_splash(desk, program):
    """The main window takes keys while the splash is in front of it, and
    the splash, its picture on the screen, stays its seven seconds all the
    same, then goes."""
    app = desk.launch(program)
    app.wait_until(lambda: any(w.name == desktop.SPLASH_TITLE for w in app.windows()), timeout=20,
                   what="the splash")
    seen = time.monotonic()
    app.wait_ready()
    check_splash_picture(desk, app)
    loan = app.find("Loan", role="text")
    app.key("ctrl+a")
    app.type("250000")
    app.key("Tab")
    app.wait_until(lambda: app.grid()[6][0].strip() == "$250,000", what="the grid for 250000")
    check(loan.text() == "250000.00", "the loan field shows %r" % loan.text())
    typed = time.monotonic() - seen
    check(any(w.name == desktop.SPLASH_TITLE for w in app.windows()),
          "the splash went before the keys were in (%.1f s after it showed)" % typed)
    app.wait_splash_gone()
    stayed = time.monotonic() - seen
    check(6.0 <= stayed <= 10.0, "the splash stayed %.1f s, not its seven seconds" % stayed)
    check([w.name for w in app.windows()] == [desktop.MAIN_TITLE], "showing: %r" % app.windows())


CASES = {
    "keys_under_the_splash": keys_under_the_splash,
    "x_server_gone_keeps_last_values": x_server_gone_keeps_last_values,
    **{"menu_not_leaving_" + r[0]: menu_is_not_leaving_field(r) for r in MENU_ROWS},
    "menu_bar_then_other_field_leaves": menu_bar_then_other_field_leaves,
    "help_and_back_runs_leave_calculation": help_and_back_runs_leave_calculation,
    **{"nothing_left_pressed_" + r[0]: no_control_left_pressed(r) for r in PRESSED_ROWS},
    "radio_groups_by_keyboard": radio_groups_by_keyboard,
    **{"start_box_centred_" + r[0]: start_box_centred(r) for r in START_BOX_ROWS},
    "cells_fill_the_grid": cells_fill_the_grid,
    "field_shows_edit_menu": field_shows_edit_menu,
    "german_first_start": german_first_start,
    "german_reads_file_of_another_locale": german_reads_file_of_another_locale,
    "settings_file_kept_byte_for_byte": settings_file_kept_byte_for_byte,
    "unreadable_settings_file_left_alone": unreadable_settings_file_left_alone,
    **{"close_by_%s_keeps_last_calculation" % how: closing_keeps_last_calculation(how)
       for how in ("button", "alt_f4")},
    "locale_switch_keeps_values": locale_switch_keeps_values,
    **{"session_end_by_" + r[0]: session_end_keeps_last_values(r) for r in SESSION_END_ROWS},
}

# The cases that need what only an X11 window manager gives, left out when
# the table runs with the program on Xwayland in Weston (TESSALY_DESKTOP=xwayland).
NOT_UNDER_XWAYLAND = {
    **{"start_box_centred_" + r[0]: "Weston puts the start box at the output's top-left corner, not at "
       "the centred place the program asks for, and keeps no _NET_CLIENT_LIST_STACKING"
       for r in START_BOX_ROWS},
    "close_by_alt_f4_keeps_last_calculation": "Weston binds no key to closing a window",
    "keys_under_the_splash": "Weston gives the keyboard to the window it maps last, the splash, as in "
    "a Wayland session (where the harness waits the splash out too)",
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES, not_under_xwayland=NOT_UNDER_XWAYLAND))
