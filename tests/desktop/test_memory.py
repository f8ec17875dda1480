#!/usr/bin/python3
"""What the real program keeps of its windows once they are closed: each of the
schedule window, the print preview and help, opened and closed, leaves no
picture of itself shared with the display server (its backing store, as large
as the window), and opening and closing them again and again does not make
the process grow."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402
from test_help import HELP_TITLE  # noqa: E402
from test_modules import close_preview, has, mapped, open_help  # noqa: E402
from test_printing import open_preview  # noqa: E402
from test_schedule import SCHEDULE_TITLE, open_schedule  # noqa: E402

ROUNDS = 5
# What a round may add once the first has made every window: allocator and
# accessibility bookkeeping, far below the smallest window's picture (the
# help window's, 1.7 MB).
GROWTH_BOUND_KB = 1024
# Over the main window's own picture when it is alone: the pointer's and
# small images the display server may share.
PICTURE_SLACK_KB = 256


def shared_pictures_kb(pid):
    """The resident kB of the images the process shares with the X server
    (MIT-SHM segments: System V ones or memory files it was handed)."""
    total, counting = 0, False
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and ":" not in head[0]:
                name = " ".join(head[5:])
                counting = name.startswith("/SYSV") or name.startswith("/memfd:")
            elif counting and head[0] == "Rss:":
                total += int(head[1])
    return total


def rss_kb(pid):
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Rss:"):
                return int(line.split()[1])
    raise AssertionError("no Rss in smaps_rollup")


# Escape, as a keyboard user closes the dialog: the close button's place is
# read from a window the window manager may still be placing on a busy
# machine, and the window manager's Alt+F4, sent just after the splash has
# gone, is at times taken by nobody (a second one closes the window).
def close_schedule(app):
    app.activate(SCHEDULE_TITLE)
    app.key("Escape")
    app.wait_closed(SCHEDULE_TITLE, timeout=15)


def close_help(app):
    app.close_request(HELP_TITLE)
    app.wait_closed(HELP_TITLE, timeout=15)


# Each window: how it is opened and closed, as a user does.
WINDOWS = (
    ("schedule window", lambda app: open_schedule(app, 6, 4), close_schedule),
    ("print preview", open_preview, close_preview),
    ("help window", open_help, close_help),
)


def closed_windows_keep_no_picture(desk, program):
    app = desk.launch(program)
    app.wait_ready()
    pid = app.process.pid
    alone = shared_pictures_kb(pid)
    check(alone > 0, "no shared picture for the main window (%d kB): is MIT-SHM in use?" % alone)
    rounds = []
    for round_ in range(ROUNDS):
        for name, open_window, close_window in WINDOWS:
            app.activate(desktop.MAIN_TITLE)
            open_window(app)
            shown = shared_pictures_kb(pid)
            close_window(app)
            # Let go of once the window is hidden, when the program next waits.
            kept = app.wait_until(
                lambda: (lambda now: now if now <= alone + PICTURE_SLACK_KB else None)(shared_pictures_kb(pid)),
                timeout=5, what="the closed %s to let go of its picture (%d kB shared while it was open, "
                "%d kB with the main window alone, %d kB now)" % (name, shown, alone, shared_pictures_kb(pid)))
            if round_ == 0:
                print("%s: %d kB shared while open, %d kB after closing" % (name, shown, kept))
        time.sleep(0.3)
        rounds.append(rss_kb(pid))
    print("RSS after each round of opening and closing all three (kB): %s" % rounds)
    # The sanitizers keep freed blocks out of use for a while to catch a
    # use after free: there the process grows by design.
    if has(mapped(app), "libasan.so"):
        print("sanitizer build: the growth is the sanitizer's quarantine, not checked")
        return
    check(rounds[-1] - rounds[0] <= GROWTH_BOUND_KB,
          "the process grew by %d kB over %d more rounds of opening and closing (bound %d kB): %s"
          % (rounds[-1] - rounds[0], ROUNDS - 1, GROWTH_BOUND_KB, rounds))


CASES = {
    "closed_windows_keep_no_picture": closed_windows_keep_no_picture,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
