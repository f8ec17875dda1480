#!/usr/bin/python3
"""The amortization schedule on a real desktop: a double click on a cell of the real
grid opens the schedule window, read back through the accessibility tree and
compared with what tessaly-grid prints for the same loan; printing it through the
preview to the test's own cups-pdf queue gives a PDF of several pages holding every
row; Copy puts tab-separated text on the clipboard; Save proposes a name for the
loan, adds the extension and replaces no pipe."""

import os
import re
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402
import test_printing  # noqa: E402
from pdftext import pdf_text  # noqa: E402
from test_printing import PREVIEW_TITLE, PrintSystem, start  # noqa: E402
from test_regional import GERMAN_CATEGORIES, GERMAN_VALUES, NBSP  # noqa: E402

SCHEDULE_TITLE = "Amortization Schedule - Tessaly"
OWN_WINDOWS = test_printing.OWN_WINDOWS + (SCHEDULE_TITLE,)


def message_box(app, timeout=5):
    return test_printing.message_box(app, timeout, own=OWN_WINDOWS)


def no_message_box(app):
    return test_printing.no_message_box(app, own=OWN_WINDOWS)


def tool(program, *args, locale=None):
    """What tessaly-grid prints, in the desktop's own locale or in the given
    environment's."""
    path = os.path.join(os.path.dirname(program), "tessaly-grid")
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env["LANG"] = "C.UTF-8"
    env.update(locale or {})
    return subprocess.run([path, "--schedule", *args], capture_output=True, text=True, check=True,
                          timeout=60, env=env).stdout


def double_click(app, row, column):
    """A real double click on a cell of the loan grid."""
    x, y = app.find("Loan grid", role="table").cell_at(row, column).centre()
    app.desktop.move_pointer(x, y)
    app.desktop.run("xdotool", "click", "--repeat", "2", "--delay", "60", "1")
    time.sleep(0.3)


def status_text(app):
    line = app.find("Status line")
    return " ".join(c.text() for c in app.find_all(lambda c: c.role == "label" and c.text(), within=line))


def open_schedule(app, row, column):
    double_click(app, row, column)
    return app.window(SCHEDULE_TITLE)


def field(app, window, name):
    return app.find(name, role="text", within=window).text()


def table_rows(app, window):
    table = app.find("Schedule", role="table", within=window)
    rows, columns = table.table_size()
    check(columns == 5, "the schedule has %d columns" % columns)
    return [[table.cell(r, c) for c in range(columns)] for r in range(rows)]


def double_click_reads_the_schedule(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    # The top row of the centre column: $95,000 at 8.75 % over 30 years.
    before = app.grid()
    window = open_schedule(app, 1, 4)
    desk.screenshot("schedule-window")
    check(app.grid() == before, "the double click changed the grid")
    shown = {name: field(app, window, name) for name in
             ("Loan amount", "Annual rate", "Term", "Monthly payment", "Number of payments", "Total paid",
              "Total interest", "Last payment")}
    check(shown["Loan amount"] == "$95,000.00", "loan amount %r" % shown["Loan amount"])
    check(shown["Annual rate"] == "8.75%", "rate %r" % shown["Annual rate"])
    check(shown["Monthly payment"] == before[1][4].strip(), "payment %r, cell %r" % (shown["Monthly payment"],
                                                                                     before[1][4]))
    # The same schedule as the tool's, row for row and in its summary.
    printed = tool(program, "--loan", "95000", "--rate", "8.75", "--term", "30").splitlines()
    summary = dict(line.split(":", 1) for line in printed[2:10])
    for caption, name in (("Term", "Term"), ("Number of Payments", "Number of payments"),
                          ("Total Paid", "Total paid"), ("Total Interest", "Total interest"),
                          ("Last Payment", "Last payment")):
        check(summary[caption].strip() == shown[name], "%s: %r in the window, %r from the tool"
              % (caption, shown[name], summary[caption].strip()))
    expected = [line.split() for line in printed[13:] if line.strip()]
    rows = table_rows(app, window)
    check(len(rows) == 360, "%d rows" % len(rows))
    check(rows == expected, "first difference: %r" % next(((a, b) for a, b in zip(rows, expected) if a != b),
                                                           None))


def term_cell_and_cell_without_answer(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    app.find("Term (months)", role="radio button").click()
    app.wait_until(lambda: app.grid()[0][0].strip() == "Loan / Pmt", what="the term grid")
    grid = app.grid()
    check(grid[1][1].strip() == "0.00", "cell %r" % grid[1][1])
    double_click(app, 1, 1)
    app.wait_until(lambda: "never repaid" in status_text(app), what="the reason in the status line")
    check(not any(w.name == SCHEDULE_TITLE for w in app.windows()), "a schedule window opened")
    check(no_message_box(app), "a message box appeared")
    # 292.44 months: 293 payments, the last one smaller.
    check(grid[1][4].strip() == "292.44", "cell %r" % grid[1][4])
    window = open_schedule(app, 1, 4)
    check(field(app, window, "Term") == "292.44 months", "term %r" % field(app, window, "Term"))
    check(field(app, window, "Number of payments") == "293", "payments %r" % field(app, window, "Number of payments"))
    rows = table_rows(app, window)
    check(rows[-1][0] == "293" and rows[-1][4] == "$0.00", "last row %r" % rows[-1])


def money(text):
    """Cents of a dollar amount as the window writes it ("$1,011.70")."""
    return round(float(text.replace("$", "").replace(",", "")) * 100)


def controls(app, window):
    """The window's controls by name and role, walked once and without going
    into the schedule's table, whose cells make a whole-tree walk slow."""
    found = {}
    for c in app.find_all(lambda c: True, within=window, into_tables=False):
        found.setdefault((c.name, c.role), c)
    return found


def rate_and_loan_cells_read_their_loan(desk, program):
    """A rate cell's schedule runs the rate the cell was solved for, a loan
    cell's the loan to the cent: each over its whole term, the last payment
    within 5 % of the others, the balance cleared."""
    app = desk.launch(program)
    app.wait_ready()
    for mode, corner, row, column, loan, rate in (("Rates", "Loan / Pmt", 1, 7, "$95,000.00", "12.470%"),
                                                   ("Loans", "Pmt / Rate", 6, 4, "$99,999.95", "8.75%")):
        app.find(mode, role="radio button").click()
        app.wait_until(lambda: app.grid()[0][0].strip() == corner, what="the %s grid" % mode)
        grid = app.grid()
        window = open_schedule(app, row, column)
        app.wait_until(lambda: field(app, window, "Loan amount"), what="the schedule's values")
        found = controls(app, window)
        shown = {name: found[(name, "text")].text() for name in
                 ("Loan amount", "Annual rate", "Monthly payment", "Number of payments", "Total paid",
                  "Total interest", "Last payment")}
        check(shown["Loan amount"] == loan, "%s: loan %r" % (mode, shown["Loan amount"]))
        check(shown["Annual rate"] == rate, "%s: rate %r" % (mode, shown["Annual rate"]))
        if mode == "Rates":
            check(grid[row][column].strip() == rate, "the cell shows %r" % grid[row][column])
        else:
            check(money(grid[row][column]) == round(money(loan), -2), "the cell shows %r" % grid[row][column])
        check(shown["Number of payments"] == "360", "%s: %r payments" % (mode, shown["Number of payments"]))
        payment, last = money(shown["Monthly payment"]), money(shown["Last payment"])
        check(last <= payment * 1.05 and last > payment * 0.9, "%s: a last payment of %r after %r"
              % (mode, shown["Last payment"], shown["Monthly payment"]))
        check(money(shown["Total paid"]) - money(shown["Total interest"]) == money(loan),
              "%s: the principal parts do not repay the loan" % mode)
        if mode == "Rates":
            # Every row, once: reading a table over the accessibility bus is slow.
            rows = table_rows(app, window)
            check(len(rows) == 360 and rows[-1][4] == "$0.00", "last row %r" % rows[-1:])
            check(sum(money(r[3]) for r in rows) == money(loan), "the principal parts do not repay the loan")
        found[("Close", "push button")].click()
        app.wait_until(lambda: not any(w.name == SCHEDULE_TITLE for w in app.windows()), what="the schedule to close")


def print_has_every_row(desk, program):
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        window = open_schedule(app, 6, 4)
        app.find("Print", role="push button", within=window).click()
        preview = app.window(PREVIEW_TITLE)
        desk.screenshot("schedule-preview")
        app.find("Print", role="push button", within=preview).click()
        if not ps.real:
            message = message_box(app)
            check("There is no printer to print on." in message, "message: %r" % message)
            app.key("Return")
            return
        check(no_message_box(app), "a message appeared after Print")
        check(ps.ask("idle") == "idle", "the queue did not finish the job")
        pdfs = []
        app.wait_until(lambda: pdfs.extend(f for f in os.listdir(ps.out) if f.endswith(".pdf")) or pdfs,
                       timeout=30, what="the printed PDF")
        pdf = os.path.join(ps.out, pdfs[0])
        # cups-pdf names the file for the job, and the job is named for the loan.
        print("printed as %s" % pdfs[0])
        check("Schedule_100000_at_8.75" in pdfs[0], "the job's name: %r" % pdfs[0])
        text = pdf_text(pdf, "-layout")
        pages = [p for p in text.split("\f") if p.strip()]
        check(len(pages) > 1, "%d page(s)" % len(pages))
        for number, page in enumerate(pages, 1):
            check("Principal" in page and "Page %d" % number in page, "page %d lacks its header" % number)
        printed = [line.split() for page in pages for line in page.splitlines()]
        rows = [words for words in printed if len(words) == 5 and words[0].isdigit() and words[1].startswith("$")]
        expected = [line.split() for line in tool(program).splitlines()[13:] if line.strip()]
        check(rows == expected, "%d rows printed of %d; first difference: %r" % (
            len(rows), len(expected), next(((a, b) for a, b in zip(rows, expected) if a != b), None)))
        app.find("Close", role="push button", within=preview).click()
        app.wait_until(lambda: not any(w.name == PREVIEW_TITLE for w in app.windows()), what="the preview to close")
    finally:
        ps.close()


def copy_puts_tab_separated_text(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)
    app.find("Copy", role="push button", within=window).click()
    pasted = app.wait_until(lambda: desk.run("xclip", "-o", "-selection", "clipboard", check=False).strip(),
                            what="text on the clipboard")
    lines = pasted.splitlines()
    check(lines[0] == "No.\tPayment\tInterest\tPrincipal\tBalance", "heading %r" % lines[0])
    check(len(lines) == 361, "%d lines" % len(lines))
    check(lines[1] == "1\t786.70\t729.17\t57.53\t99942.47", "first row %r" % lines[1])
    expected = tool(program, "--format", "csv").replace("\r\n", "\n").replace(",", "\t")
    check(pasted + "\n" == expected, "the clipboard differs from the tool's schedule")


def ctrl_c_copies_the_selected_rows(desk, program):
    """A click on a row and a shift+click on another select the rows between; Ctrl+C
    puts those rows under the headings on the clipboard, the Copy button all of them."""
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)
    table = app.find("Schedule", role="table", within=window)
    table.cell_at(2, 1).click()
    x, y = table.cell_at(4, 1).centre()
    app.desktop.run("xdotool", "mousemove", "--sync", str(x), str(y), "keydown", "shift", "click", "1",
                    "keyup", "shift")
    app.key("ctrl+c")
    pasted = app.wait_until(lambda: desk.run("xclip", "-o", "-selection", "clipboard", check=False).strip(),
                            what="text on the clipboard")
    lines = pasted.splitlines()
    check(lines[0] == "No.\tPayment\tInterest\tPrincipal\tBalance", "heading %r" % lines[0])
    check([line.split("\t")[0] for line in lines[1:]] == ["3", "4", "5"], "copied %r" % lines)
    app.find("Copy", role="push button", within=window).click()
    app.wait_until(lambda: len(desk.run("xclip", "-o", "-selection", "clipboard", check=False).splitlines()) == 361,
                   what="the whole schedule from the Copy button")


def german_schedule_and_copy(desk, program):
    """Under German numbers and money the window shows the regional currency
    format, as the grid does, and Copy pastes numbers with a decimal comma."""
    app = desk.launch(program, settings=GERMAN_VALUES, env=GERMAN_CATEGORIES)
    app.wait_ready()
    app.wait_until(lambda: app.grid()[1][4] == " 747,37" + NBSP + "€", what="the German grid")
    window = open_schedule(app, 1, 4)
    check(field(app, window, "Loan amount") == "95.000,00" + NBSP + "€",
          "loan amount %r" % field(app, window, "Loan amount"))
    check(field(app, window, "Annual rate") == "8,75%", "rate %r" % field(app, window, "Annual rate"))
    rows = table_rows(app, window)
    check(rows[0] == ["1", "747,37" + NBSP + "€", "692,71" + NBSP + "€", "54,66" + NBSP + "€",
                      "94.945,34" + NBSP + "€"], "first row %r" % rows[0])
    # The tool's columns are apart by ordinary spaces; the amounts hold a
    # no-break space before the euro sign.
    printed = tool(program, "--loan", "95000", "--rate", "8,75", "--term", "30", locale=GERMAN_CATEGORIES)
    expected = [re.split(" +", line.strip()) for line in printed.splitlines()[13:] if line.strip()]
    check(len(rows) == 360, "%d rows" % len(rows))
    check(rows == expected, "first difference: %r" % next(((a, b) for a, b in zip(rows, expected) if a != b),
                                                           None))
    app.find("Copy", role="push button", within=window).click()
    pasted = app.wait_until(lambda: desk.run("xclip", "-o", "-selection", "clipboard", check=False).strip(),
                            what="text on the clipboard")
    lines = pasted.splitlines()
    check(lines[1] == "1\t747,37\t692,71\t54,66\t94945,34", "first row %r" % lines[1])


def save_through_the_real_dialog(desk, program):
    """Save... opens Qt's own file dialog; a path typed into it gets the CSV."""
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)
    app.find("Save", role="push button", within=window).click()
    dialog = app.window("Save Schedule")
    desk.screenshot("schedule-save-dialog")
    target = os.path.join(desk.work, "saved schedule.csv")
    app.key("ctrl+a")
    app.type(target)
    app.key("Return")
    app.wait_until(lambda: os.path.exists(target), what="the saved file")
    app.wait_until(lambda: not any(w.name == dialog.name for w in app.windows()), what="the dialog to close")
    with open(target, newline="") as saved:
        content = saved.read()
    # The tool's output is read with universal newlines; the file keeps CRLF.
    check(content.count("\r\n") == 361, "%d CRLF line ends" % content.count("\r\n"))
    check(content.replace("\r\n", "\n") == tool(program, "--format", "csv"), "the file differs from the tool's CSV")
    check(no_message_box(app), "a message box after saving")


def alert_text(app, timeout=5):
    """The text of a message box (an alert) of the program."""
    def find():
        for w in app.windows():
            if w.role == "alert":
                return "\n".join(c.text() for c in app.find_all(lambda c: c.role == "label" and c.text(), within=w))
    found = desktop._poll(find, timeout)
    check(found is not None, "no message box appeared")
    return found


def save_names_and_refusals(desk, program):
    """The dialog proposes a name that says which loan; a name typed without an
    extension gets .csv; a pipe typed into the dialog is not replaced, even after
    Yes to "replace?", and the message names it."""
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)

    def open_dialog():
        app.find("Save", role="push button", within=window).click()
        return app.window("Save Schedule")

    dialog = open_dialog()
    proposed = "Schedule 100000 at 8.75% for 30 years.csv"
    app.wait_until(lambda: app.find_all(lambda c: c.role == "text" and c.text() == proposed, within=dialog),
                   what="the proposed name %r" % proposed)
    plain = os.path.join(desk.work, "plain")
    app.key("ctrl+a")
    app.type(plain)
    app.key("Return")
    app.wait_until(lambda: os.path.exists(plain + ".csv"), what="the file with .csv added")
    check(not os.path.exists(plain), "a file without the extension")
    check(no_message_box(app), "a message box after saving")

    pipe = os.path.join(desk.work, "pipe.csv")
    os.mkfifo(pipe)
    app.wait_until(lambda: not any(w.name == "Save Schedule" for w in app.windows()), what="the dialog to close")
    open_dialog()
    app.key("ctrl+a")
    app.type(pipe)
    app.key("Return")
    # The save dialog is a dialog of its own name; its question and the message are alerts.
    question = alert_text(app)
    check("already exists" in question, "no question before replacing: %r" % question)
    app.key("alt+y")
    message = app.wait_until(lambda: (lambda t: t if "could not be saved" in t else None)(alert_text(app)),
                             timeout=10, what="the message of the refusal")
    desk.screenshot("schedule-save-pipe-refused")
    want = "The schedule could not be saved to %s: it is not a regular file." % pipe
    check(message == want, "message: %r" % message)
    app.key("Return")
    check(stat.S_ISFIFO(os.lstat(pipe).st_mode), "the pipe was replaced")
    check(sorted(os.listdir(desk.work)).count("pipe.csv") == 1, "something was left beside the pipe")


CASES = {
    "ctrl_c_copies_the_selected_rows": ctrl_c_copies_the_selected_rows,
    "save_names_and_refusals": save_names_and_refusals,
    "save_through_the_real_dialog": save_through_the_real_dialog,
    "german_schedule_and_copy": german_schedule_and_copy,
    "double_click_reads_the_schedule": double_click_reads_the_schedule,
    "term_cell_and_cell_without_answer": term_cell_and_cell_without_answer,
    "rate_and_loan_cells_read_their_loan": rate_and_loan_cells_read_their_loan,
    "print_has_every_row": print_has_every_row,
    "copy_puts_tab_separated_text": copy_puts_tab_separated_text,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
