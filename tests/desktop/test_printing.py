#!/usr/bin/python3
"""Printing on a real desktop: the print button, the preview window and its Print
button of the real program, sending the chart to a print system of the test's own (a
cups-pdf queue on US Letter with edges it cannot reach, reachable only through a Unix
socket in a private folder). The cups-pdf backend runs only as root; as anyone else
each case says so and checks what a user without a printer meets instead."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import PrintSystem, check  # noqa: E402
from pdftext import pdf_info, pdf_words  # noqa: E402

PREVIEW_TITLE = "Print Preview"  # its accessible name
# The queue's printable corner and the bottom of its printable area, in points from
# the sheet's top-left corner (its PPD says 18 30 590 750 on a 612 x 792 sheet).
CORNER_LEFT, CORNER_TOP, PRINTABLE_BOTTOM, PAPER_HEIGHT = 18.0, 42.0, 762.0, 792.0


def start(desk, program, ps):
    """The program on the desktop, its print system the private one (or none)."""
    if ps.real:
        print("printer path: real printer, cups-pdf queue on a private cupsd at %s" % ps.socket)
        server = ps.socket
    else:
        print("printer path: no printer (%s)" % ps.why)
        server = os.path.join(desk.work, "no-cups.sock")
    app = desk.launch(program, env={"CUPS_SERVER": server})
    app.wait_ready()
    return app


def open_preview(app):
    app.find("Print Preview", role="push button").click()
    preview = app.window(PREVIEW_TITLE)
    app.wait_until(lambda: preview.focused() or app.focused() is not None, what="the preview's focus")
    return preview


def words(pdf):
    """{word: (left, bottom)} of the first page, in points from the top-left corner."""
    found = {}
    for text, (left, _top, _right, bottom) in pdf_words(pdf):
        found.setdefault(text, (left, bottom))
    return found


OWN_WINDOWS = (desktop.MAIN_TITLE, PREVIEW_TITLE)


def nothing_printed_without_printer(app):
    app.find("Print", role="push button", within=app.window(PREVIEW_TITLE)).click()
    message = app.message_box(own=OWN_WINDOWS).message
    check("There is no printer to print on." in message, "message: %r" % message)
    app.key("Return")


def print_lands_at_the_printable_corner(desk, program):
    # The first print, without Print Setup: the queue's own paper, the chart at its
    # printable corner.
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        preview = open_preview(app)
        desk.screenshot("print-preview")
        if not ps.real:
            return nothing_printed_without_printer(app)
        pdf = desktop.print_from(app, ps, OWN_WINDOWS, preview)
        info = pdf_info(pdf)
        check("612 x 792 pts" in info, "not on the queue's Letter paper: %s" % info)
        # The same chart on a whole Letter sheet, from the grid tool: across, each
        # word moves by the corner; down, the bottoms of the words do (the print
        # system re-embeds the fonts with other ascents), the footer's with the
        # bottom edge.
        reference = os.path.join(desk.work, "reference.pdf")
        subprocess.run([os.path.join(os.path.dirname(program), "tessaly-grid"), "--pdf", reference],
                       check=True, timeout=60)
        printed, laid_out = words(pdf), words(reference)
        for word, footer in (("Chart", False), ("$100000", False), ("Amount:", False), ("Printed", True)):
            check(word in printed and word in laid_out, "no word %r" % word)
            (left, bottom), (ref_left, ref_bottom) = printed[word], laid_out[word]
            want_bottom = ref_bottom - (PAPER_HEIGHT - PRINTABLE_BOTTOM) if footer else ref_bottom + CORNER_TOP
            check(abs(left - (ref_left + CORNER_LEFT)) < 1 and abs(bottom - want_bottom) < 1,
                  "%s at %.1f, %.1f instead of %.1f, %.1f" % (word, left, bottom, ref_left + CORNER_LEFT,
                                                             want_bottom))
        app.find("Close", role="push button", within=preview).click()
        app.wait_until(lambda: app.find("Print Preview", role="push button").enabled(),
                       what="the print button to stay enabled")
    finally:
        ps.close()


def print_with_the_scheduler_gone(desk, program):
    # The print system goes away while the preview is open: Print says so and
    # printing is disabled; the preview stays open.
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        preview = open_preview(app)
        if not ps.real:
            return nothing_printed_without_printer(app)
        check(ps.ask("stop") == "stopped", "the scheduler did not stop")
        app.find("Print", role="push button", within=preview).click()
        message = app.message_box(timeout=30, own=OWN_WINDOWS).message
        desk.screenshot("print-failed")
        check("An unidentified error has occurred." in message, "message: %r" % message)
        app.key("Return")
        app.wait_until(lambda: app.no_message_box(own=OWN_WINDOWS), what="the message box to close")
        check(app.window(PREVIEW_TITLE).showing(), "the preview closed")
        app.find("Close", role="push button", within=preview).click()
        button = app.find("Print Preview", role="push button")
        app.wait_until(lambda: not button.enabled(), what="printing to be disabled")
    finally:
        ps.close()


def print_after_typing_without_leaving(desk, program):
    # A loan typed into its field, the focus still there, then the print button: the
    # chart's header shows the values the grid was computed from, over its rows; the
    # job is named for its document.
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        loan = app.find("Loan", role="text")
        loan.click()
        app.key("ctrl+a")
        app.type("150000")
        app.wait_until(lambda: loan.text().startswith("150000"), what="the typed loan")
        preview = open_preview(app)
        if not ps.real:
            return nothing_printed_without_printer(app)
        pdf = desktop.print_from(app, ps, OWN_WINDOWS, preview)
        check("Payment_Chart" in pdf or "Payment Chart" in pdf, "the job's name: %r" % os.path.basename(pdf))
        printed = words(pdf)
        check("$100000" in printed, "the header does not show the loan of the grid: %r" % sorted(printed))
        check("$150000" not in printed, "the header shows the typed loan the grid was not computed from")
        check("$100,000" in printed and "$195,000" not in printed, "the rows are not the grid's")
    finally:
        ps.close()



def preview_fills_the_work_area(desk, program):
    """Maximised by the window manager, frame and all: the whole screen (this
    desktop has no panel), at the first opening as at the next."""
    app = desk.launch(program)
    app.wait_ready()
    for opening in (1, 2):
        preview = open_preview(app)
        xid = app.xid("Print Preview - Tessaly")

        def outer():
            extents = desk.run("xprop", "-id", xid, "_NET_FRAME_EXTENTS")
            left, right, top, bottom = [int(v) for v in extents.split("=")[1].split(",")]
            x, y, w, h = preview.geometry()
            return (x - left, y - top, w + left + right, h + top + bottom)
        whole = (0, 0) + tuple(desk.size)
        app.wait_until(lambda: outer() == whole, what="opening %d: the preview's frame to cover the screen, "
                       "not %r" % (opening, outer()))
        state = desk.run("xprop", "-id", xid, "_NET_WM_STATE")
        check("MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state, "opening %d: %s" % (opening, state))
        app.find("Close", role="push button", within=preview).click()
        app.wait_closed(PREVIEW_TITLE, what="the preview to close")



CASES = {
    "print_after_typing_without_leaving": print_after_typing_without_leaving,
    "preview_fills_the_work_area": preview_fills_the_work_area,
    "print_lands_at_the_printable_corner": print_lands_at_the_printable_corner,
    "print_with_the_scheduler_gone": print_with_the_scheduler_gone,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
