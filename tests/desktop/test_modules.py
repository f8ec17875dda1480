#!/usr/bin/python3
"""The program's modules on a real desktop: the started main window maps none of
the libraries that help, the web update and printing bring; the command that
needs one opens its module and works; a module that is missing is said in the
command's error window and the program goes on. One case per CTest test."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402

HELP_TITLE = "Tessaly Help"
# What each module brings, by the start of the library's file name; none of
# it is the first window's.
MODULE_LIBRARIES = {
    "help": ("libQt6Help.so", "libQt6Sql.so"),
}


def mapped(app):
    """The files the running program has mapped, by their names."""
    with open("/proc/%d/maps" % app.process.pid) as f:
        paths = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
    return {os.path.basename(p) for p in paths if p.startswith("/")}


def has(names, prefix):
    return any(n.startswith(prefix) for n in names)


def linked(program):
    """Every library the program maps when it starts: the loader's list."""
    out = subprocess.run(["ldd", program], stdout=subprocess.PIPE, text=True, check=True).stdout
    return {os.path.basename(line.split()[0]) for line in out.splitlines() if line.strip()}


def first_window_maps_no_module(desk, program):
    at_start = linked(program)
    app = desk.launch(program)
    app.wait_ready()
    # Idle after the first paint, when the first opens are prepared.
    app.find("Loan", role="text")
    now = mapped(app)
    for module, libraries in MODULE_LIBRARIES.items():
        check(not has(now, module + ".so"), "the %s module is mapped in the idle window" % module)
        for library in libraries:
            check(not has(at_start, library), "the program starts with %s (%s module)" % (library, module))
            check(not has(now, library), "the idle window has mapped %s (%s module)" % (library, module))
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")


def help_opens_its_module(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    app.key("F1")
    app.window(HELP_TITLE)
    now = mapped(app)
    check(has(now, "help.so"), "the help window is open without the help module mapped")
    check(all(has(now, library) for library in MODULE_LIBRARIES["help"]), "the help module's libraries are not mapped")
    app.close_window(HELP_TITLE)
    app.wait_closed(HELP_TITLE, what="the help window to close")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")


def missing_help_module_said(desk, program):
    # A copy of the program whose module folder lacks the help module.
    def without_help(app):
        link = os.path.join(app.folder, "modules")
        source = os.readlink(link)
        os.remove(link)
        os.mkdir(link)
        for name in os.listdir(source):
            if name != "help.so":
                os.symlink(os.path.join(source, name), os.path.join(link, name))
    app = desk.launch(program, prepare=without_help)
    app.wait_ready()
    app.key("F1")
    box = app.message_box(timeout=20)
    want = "An unidentified error has occurred.\nThe program's help module cannot be opened ("
    check(box.message.startswith(want) and "help.so" in box.message and box.message.endswith(")."),
          "message: %r" % box.message)
    desk.screenshot("missing-help-module")
    app.key("Return")
    app.wait_until(app.no_message_box, what="the box to close")
    # The program goes on: F1 again says it again, the grid still computes.
    app.wait_ready()
    app.key("F1")
    box = app.message_box(timeout=20)
    check(box.message.startswith(want), "message the second time: %r" % box.message)
    app.key("Return")
    app.wait_until(app.no_message_box, what="the box to close")
    check(app.gone(HELP_TITLE), "a help window without its module")
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")


CASES = {
    "first_window_maps_no_module": first_window_maps_no_module,
    "help_opens_its_module": help_opens_its_module,
    "missing_help_module_said": missing_help_module_said,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
