#!/usr/bin/python3
"""The help window on a real desktop, opened from the program's own commands and
driven by the pointer and the keyboard: the contents tree, the keyword index, links
and the toolbar, and help files that were missing and are put back. One case per
CTest test."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import Failure, check  # noqa: E402

HELP_TITLE = "Tessaly Help"
HELP_FILES = ("vendax.qhc", "vendax.qch")


def activate(app, title):
    """Brings a window of the program to the front, as a click on its title bar would."""
    app.activate(title)
    app.wait_until(lambda: "active" in app.window(title).states(), what="%r to be active" % title)


def help_command(app, letter):
    """Help > the item with this accelerator, from the main window's keyboard."""
    activate(app, None)
    # The menu can take seconds to come up under the sanitizers.
    app.menu_command("alt+h", letter, timeout=15)
    return app.window(HELP_TITLE)


def page(app):
    return app.find("Help page", within=app.window(HELP_TITLE))


def heading(app):
    """The first line of the page shown: its heading."""
    return page(app).text().strip().split("\n", 1)[0].strip()


def tree(app):
    return app.find("Contents", role="tree", within=app.window(HELP_TITLE), showing=False)


def topics(app):
    return [c for c in tree(app).children() if c.role == "table cell"]


def current_topics(app):
    return [c.name for c in topics(app) if "selected" in c.states()]


def topic(app, name):
    for c in topics(app):
        if c.name == name:
            return c
    raise Failure("no topic %r in the contents: %r" % (name, [c.name for c in topics(app)]))


def keywords(app):
    listed = app.find("Index", role="list", within=app.window(HELP_TITLE), showing=False)
    return [c for c in listed.children() if c.role == "list item"]


def shows(app, title, what):
    """Waits for the page titled title, and checks that the tree's current topic is it."""
    app.wait_until(lambda: heading(app) == title, what="%s to show %r (shows %r)" % (what, title, heading(app)))
    app.wait_until(lambda: current_topics(app) == [title],
                   what="the tree to follow %s to %r (current: %r)" % (what, title, current_topics(app)))


def click_link(app, text):
    """A click on the words text of the page shown, where the X server draws them."""
    import pyatspi
    acc = page(app)._fresh()
    body = acc.queryText()
    whole = body.getText(0, -1)
    at = whole.find(text)
    check(at >= 0, "no %r on the page" % text)
    middle = at + len(text) // 2
    extents = body.getCharacterExtents(middle, pyatspi.DESKTOP_COORDS)
    app.click(extents[0] + extents[2] // 2, extents[1] + extents[3] // 2)


def open_index(desk, program):
    """The program, and its help at the keyword index by Help > Search for Help On."""
    app = desk.launch(program)
    app.wait_ready()
    help_command(app, "s")
    app.wait_until(lambda: app.find("Keyword", role="text").focused(), what="the keyword field's focus")
    return app


def single_click_opens_a_topic(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    app.key("F1")
    app.window(HELP_TITLE)
    shows(app, "Tessaly Help", "F1")
    # One click on a topic opens it.
    topic(app, "Increments").click()
    shows(app, "Increments", "one click on a topic")
    topic(app, "Checking for an update").click()
    shows(app, "Checking for an update", "one click on another topic")
    desk.screenshot("help-single-click")
    # A click on the arrow in front of a group opens the group and leaves the page.
    group = topic(app, "The four calculation modes")
    x, y, w, h = group.geometry()
    app.click(x - 10, y + h // 2)
    app.wait_until(lambda: "expanded" in topic(app, "The four calculation modes").states(),
                   what="the group to open")
    check(heading(app) == "Checking for an update", "the arrow changed the page to %r" % heading(app))
    # The keyboard: Up to the topic above, Enter opens it.
    app.key("Up", "Return")
    shows(app, "The settings file, Vendax.Ini", "Up and Enter")


def tree_follows_forward_moves(desk, program):
    # A keyword of the index, then Help > How to Use Help: the move that
    # left the tree one page behind.
    app = open_index(desk, program)
    app.type("vendax")
    app.key("Return")
    shows(app, "The settings file, Vendax.Ini", "Enter on a keyword")
    help_command(app, "h")
    shows(app, "Using the help window", "Help > How to Use Help")
    # The toolbar's Contents button.
    app.find("Contents", role="push button", within=app.window(HELP_TITLE)).click()
    shows(app, "Tessaly Help", "the Contents button")
    # A link on the page.
    click_link(app, "Printing the Payment Chart")
    shows(app, "Printing the Payment Chart", "a link")
    # Back (its key) and Forward (its button) retrace them.
    app.key("alt+Left")
    shows(app, "Tessaly Help", "Back")
    app.find("Forward", role="push button", within=app.window(HELP_TITLE)).click()
    shows(app, "Printing the Payment Chart", "Forward")
    # Help > Contents from the main window.
    help_command(app, "c")
    shows(app, "Tessaly Help", "Help > Contents")


def index_text_inside_words(desk, program):
    app = open_index(desk, program)
    before = heading(app)
    # "ate" occurs in "annual interest rate" and "Update Center", and begins
    # no word of any keyword.
    app.type("ate")
    app.wait_until(lambda: keywords(app) == [], what="the index to list nothing (lists %r)"
                   % [k.name for k in keywords(app)])
    desk.screenshot("help-index-ate")
    app.key("Return")
    check(heading(app) == before, "Enter on an empty list showed %r" % heading(app))
    # "rate" begins a word of four keywords; the one that begins with it is chosen.
    app.key("ctrl+a")
    app.type("rate")
    expected = ["annual interest rate", "Increment Interest Rates By", "interest rates", "Rates"]
    app.wait_until(lambda: [k.name for k in keywords(app)] == expected,
                   what="the index to list %r (lists %r)" % (expected, [k.name for k in keywords(app)]))
    chosen = [k.name for k in keywords(app) if "selected" in k.states()]
    check(chosen == ["Rates"], "the chosen keyword is %r" % chosen)
    app.key("Return")
    shows(app, "Interest rates: Rates", "Enter on the chosen keyword")


def first_page_has_nothing_behind(desk, program):
    # The help window is made ready out of sight once the main window is
    # idle, on its contents page; the first page shown, another one here,
    # still has nothing to go back to.
    app = desk.launch(program)
    app.wait_ready()
    help_command(app, "h")
    shows(app, "Using the help window", "Help > How to Use Help first")
    back = app.find("Back", role="push button", within=app.window(HELP_TITLE))
    check(not back.enabled(), "Back is enabled on the first page shown")
    # Then a page of the contents: Back leads to the first page again.
    topic(app, "Increments").click()
    shows(app, "Increments", "a click on a topic")
    app.wait_until(lambda: app.find("Back", role="push button", within=app.window(HELP_TITLE)).enabled(),
                   what="Back to be enabled after a second page")
    app.key("alt+Left")
    shows(app, "Using the help window", "Back")


def files_put_back(desk, program, close_between):
    # The program's folder without its help, then with it again.
    app = desk.launch(program, extra_files=[])
    app.wait_ready()
    app.key("F1")
    app.window(HELP_TITLE)
    app.wait_until(lambda: "The help file cannot be opened." in page(app).text(),
                   what="the help window to say the help is missing")
    if close_between:
        app.close_window(HELP_TITLE)
        app.wait_closed(HELP_TITLE, what="the help window to close")
    # F1 again, still missing: still said.
    help_command(app, "c")
    app.wait_until(lambda: "The help file cannot be opened." in page(app).text(),
                   what="the help window to say the help is still missing")
    here = os.path.dirname(program)
    for name in HELP_FILES:
        shutil.copy2(os.path.join(here, name), app.folder)
    activate(app, None)
    app.key("F1")
    shows(app, "Tessaly Help", "F1 once the files are back")
    check(len([w for w in app.windows() if w.name == HELP_TITLE]) == 1, "more than one help window")
    desk.screenshot("help-put-back")


CASES = {
    "single_click_opens_a_topic": single_click_opens_a_topic,
    "tree_follows_forward_moves": tree_follows_forward_moves,
    "index_text_inside_words": index_text_inside_words,
    "first_page_has_nothing_behind": first_page_has_nothing_behind,
    "files_put_back_window_open": lambda desk, program: files_put_back(desk, program, False),
    "files_put_back_window_closed": lambda desk, program: files_put_back(desk, program, True),
}

# Left out with the program on Xwayland in Weston (TESSALY_DESKTOP=xwayland).
NOT_UNDER_XWAYLAND = {
    "tree_follows_forward_moves": "Weston does not bring the open help window to the front when the "
                                  "program asks, so the clicks that follow land on the main window",
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES, not_under_xwayland=NOT_UNDER_XWAYLAND))
