#!/usr/bin/python3
"""The main window on a real desktop: keyboard, pointer, window manager, locale and
the settings file, as a user meets them. One case per CTest test."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import Failure  # noqa: E402


def check(condition, message):
    if not condition:
        raise Failure(message)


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


def close_button_keeps_last_calculation(desk, program):
    # Typed without leaving the field, then the window manager's close button:
    # the value of the last calculation is kept, not the typed text.
    app = desk.launch(program)
    app.wait_ready()
    loan = app.find("Loan", role="text")
    check(loan.focused(), "the loan field has no focus at start")
    app.key("ctrl+a")
    app.type("250000")
    check(loan.text() == "250000.00", "typed text not in the field: %r" % loan.text())
    desk.screenshot("close-button-typed")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")
    values = last_values(app)
    check(values.get("Loan") == "100000", "saved %r, not the last calculation" % values)
    check(values.get("Payment") == "786.700000000186", "payment: %r" % values)


CASES = {
    "close_button_keeps_last_calculation": close_button_keeps_last_calculation,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
