#!/usr/bin/python3
"""Regional settings on a real desktop: each category of the environment in the
window, and the rate grid's cells that no rate fits. One case per CTest test."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402

NBSP = "\u00a0"
# German numbers and money under an American LANG.
GERMAN_CATEGORIES = {"LANG": "en_US.UTF-8", "LC_NUMERIC": "de_DE.UTF-8", "LC_MONETARY": "de_DE.UTF-8"}
# Last values as a German desk keeps them.
GERMAN_VALUES = b"[LastValues]\r\nLoan=100000\r\nInterest=8,75\r\nTerm=30\r\nPayment=786,7\r\n"


def retype(app, field, text):
    field.click()
    app.key("ctrl+a")
    app.type(text)
    app.key("Tab")


def numbers_and_money_by_category(desk, program):
    app = desk.launch(program, settings=GERMAN_VALUES, env=GERMAN_CATEGORIES)
    app.wait_ready()
    want = {(6, 0): " 100.000" + NBSP + "€", (6, 4): " 786,70" + NBSP + "€", (0, 2): "  8,25%",
            (1, 1): " 697,08" + NBSP + "€"}
    app.wait_until(lambda: all(app.grid()[r][c] == t for (r, c), t in want.items()), what="the German grid")
    check(app.no_message_box(), "a message box at start")
    desk.screenshot("regional-start")

    # A rate typed with a decimal comma, a loan grouped with points.
    retype(app, app.find("Rate", role="text"), "9,25")
    app.wait_until(lambda: app.grid()[0][4] == "  9,25%", what="the centre rate 9,25%")
    retype(app, app.find("Loan", role="text"), "1234567,5")
    app.wait_until(lambda: app.grid()[6][0] == " 1.234.568" + NBSP + "€", what="the loan 1.234.568 €")
    check(app.find("Loan", role="text").text() == "1234567,50", "loan field %r" % app.find("Loan", role="text").text())
    check(app.no_message_box(), "a message box after typing")


def rate_column_without_a_rate(desk, program):
    app = desk.launch(program, settings=GERMAN_VALUES, env=GERMAN_CATEGORIES)
    app.wait_ready()
    app.find("Rates", role="radio button").click()
    # Step 75: the first column pays -25, which no rate turns into a loan.
    retype(app, app.find("PMT", role="text"), "200,00")
    app.wait_until(lambda: app.grid()[1][1] == " n/a", what="the n/a column")
    grid = app.grid()
    desk.screenshot("regional-rates-n-a")
    check(grid[0][1] == "  -25,00" + NBSP + "€", "column header %r" % grid[0][1])
    check([grid[r][1] for r in range(1, 12)] == [" n/a"] * 11, "first column %r" % [g[1] for g in grid])
    check(grid[6][4] == " -2,075%", "centre %r" % grid[6][4])
    check(all(grid[r][c].endswith("%") for r in range(1, 12) for c in range(2, 8)), "other cells %r" % grid)
    check(app.no_message_box(), "a message box for the n/a column")
    check(app.find("Loan", role="text").text() == "100000,00", "the loan field was reset")


CASES = {
    "numbers_and_money_by_category": numbers_and_money_by_category,
    "rate_column_without_a_rate": rate_column_without_a_rate,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
