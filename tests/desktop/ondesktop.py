"""Runs one program on a desktop of its own (the harness's Xvfb on a display it
picks itself, openbox and a session bus, see desktop.py), for the tests that are
not Python: real-window test programs and shell scripts. The program finds the
desktop through DISPLAY and the bus variables, with QT_QPA_PLATFORM=xcb; its exit
status is this script's, so a test program's skip code passes through.

Usage: /usr/bin/python3 ondesktop.py [--timeout SECONDS] [--name NAME] ARTEFACTS
                                     PROGRAM [ARGUMENT ...]

When the program outlives the timeout it is ended and the screen is saved as
ARTEFACTS/NAME-timeout.png (NAME defaults to the program's file name).
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Runs a program on a desktop of its own.")
    parser.add_argument("--timeout", type=float, default=170)
    parser.add_argument("--name")
    parser.add_argument("artefacts")
    parser.add_argument("program")
    parser.add_argument("arguments", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    name = options.name or os.path.basename(options.program)

    with desktop.Desktop(options.artefacts) as desk:
        env = dict(desk.env, QT_QPA_PLATFORM="xcb")
        # Its own process group, so that whatever it starts ends with it.
        process = subprocess.Popen([options.program] + options.arguments, env=env, start_new_session=True)
        try:
            return process.wait(timeout=options.timeout)
        except subprocess.TimeoutExpired:
            print("%s did not end within %g s" % (name, options.timeout), file=sys.stderr)
            desk.screenshot(name + "-timeout")
            return 1
        finally:
            desktop._end(process)


if __name__ == "__main__":
    sys.exit(main())
