#!/usr/bin/python3
"""The amortization schedule on a real desktop: a double click on a cell of the real
grid opens the schedule window, read back through the accessibility tree and
compared with what tessaly-grid prints for the same loan; printing it through the
preview to the test's own cups-pdf queue gives a PDF of several pages holding every
row; Copy puts tab-separated text on the clipboard; Save proposes a name for the
loan, adds the extension and replaces no pipe. Extra payments typed into the window by
keyboard change the summary, the savings and the rows as the tool computes them, and
the printed first page carries them and the balance chart."""

import os
import re
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import PrintSystem, check  # noqa: E402
import test_printing  # noqa: E402
from pdftext import pdf_text  # noqa: E402
from test_printing import PREVIEW_TITLE, start  # noqa: E402
from test_regional import GERMAN_CATEGORIES, GERMAN_VALUES, NBSP  # noqa: E402

SCHEDULE_TITLE = "Amortization Schedule - Tessaly"
# What Copy and Ctrl+C put above the rows.
HEADINGS = "No.\tDate\tPayment\tExtra\tInterest\tPrincipal\tBalance"
OWN_WINDOWS = test_printing.OWN_WINDOWS + (SCHEDULE_TITLE,)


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


def table_rows(app, window, columns=6):
    """The rows: number, date, payment, (extra,) interest, principal, balance."""
    table = app.find("Schedule", role="table", within=window)
    rows, shown = table.table_size()
    check(shown == columns, "the schedule has %d columns" % shown)
    return [[table.cell(r, c) for c in range(shown)] for r in range(rows)]


def first_payment(app, window):
    """The first payment's date the window shows, YYYY-MM-DD."""
    date = app.find("Payments begin", within=window).text()
    check(re.fullmatch(r"\d{4}-\d{2}-\d{2}", date), "first payment %r" % date)
    return date


def tool_table(printed):
    """The summary (caption: value) and the rows of the tool's text."""
    lines = printed.splitlines()
    rule = next(i for i, line in enumerate(lines) if line.startswith("---"))
    summary = dict((k.strip(), v.strip()) for k, v in (line.split(":", 1) for line in lines[:rule] if ":" in line))
    rows = [line.split() for line in lines[rule + 1:] if line.strip()]
    return summary, rows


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
    # The same schedule as the tool's, row for row and in its summary, dated
    # from the first payment the window proposes.
    start = first_payment(app, window)
    summary, expected = tool_table(tool(program, "--loan", "95000", "--rate", "8.75", "--term", "30",
                                        "--start", start))
    for caption, name in (("Term", "Term"), ("Number of Payments", "Number of payments"),
                          ("Total Paid", "Total paid"), ("Total Interest", "Total interest"),
                          ("Last Payment", "Last payment"), ("Payoff Date", "Payoff date")):
        check(summary[caption] == field(app, window, name), "%s: %r in the window, %r from the tool"
              % (caption, field(app, window, name), summary[caption]))
    rows = table_rows(app, window)
    check(len(rows) == 360, "%d rows" % len(rows))
    check(rows == expected, "first difference: %r" % next(((a, b) for a, b in zip(rows, expected) if a != b),
                                                           None))


def first_open_sits_where_later_opens_do(desk, program):
    """The schedule window made ready once the main window is up shows at its
    first open as large as when it is opened again, centred over the main
    window both times, and with the cell's own schedule, not the one it was
    prepared with."""
    app = desk.launch(program)
    app.wait_ready()
    # Time for the main window to prepare the first opens at idle.
    time.sleep(1.0)
    main = app._x_window(app.xid())
    before = app.grid()
    places = []
    for _ in range(2):
        window = open_schedule(app, 2, 3)
        places.append(app._x_window(app.xid(SCHEDULE_TITLE)))
        check(field(app, window, "Monthly payment") == before[2][3].strip(),
              "payment %r, cell %r" % (field(app, window, "Monthly payment"), before[2][3]))
        check(len(table_rows(app, window)) == 360, "not the whole schedule")
        app.close_window(SCHEDULE_TITLE)
        app.wait_closed(SCHEDULE_TITLE)
    first, again = places
    check((first["w"], first["h"]) == (again["w"], again["h"]), "first open %r, the next %r" % (first, again))
    # Centred on the main window, within a title bar's height (the frame the
    # window manager adds is known to the program only once it has one).
    centre = (main["x"] + main["w"] // 2, main["y"] + main["h"] // 2)
    for place in places:
        off = (place["x"] + place["w"] // 2 - centre[0], place["y"] + place["h"] // 2 - centre[1])
        check(abs(off[0]) <= 4 and abs(off[1]) <= 30, "%r is off the main window's centre by %r" % (place, off))


def term_cell_and_cell_without_answer(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    app.find("Term (months)", role="radio button").click()
    app.wait_until(lambda: app.grid()[0][0].strip() == "Loan / Pmt", what="the term grid")
    grid = app.grid()
    check(grid[1][1].strip() == "0.00", "cell %r" % grid[1][1])
    double_click(app, 1, 1)
    app.wait_until(lambda: "never repaid" in status_text(app), what="the reason in the status line")
    check(app.gone(SCHEDULE_TITLE), "a schedule window opened")
    check(app.no_message_box(own=OWN_WINDOWS), "a message box appeared")
    # 292.44 months: 293 payments, the last one smaller.
    check(grid[1][4].strip() == "292.44", "cell %r" % grid[1][4])
    window = open_schedule(app, 1, 4)
    check(field(app, window, "Term") == "292.44 months", "term %r" % field(app, window, "Term"))
    check(field(app, window, "Number of payments") == "293", "payments %r" % field(app, window, "Number of payments"))
    rows = table_rows(app, window)
    check(rows[-1][0] == "293" and rows[-1][-1] == "$0.00", "last row %r" % rows[-1])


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
            check(len(rows) == 360 and rows[-1][-1] == "$0.00", "last row %r" % rows[-1:])
            check(sum(money(r[-2]) for r in rows) == money(loan), "the principal parts do not repay the loan")
        found[("Close", "push button")].click()
        app.wait_closed(SCHEDULE_TITLE, what="the schedule to close")


def print_schedule(app, ps, window, in_preview=lambda: None):
    """Print... and the preview's Print: the preview and the PDF the case's queue
    made of the job, or None where there is no printer (the message said so)."""
    app.find("Print", role="push button", within=window).click()
    preview = app.window(PREVIEW_TITLE)
    in_preview()
    if not ps.real:
        app.find("Print", role="push button", within=preview).click()
        message = app.message_box(own=OWN_WINDOWS).message
        check("There is no printer to print on." in message, "message: %r" % message)
        app.key("Return")
        return None
    return preview, desktop.print_from(app, ps, OWN_WINDOWS, preview)


def print_has_every_row(desk, program):
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        window = open_schedule(app, 6, 4)
        date = first_payment(app, window)
        printed = print_schedule(app, ps, window, lambda: desk.screenshot("schedule-preview"))
        if not printed:
            return
        preview, pdf = printed
        # cups-pdf names the file for the job, and the job is named for the loan.
        name = os.path.basename(pdf)
        print("printed as %s" % name)
        check("Schedule_100000_at_8.75" in name, "the job's name: %r" % name)
        text = pdf_text(pdf, "-layout")
        pages = [p for p in text.split("\f") if p.strip()]
        check(len(pages) > 1, "%d page(s)" % len(pages))
        for number, page in enumerate(pages, 1):
            check("Principal" in page and "Page %d" % number in page, "page %d lacks its header" % number)
        printed = [line.split() for page in pages for line in page.splitlines()]
        rows = [words for words in printed if len(words) == 6 and words[0].isdigit() and words[2].startswith("$")]
        expected = tool_table(tool(program, "--start", date))[1]
        check(rows == expected, "%d rows printed of %d; first difference: %r" % (
            len(rows), len(expected), next(((a, b) for a, b in zip(rows, expected) if a != b), None)))
        app.find("Close", role="push button", within=preview).click()
        app.wait_closed(PREVIEW_TITLE, what="the preview to close")
    finally:
        ps.close()


def copy_puts_tab_separated_text(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)
    date = first_payment(app, window)
    app.find("Copy", role="push button", within=window).click()
    pasted = app.wait_until(lambda: desk.run("xclip", "-o", "-selection", "clipboard", check=False).strip(),
                            what="text on the clipboard")
    lines = pasted.splitlines()
    check(lines[0] == HEADINGS, "heading %r" % lines[0])
    check(len(lines) == 361, "%d lines" % len(lines))
    check(lines[1] == "1\t%s\t786.70\t0.00\t729.17\t57.53\t99942.47" % date, "first row %r" % lines[1])
    expected = tool(program, "--format", "csv", "--start", date).replace("\r\n", "\n").replace(",", "\t")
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
    check(lines[0] == HEADINGS, "heading %r" % lines[0])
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
    date = first_payment(app, window)
    check(rows[0] == ["1", date, "747,37" + NBSP + "€", "692,71" + NBSP + "€", "54,66" + NBSP + "€",
                      "94.945,34" + NBSP + "€"], "first row %r" % rows[0])
    # The tool's columns are apart by ordinary spaces; the amounts hold a
    # no-break space before the euro sign.
    printed = tool(program, "--loan", "95000", "--rate", "8,75", "--term", "30", "--start", date,
                   locale=GERMAN_CATEGORIES).splitlines()
    rule = next(i for i, line in enumerate(printed) if line.startswith("---"))
    expected = [re.split(" +", line.strip()) for line in printed[rule + 1:] if line.strip()]
    check(len(rows) == 360, "%d rows" % len(rows))
    check(rows == expected, "first difference: %r" % next(((a, b) for a, b in zip(rows, expected) if a != b),
                                                           None))
    app.find("Copy", role="push button", within=window).click()
    pasted = app.wait_until(lambda: desk.run("xclip", "-o", "-selection", "clipboard", check=False).strip(),
                            what="text on the clipboard")
    lines = pasted.splitlines()
    check(lines[1] == "1\t%s\t747,37\t0,00\t692,71\t54,66\t94945,34" % date, "first row %r" % lines[1])


def save_through_the_real_dialog(desk, program):
    """Save... opens Qt's own file dialog; a path typed into it gets the CSV."""
    app = desk.launch(program)
    app.wait_ready()
    window = open_schedule(app, 6, 4)
    date = first_payment(app, window)
    app.find("Save", role="push button", within=window).click()
    dialog = app.window("Save Schedule")
    desk.screenshot("schedule-save-dialog")
    target = os.path.join(desk.work, "saved schedule.csv")
    app.key("ctrl+a")
    app.type(target)
    app.key("Return")
    app.wait_until(lambda: os.path.exists(target), what="the saved file")
    app.wait_closed(dialog.name, what="the dialog to close")
    with open(target, newline="") as saved:
        content = saved.read()
    # The tool's output is read with universal newlines; the file keeps CRLF.
    check(content.count("\r\n") == 361, "%d CRLF line ends" % content.count("\r\n"))
    check(content.replace("\r\n", "\n") == tool(program, "--format", "csv", "--start", date),
          "the file differs from the tool's CSV")
    check(app.no_message_box(own=OWN_WINDOWS), "a message box after saving")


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
    check(app.no_message_box(own=OWN_WINDOWS), "a message box after saving")

    pipe = os.path.join(desk.work, "pipe.csv")
    os.mkfifo(pipe)
    app.wait_closed("Save Schedule", what="the dialog to close")
    open_dialog()
    app.key("ctrl+a")
    app.type(pipe)
    app.key("Return")
    # The save dialog is a dialog of its own name; its question and the message are alerts.
    question = app.message_box(roles=("alert",)).message
    check("already exists" in question, "no question before replacing: %r" % question)
    app.key("alt+y")

    def refusal():
        text = app.message_box(roles=("alert",)).message
        return text if "could not be saved" in text else None

    message = app.wait_until(refusal, timeout=10, what="the message of the refusal")
    desk.screenshot("schedule-save-pipe-refused")
    want = "The schedule could not be saved to %s: it is not a regular file." % pipe
    check(message == want, "message: %r" % message)
    app.key("Return")
    check(stat.S_ISFIFO(os.lstat(pipe).st_mode), "the pipe was replaced")
    check(sorted(os.listdir(desk.work)).count("pipe.csv") == 1, "something was left beside the pipe")


def extras_by_keyboard_and_printed(desk, program):
    """$75 every month typed into Extra every month and $5,000 added as a one-time
    amount with payment 24, all by keyboard: the summary, the savings and the rows the
    accessibility tree reads are the tool's for the same extras; the balance chart
    says when the loan ends with and without them; the printed first page carries
    the extras, the savings and the chart to the test's own queue."""
    ps = PrintSystem()
    try:
        app = start(desk, program, ps)
        window = open_schedule(app, 6, 4)
        date = first_payment(app, window)
        app.key("alt+x")
        app.type("75")
        app.key("alt+u")
        app.type("5000")
        app.key("alt+e", "ctrl+a")
        app.type("24")
        app.key("alt+w")
        found = app.wait_until(lambda: (lambda f: f if f[("Interest saved", "text")].text() != "$0.00" else None)(
            controls(app, window)), what="the savings of the extras")
        desk.screenshot("schedule-extras")
        listed = found[("One-time extra payments", "list")]
        items = [c.name for c in listed.children()]
        check(items == ["$5,000.00 with payment 24"], "one-time amounts listed: %r" % items)
        summary, expected = tool_table(tool(program, "--extra", "75", "--lump", "24=5000", "--start", date))
        for caption, name in (("Number of Payments", "Number of payments"), ("Total Paid", "Total paid"),
                              ("Total Interest", "Total interest"), ("Last Payment", "Last payment"),
                              ("Payoff Date", "Payoff date"), ("Interest Saved", "Interest saved"),
                              ("Payments Saved", "Payments saved"), ("New Payoff", "New payoff")):
            shown = found[(name, "text")].text()
            check(summary[caption] == shown, "%s: %r in the window, %r from the tool" % (caption, shown,
                                                                                         summary[caption]))
        rows = table_rows(app, window, columns=7)
        check(rows == expected, "first difference: %r" % next(((a, b) for a, b in zip(rows, expected) if a != b),
                                                               None))
        check(rows[0][3] == "$75.00" and rows[23][3] == "$5,075.00", "extras %r, %r" % (rows[0][3], rows[23][3]))
        chart = found[("Balance chart", next(role for name, role in found if name == "Balance chart"))]
        description = chart._fresh().description
        check("paid off on %s" % summary["Payoff Date"] in description and "without them on" in description,
              "the chart's description: %r" % description)

        printed = print_schedule(app, ps, window)
        if not printed:
            return
        preview, pdf = printed
        pages = [p for p in pdf_text(pdf, "-layout").split("\f") if p.strip()]
        first = [" ".join(line.split()) for line in pages[0].splitlines()]
        for wanted in ("Extra Every Month: $75.00 from payment 1", "One-time Extra: $5,000.00 with payment 24",
                       "Interest Saved: %s" % summary["Interest Saved"], "New Payoff: %s" % summary["New Payoff"],
                       "With extras Without extras Interest Principal"):
            check(any(wanted in line for line in first), "the first page lacks %r" % wanted)
        check(not any("With extras" in page for page in pages[1:]), "the chart on a later page")
        printed = [line.split() for page in pages for line in page.splitlines()]
        rows_printed = [w for w in printed if len(w) == 7 and w[0].isdigit() and w[2].startswith("$")]
        check(rows_printed == expected, "%d rows printed of %d" % (len(rows_printed), len(expected)))
        app.find("Close", role="push button", within=preview).click()
    finally:
        ps.close()


CASES = {
    "ctrl_c_copies_the_selected_rows": ctrl_c_copies_the_selected_rows,
    "save_names_and_refusals": save_names_and_refusals,
    "save_through_the_real_dialog": save_through_the_real_dialog,
    "german_schedule_and_copy": german_schedule_and_copy,
    "double_click_reads_the_schedule": double_click_reads_the_schedule,
    "first_open_sits_where_later_opens_do": first_open_sits_where_later_opens_do,
    "term_cell_and_cell_without_answer": term_cell_and_cell_without_answer,
    "rate_and_loan_cells_read_their_loan": rate_and_loan_cells_read_their_loan,
    "print_has_every_row": print_has_every_row,
    "copy_puts_tab_separated_text": copy_puts_tab_separated_text,
    "extras_by_keyboard_and_printed": extras_by_keyboard_and_printed,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
