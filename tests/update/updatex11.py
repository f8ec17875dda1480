"""Runs the update windows' real-desktop test program (tst_update_x11) on a desktop
of its own: the Xvfb, openbox and session bus of the desktop harness.

Usage: /usr/bin/python3 updatex11.py TEST_PROGRAM ARTEFACTS [test function ...]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import desktop  # noqa: E402


def main():
    program, artefacts = sys.argv[1], sys.argv[2]
    with desktop.Desktop(artefacts) as desk:
        env = dict(desk.env, QT_QPA_PLATFORM="xcb")
        try:
            result = subprocess.run([program] + sys.argv[3:], env=env, timeout=170)
        except subprocess.TimeoutExpired:
            desk.screenshot("update-windows-x11-timeout")
            return 1
        return result.returncode


if __name__ == "__main__":
    sys.exit(main())
