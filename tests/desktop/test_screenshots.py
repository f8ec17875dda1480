#!/usr/bin/python3
"""The screenshots the AppStream metainfo shows, taken of the real windows on a real
desktop: the main window with the starting grid, and the amortization schedule of a
cell. They land in artefacts/appstream/ under the names the metainfo gives them, to be
published with each release; each is checked to be the window's own area."""

import os
import re
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402
from test_schedule import open_schedule  # noqa: E402

METAINFO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                        "tessaly.metainfo.xml.in")


def metainfo_pictures():
    """The file names of the metainfo's screenshots, in their order."""
    with open(METAINFO, encoding="utf-8") as f:
        return re.findall(r'<image type="source">[^<]*/([^/<]+\.png)</image>', f.read())


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def take(desk, app, window, name):
    check(os.environ.get("TESSALY_SCREENSHOT"), "no screenshot tool (TESSALY_SCREENSHOT)")
    x, y, w, h = window.geometry()
    path = os.path.join(desk.artefacts, "appstream", name)
    if os.path.exists(path):
        os.remove(path)
    # The window painted in full before the picture is taken.
    time.sleep(0.5)
    desk.screenshot(os.path.join("appstream", os.path.splitext(name)[0]), area=(x, y, w, h))
    check(os.path.exists(path), "no screenshot at %s" % path)
    check(png_size(path) == (w, h), "the screenshot is %r, the window %r" % (png_size(path), (w, h)))


def main_window(desk, program):
    pictures = metainfo_pictures()
    check(len(pictures) == 2, "the metainfo names %r" % pictures)
    app = desk.launch(program)
    app.wait_ready()
    take(desk, app, app.window(), pictures[0])


def schedule_window(desk, program):
    pictures = metainfo_pictures()
    check(len(pictures) == 2, "the metainfo names %r" % pictures)
    app = desk.launch(program)
    app.wait_ready()
    # The centre cell: the starting loan's own schedule.
    take(desk, app, open_schedule(app, 6, 4), pictures[1])


CASES = {
    "main_window": main_window,
    "schedule_window": schedule_window,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
