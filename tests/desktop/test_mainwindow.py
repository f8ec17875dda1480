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


CASES = {
    "german_first_start": german_first_start,
    "german_reads_file_of_another_locale": german_reads_file_of_another_locale,
    "settings_file_kept_byte_for_byte": settings_file_kept_byte_for_byte,
    "unreadable_settings_file_left_alone": unreadable_settings_file_left_alone,
    "close_button_keeps_last_calculation": close_button_keeps_last_calculation,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
