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
    "update": ("libQt6Network.so", "libcurl.so", "libsodium.so"),
    "print": ("libQt6PrintSupport.so", "libcups.so"),
}
# Opened when the program is idle after its first paint, so that the first
# preview and the first help are quick: the idle window may have them, but
# only through their modules.
PREPARED = ("print", "help")
UPDATE_TITLE = "Orvanta Software Update Center"
PREVIEW_TITLE = "Print Preview"  # its accessible name


def start(desk, program, **kw):
    """The program with no print system to reach (a socket nobody serves) and
    no host name to look up."""
    env = {"CUPS_SERVER": os.path.join(desk.work, "no-cups.sock"),
           "LD_PRELOAD": os.environ["TESSALY_NORESOLVER"]}
    app = desk.launch(program, env=env, **kw)
    app.wait_ready()
    return app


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
    app = start(desk, program)
    app.find("Loan", role="text")
    now = mapped(app)
    for module, libraries in MODULE_LIBRARIES.items():
        opened = has(now, module + ".so")
        check(module in PREPARED or not opened, "the %s module is mapped in the idle window" % module)
        for library in libraries:
            check(not has(at_start, library), "the program starts with %s (%s module)" % (library, module))
            check(opened or not has(now, library), "the idle window has mapped %s without the %s module"
                  % (library, module))
    app.close_window()
    check(app.wait_exit() == 0, "the program did not end cleanly")


def opens_its_module(module, open_window, close_window):
    def case(desk, program):
        app = start(desk, program)
        open_window(app)
        now = mapped(app)
        check(has(now, module + ".so"), "the window is open without the %s module mapped" % module)
        missing = [library for library in MODULE_LIBRARIES[module] if not has(now, library)]
        check(not missing, "the %s module's %s are not mapped" % (module, missing))
        close_window(app)
        app.close_window()
        check(app.wait_exit() == 0, "the program did not end cleanly")
    return case


def open_help(app):
    press_f1(app)
    app.window(HELP_TITLE)


def close_help(app):
    app.close_window(HELP_TITLE)
    app.wait_closed(HELP_TITLE, what="the help window to close")


def open_update_center(app):
    press_update(app)
    app.window(UPDATE_TITLE, timeout=20)


def close_update_center(app):
    # The maker's site cannot be looked up here: what the Update Center says
    # of that is closed, then the Update Center. Among what it says is that
    # the version page could not be read.
    box = app.message_box(timeout=20, own=(UPDATE_TITLE,))
    check(box.message, "an empty message from the Update Center")
    said = [box.message]
    for _ in range(3):
        if app.no_message_box(own=(UPDATE_TITLE,)):
            break
        box = app.message_box(timeout=5, own=(UPDATE_TITLE,))
        said.append(box.message)
        app.activate(box.name)
        app.key("Return")
        app.wait_until(lambda: app.no_message_box(own=(UPDATE_TITLE,)) or app.message_box(own=(UPDATE_TITLE,)).message != box.message,
                       timeout=10, what="the box %r to close" % box.message)
    check(any(m.startswith("Get Info failed due to:") for m in said),
          "the Update Center did not say that the version page could not be read: %r" % said)
    app.activate(UPDATE_TITLE)
    app.key("Escape")
    app.wait_closed(UPDATE_TITLE, what="the Update Center to close")


def open_preview(app):
    press_preview(app)
    app.window(PREVIEW_TITLE)


def close_preview(app):
    app.find("Close", role="push button", within=app.window(PREVIEW_TITLE)).click()
    # Closing the preview can take seconds under the sanitizers.
    app.wait_closed(PREVIEW_TITLE, what="the preview to close", timeout=15)


def missing_module_said(module, command, attempts=2):
    def case(desk, program):
        # A copy of the program whose module folder lacks the module.
        def without_it(app):
            link = os.path.join(app.folder, "modules")
            source = os.readlink(link)
            os.remove(link)
            os.mkdir(link)
            for name in os.listdir(source):
                if name != module + ".so":
                    os.symlink(os.path.join(source, name), os.path.join(link, name))
        app = start(desk, program, prepare=without_it)
        # Nothing is said before a command needs it, not even by the first
        # opens prepared when idle.
        app.find("Loan", role="text")
        check(app.no_message_box(), "a message box before any command")
        want = "An unidentified error has occurred.\nThe program's %s module cannot be opened (" % module
        for attempt in range(1, attempts + 1):
            # The program goes on: the command again says it again.
            command(app)
            box = app.message_box(timeout=20)
            check(box.message.startswith(want) and module + ".so" in box.message and box.message.endswith(")."),
                  "message %d: %r" % (attempt, box.message))
            if attempt == 1:
                desk.screenshot("missing-%s-module" % module)
            app.key("Return")
            app.wait_until(app.no_message_box, what="the box to close")
            app.wait_ready()
        check([w.name for w in app.windows()] == [desktop.MAIN_TITLE], "windows: %r" % [w.name for w in app.windows()])
        app.close_window()
        check(app.wait_exit() == 0, "the program did not end cleanly")
    return case


def press_f1(app):
    app.key("F1")


def press_update(app):
    app.key("alt+h")
    app.menu(timeout=15)
    app.key("u")


def press_preview(app):
    app.find("Print Preview", role="push button").click()


CASES = {
    "first_window_maps_no_module": first_window_maps_no_module,
    "help_opens_its_module": opens_its_module("help", open_help, close_help),
    "update_center_opens_its_module": opens_its_module("update", open_update_center, close_update_center),
    "preview_opens_its_module": opens_its_module("print", open_preview, close_preview),
    "missing_help_module_said": missing_module_said("help", press_f1),
    "missing_update_module_said": missing_module_said("update", press_update),
    # Once: after an error the print commands wait for the next grid.
    "missing_print_module_said": missing_module_said("print", press_preview, attempts=1),
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
