#!/usr/bin/python3
"""Every window by keyboard and screen reader, on a real desktop: for each window of
the program (main, schedule, preview, help, About, Disclaimer, Update Center, a
message box) every control read through the accessibility tree has a role and a
name that is no identifier, labels give their text, Tab from the first control
reaches every button and comes back, and Esc and the window manager's close button
close what they should. And the keyboard path to a schedule: Tab to the grid, the
arrows, Enter, the schedule of that cell, with the cell's headers as a screen reader
reads them."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import MAIN_TITLE, Failure, check  # noqa: E402

SCHEDULE_TITLE = "Amortization Schedule - Tessaly"
PREVIEW_TITLE = "Print Preview"  # its accessible name
HELP_TITLE = "Tessaly Help"
ABOUT_TITLE = "About Tessaly, 1.6.07"
DISCLAIMER_TITLE = "Disclaimer"
UPDATE_TITLE = "Orvanta Software Update Center"
WEBSERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "update", "fixtures", "webserver.py")

# Objects whose items are checked elsewhere (the grid's cells) or are the data
# itself (a schedule's rows, the help's topics): the container is read, not each item.
ITEM_CONTAINERS = ("table", "tree table", "tree", "list")
ITEM_ROLES = ("table cell", "column header", "row header", "list item", "tree item", "table row")
# What holds other controls and may go without a name of its own.
CONTAINERS = ("filler", "panel", "frame", "dialog", "alert", "window", "scroll pane", "viewport",
              "split pane", "page tab list", "tool bar", "menu bar", "layered pane", "root pane",
              "grouping", "section", "unknown")
# Controls a user meets: each needs a name (labels their text).
NAMED = ("push button", "toggle button", "radio button", "check box", "text", "password text", "label",
         "table", "tree table", "tree", "list", "page tab", "combo box", "spin button", "progress bar",
         "slider", "image", "icon", "link", "status bar", "document frame", "paragraph", "editbar")
IDENTIFIER = re.compile(r"^(?:[a-z]+[A-Z0-9]\w*|(?:Label|Panel|Image|Button|Edit|Url|QR\w*|N)\d+|qt_\w+)$")


def walk(control, depth=0):
    """The control and what it holds, items of lists and tables left out."""
    yield control
    if depth > 25 or control.role in ITEM_CONTAINERS:
        return
    for child in control.children():
        if child.role not in ITEM_ROLES:
            yield from walk(child, depth + 1)


def shown(window):
    return [c for c in walk(window) if c is window or c.showing()]


def audit(window):
    """Every control of the window: a role, and a name a person would say."""
    problems = []
    for c in shown(window):
        role, name = c.role, c.name.strip()
        if role in ("invalid", "") or (role == "unknown" and name):
            problems.append("%r has no role" % name)
        if IDENTIFIER.match(name):
            problems.append("%s %r is named by its identifier" % (role, name))
        if role in NAMED and role not in CONTAINERS:
            said = name or (c.text().strip() if role in ("label", "text", "paragraph") else "")
            if not said and not (role == "text" and "editable" in c.states()):
                problems.append("a %s without a name" % role)
        if (role == "label" and name and c.text().strip() and name != c.text().strip()
                and "multi line" not in c.states()):
            problems.append("label %r hides its text %r" % (name, c.text()))
    check(not problems, "in %r: %s" % (window.name, "; ".join(problems)))


def focused_in(window):
    """The focused control: the innermost of the window's controls that say so."""
    focused = [c for c in shown(window) if c is not window and "focused" in c.states()]
    return focused[-1] if focused else None


def tab_round(app, window, first=None, presses=40):
    """Tab from the first control (or the focused one) until the focus comes back to it:
    the controls passed, in order. Every focusable button of the window is among them."""
    # A window just activated on a loaded machine takes a moment to have it.
    start = app.wait_until(lambda: focused_in(window), timeout=15, what="the focus in %r" % window.name)
    if first is not None:
        start = first
    passed = [start]
    for _ in range(presses):
        app.key("Tab")
        now = app.wait_until(lambda: focused_in(window), timeout=15, what="the focus after Tab in %r" % window.name)
        if now == start:
            break
        passed.append(now)
    else:
        raise Failure("Tab did not come back to %r in %r; passed %r" % (start, window.name, passed))
    buttons = [c for c in shown(window) if c.role == "push button" and c.enabled() and "focusable" in c.states()]
    missed = [b.name for b in buttons if b not in passed]
    check(not missed, "Tab never reached %r in %r (passed %r)" % (missed, window.name, passed))
    return passed


def closes_by_esc_and_close_button(app, title, reopen, x_title=None):
    """The window manager's close button closes the window; opened again, so does Esc.
    (The button first, where the window first opened: one shown again is placed by
    the window manager, and may stand partly off the screen.)"""
    app.close_window(title, x_title)
    app.wait_closed(title, what="the close button to close %r" % title)
    reopen()
    app.window(title)
    app.key("Escape")
    app.wait_closed(title, what="Esc to close %r" % title)


def start(desk, program, **kw):
    app = desk.launch(program, **kw)
    app.wait_ready()
    return app


# --- the windows -----------------------------------------------------------------

def main_window(desk, program):
    app = start(desk, program)
    main = app.window()
    audit(main)
    passed = tab_round(app, main)
    check(any(c.role == "table" and c.name == "Loan grid" for c in passed), "Tab never reached the grid")
    check(any(c.name == "Loan" and c.role == "text" for c in passed), "Tab never reached Loan")
    # Esc closes nothing here; the close button ends the program.
    app.key("Escape")
    check(app.running() and not app.gone(MAIN_TITLE), "Esc closed the main window")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end well")


def open_schedule_by_keys(app):
    main = app.window()
    grid = app.find("Loan grid", role="table", within=main)
    for _ in range(14):
        if "focused" in grid.states():
            break
        app.key("Tab")
    check("focused" in grid.states(), "Tab never reached the grid")
    app.key("Return")
    return app.window(SCHEDULE_TITLE)


def schedule_window(desk, program):
    app = start(desk, program)
    window = open_schedule_by_keys(app)
    audit(window)
    table = app.find("Schedule", role="table", within=window)
    app.wait_until(lambda: "focused" in table.states(), what="the focus in the schedule")
    passed = tab_round(app, window)
    check(passed[0] == table, "the round started at %r" % passed[0])
    for name in ("Print", "Copy", "Save", "Close"):
        check(any(c.name == name for c in passed), "Tab never reached %s" % name)
    # The arrows stay in the table; Shift+Tab from it leaves it.
    app.key("Down", "Down")
    check("focused" in table.states(), "the arrows left the table")
    app.key("shift+Tab")
    check("focused" not in table.states(), "Shift+Tab stayed in the table")
    app.key("Tab")
    app.wait_until(lambda: "focused" in table.states(), what="Tab back into the table")
    # F1 opens the help on the schedule.
    app.key("F1")
    help_window = app.window(HELP_TITLE, timeout=20)
    page = app.find("Help page", within=help_window)
    app.wait_until(lambda: page.text().startswith("The amortization schedule"),
                   what="the schedule's help page")
    app.key("Escape")
    app.wait_closed(HELP_TITLE, what="Esc to close the help")
    closes_by_esc_and_close_button(app, SCHEDULE_TITLE, lambda: open_schedule_by_keys(app))


def open_preview(app):
    app.find("Print Preview", role="push button").click()
    return app.window(PREVIEW_TITLE, timeout=20)


def preview_window(desk, program):
    app = start(desk, program, env={"CUPS_SERVER": os.path.join(desk.work, "no-cups.sock")})
    window = open_preview(app)
    app.wait_until(lambda: focused_in(window), what="the preview's focus")
    audit(window)
    page = app.find_all(lambda c: c.role == "label" and c.text().startswith("Page "), within=window)
    check(page and page[0].name.startswith("Page 1 of"), "the page label reads %r" % [p.name for p in page])
    tab_round(app, window)
    closes_by_esc_and_close_button(app, PREVIEW_TITLE, lambda: open_preview(app), "Print Preview - Tessaly")


def help_window(desk, program):
    app = start(desk, program)
    app.key("F1")
    window = app.window(HELP_TITLE, timeout=20)
    app.wait_until(lambda: focused_in(window), what="the help window's focus")
    audit(window)
    tab_round(app, window)
    # A click on the Index tab puts the keys into the keyword field; Down there
    # moves the list's choice.
    app.find("Index", role="page tab", within=window).click()
    keyword = app.find("Keyword", role="text", within=window)
    app.wait_until(lambda: "focused" in keyword.states(), what="the keys in the keyword field")
    app.type("pr")
    app.wait_until(lambda: keyword.text() == "pr", what="the typed letters in the keyword field")
    index = app.find("Index", role="list", within=window)

    def chosen():
        return [c.name for c in index.children() if "selected" in c.states()]
    first = app.wait_until(chosen, what="a keyword chosen")
    app.key("Down")
    app.wait_until(lambda: chosen() and chosen() != first, what="Down to choose the next keyword")
    check("focused" in keyword.states(), "Down took the keys from the keyword field")

    def reopen():
        app.activate()
        app.key("F1")
        w = app.window(HELP_TITLE, timeout=20)
        app.wait_until(lambda: focused_in(w), what="the help window's focus")
    closes_by_esc_and_close_button(app, HELP_TITLE, reopen)
    # Ctrl+W closes it too.
    reopen()
    app.key("ctrl+w")
    app.wait_closed(HELP_TITLE, what="Ctrl+W to close the help")


def information_window(title, keys):
    def case(desk, program):
        app = start(desk, program)

        def open_it():
            # The keys once the program has the main window active, and the
            # item's once the menu is on screen (menu_command): sent at once,
            # on a loaded machine either can be lost (seen 2 times in 40
            # cases run at once).
            app.activate(until=lambda: "active" in app.window().states())
            app.menu_command(*keys, timeout=15)
            w = app.window(title)
            app.wait_until(lambda: focused_in(w), what="the focus in %r" % title)
            return w
        window = open_it()
        audit(window)
        check(focused_in(window).name == "Close", "the focus is not on Close")
        passed = tab_round(app, window)
        if title == ABOUT_TITLE:
            # The web and mail links are in the round.
            links = [c for c in passed if c.role == "link" and c.name.endswith("orvanta.example")]
            check(len(links) == 2, "the links in the Tab round: %r" % passed)
        closes_by_esc_and_close_button(app, title, open_it)
        open_it()
        app.close_request(title)
        app.wait_closed(title, what="Alt+F4 to close %r" % title)
        check(app.running(), "the program ended")
    return case


def update_center(page):
    """The Update Center reading its version page at page on a local server:
    at once, or a byte at a time so that its "Please Wait" window stands a
    while. Either way the keys are back in the Update Center afterwards."""
    def case(desk, program):
        update_center_reads(desk, page)
    return case


def update_center_reads(desk, page):
    root = os.path.join(desk.work, "web")
    os.makedirs(root)
    with open(os.path.join(root, "Vendax.htm"), "w") as out:
        out.write('<HTML><HEAD>\n<META HTTP-EQUIV="version" CONTENT="1.6.08">\n'
                   '<META HTTP-EQUIV="date" CONTENT="March 1, 1999">\n'
                   '<META HTTP-EQUIV="url" CONTENT="http://127.0.0.1:9/setup.exe">\n</HEAD></HTML>\n')
    # It ends when its standard input closes, with the desktop.
    server = subprocess.Popen([sys.executable, WEBSERVER, root], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, start_new_session=True)
    desk._helpers.append(server)
    port = server.stdout.readline().split()[-1]
    center = os.environ["TESSALY_UPDATECENTER"]
    app = desk.launch(center, args=["http://127.0.0.1:%s/%s" % (port, page)], name="tessaly-updatecenter",
                      extra_files=[])
    window = app.window(UPDATE_TITLE, timeout=30)
    app.wait_until(lambda: app.find("Retrieve Update", role="push button", within=window).enabled(),
                   timeout=20, what="the version page read")
    audit(window)
    for text in ("Current Version:", "1.6.07", "Current Compile Date:", "Version on Server:", "1.6.08"):
        check(app.find_all(lambda c: c.role == "label" and c.name == text, within=window),
              "no label reads %r" % text)
    app.activate(UPDATE_TITLE, until=lambda: focused_in(window))
    tab_round(app, window)
    app.key("Escape")
    check(app.wait_exit() == 0, "Esc did not close the Update Center")


def message_box(desk, program):
    app = start(desk, program)
    years = app.find("Years", role="text")
    years.focus()
    app.key("ctrl+a")
    app.type("0")
    app.key("Tab")
    box = app.message_box()
    audit(box)
    check(box.message.strip(), "the box's text is not read")
    tab_round(app, box)

    def reopen():
        app.wait_until(lambda: app.focused() is not None, what="the focus back")
        years.focus()
        app.key("ctrl+a")
        app.type("0")
        app.key("Tab")
        app.message_box()
    title = box.name
    closes_by_esc_and_close_button(app, title, reopen)
    check(app.running(), "the program ended")


# --- the keyboard path to a schedule ----------------------------------------------

def keyboard_path_to_a_schedule(desk, program):
    app = start(desk, program)
    main = app.window()
    grid = app.find("Loan grid", role="table", within=main)
    table = grid._fresh().queryTable()
    rows, columns = grid.table_size()
    check((rows, columns) == (12, 8), "grid of %r" % ((rows, columns),))
    # The headers a screen reader reads with a cell are the ones on screen.
    texts = app.grid()
    for column in range(1, columns):
        header = table.getColumnHeader(column)
        check(header is not None and header.name == texts[0][column],
              "column %d header %r, on screen %r" % (column, header and header.name, texts[0][column]))
    for row in range(1, rows):
        header = table.getRowHeader(row)
        check(header is not None and header.name == texts[row][0],
              "row %d header %r, on screen %r" % (row, header and header.name, texts[row][0]))
    # The centre is the selected cell, whatever its colours.
    selected = [(r, c) for r in range(rows) for c in range(columns) if table.isSelected(r, c)]
    check(selected == [(6, 4)], "selected cells %r" % selected)
    check("selected" in grid.cell_at(6, 4).states(), "the centre is not marked selected")

    # Tab to the grid: its current cell is the centre.
    for _ in range(14):
        if "focused" in grid.states():
            break
        app.key("Tab")
    check("focused" in grid.states(), "Tab never reached the grid")
    app.wait_until(lambda: "focused" in grid.cell_at(6, 4).states(), what="the centre to be the current cell")
    desk.screenshot("grid-keyboard-focus")
    # Two up and one right: the cell of $95,000 at the next rate.
    app.key("Up", "Up", "Right")
    app.wait_until(lambda: "focused" in grid.cell_at(4, 5).states(), what="the current cell to move")
    check("selected" in grid.cell_at(6, 4).states(), "the arrows moved the selection")
    check(app.grid() == texts, "the arrows changed the grid")
    app.key("Return")
    window = app.window(SCHEDULE_TITLE)
    payment = app.find("Monthly payment", role="text", within=window).text()
    loan = app.find("Loan amount", role="text", within=window).text()
    rate = app.find("Annual rate", role="text", within=window).text()
    check(payment == texts[4][5].strip(), "payment %r for the cell %r" % (payment, texts[4][5]))
    check(loan == texts[4][0].strip() + ".00", "loan %r for the row %r" % (loan, texts[4][0]))
    check(rate == texts[0][5].strip(), "rate %r for the column %r" % (rate, texts[0][5]))
    app.key("Escape")
    app.wait_closed(SCHEDULE_TITLE, what="Esc to close the schedule")

    # The cell's accessible action opens its schedule too.
    cell = grid.cell_at(11, 7)
    action = cell._fresh().queryAction()
    check(action.nActions == 1, "%d actions on a cell" % action.nActions)
    action.doAction(0)
    window = app.window(SCHEDULE_TITLE)
    payment = app.find("Monthly payment", role="text", within=window).text()
    check(payment == texts[11][7].strip(), "payment %r for the cell %r" % (payment, texts[11][7]))
    app.key("Escape")
    app.wait_closed(SCHEDULE_TITLE, what="Esc to close the schedule")

    # And so does the shortcut menu on a cell.
    app.activate()
    grid.cell_at(2, 3).right_click()
    items = [c for c in app.menu().children() if c.role == "menu item"]
    check(items and items[0].name == "Amortization Schedule" and items[0].enabled(),
          "the shortcut menu on a cell: %r" % items)
    app.key("s")
    window = app.window(SCHEDULE_TITLE)
    payment = app.find("Monthly payment", role="text", within=window).text()
    check(payment == texts[2][3].strip(), "payment %r for the cell %r" % (payment, texts[2][3]))


CASES = {
    "main_window": main_window,
    "schedule_window": schedule_window,
    "preview_window": preview_window,
    "help_window": help_window,
    "about_window": information_window(ABOUT_TITLE, ("alt+h", "a")),
    "disclaimer_window": information_window(DISCLAIMER_TITLE, ("alt+h", "d")),
    "update_center": update_center("Vendax.htm"),
    "update_center_slow_page": update_center("drip/10/Vendax.htm"),
    "message_box": message_box,
    "keyboard_path_to_a_schedule": keyboard_path_to_a_schedule,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
