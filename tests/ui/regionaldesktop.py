#!/usr/bin/python3
"""The real window in German numbers and money under an American LANG.

Starts its own X server (Xvfb -displayfd), openbox, a session bus with the
accessibility bus, and the program from a folder of its own with
LANG=en_US.UTF-8 LC_NUMERIC=de_DE.UTF-8 LC_MONETARY=de_DE.UTF-8; reads the grid
through AT-SPI and types through XTEST (xdotool). Checks the German forms in the
grid, a rate typed with a decimal comma, and the Rates grid with a column that
no rate fits: n/a there, the rest computed, no message box.

Usage: regionaldesktop.py PROGRAM SCREENSHOT ARTEFACTS
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

program, screenshot, artefacts = sys.argv[1:4]
processes = []
work = tempfile.mkdtemp(prefix="tessaly-regional-")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start(argv, env, **kw):
    p = subprocess.Popen(argv, env=env, **kw)
    processes.append(p)
    return p


def poll(predicate, timeout, what):
    end = time.monotonic() + timeout
    while True:
        try:
            result = predicate()
        except Exception:  # the tree changes while it is read
            result = None
        if result:
            return result
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.1)


def main():
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE", "WAYLAND_DISPLAY",
                                                     "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")}
    env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

    read_fd, write_fd = os.pipe()
    start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
          env, pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    env["DISPLAY"] = ":" + number
    start(["openbox", "--sm-disable"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
    # The accessibility bus before the program, which joins it as it starts.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.a11y.Bus.GetAddress"], env=env, check=True, stdout=subprocess.DEVNULL, timeout=20)
    os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
    import pyatspi

    folder = os.path.join(work, "app")
    os.makedirs(folder)
    shutil.copy(program, os.path.join(folder, "tessaly"))
    # Last values as a German desk keeps them.
    with open(os.path.join(folder, "Vendax.Ini"), "wb") as ini:
        ini.write(b"[LastValues]\r\nLoan=100000\r\nInterest=8,75\r\nTerm=30\r\nPayment=786,7\r\n")
    app_env = dict(env, LANG="en_US.UTF-8", LC_NUMERIC="de_DE.UTF-8", LC_MONETARY="de_DE.UTF-8",
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(work, "app.log"), "wb")
    start([os.path.join(folder, "tessaly")], app_env, cwd=work, stdout=log, stderr=subprocess.STDOUT)

    def find(root, name, role):
        return pyatspi.findDescendant(root, lambda a: a.name == name and a.getRoleName() == role)

    def application():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Tessaly":
                return a
        return None

    app = poll(application, 30, "the program on the accessibility bus")
    grid = poll(lambda: find(app, "Loan grid", "table"), 30, "the loan grid")

    def cells():
        t = grid.queryTable()
        return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]

    def xdo(*argv):
        subprocess.run(["xdotool", *argv], env=env, check=True)

    def click(accessible):
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdo("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1")

    def shot(name):
        subprocess.run([screenshot, os.path.join(artefacts, name + ".png")], env=env, check=False)

    def message_boxes():
        return [w for w in app if w is not None and w.getRoleName() in ("dialog", "alert")
                and w.getState().contains(pyatspi.STATE_SHOWING)]

    # The splash goes after 7 seconds; the main window then has the focus.
    poll(lambda: xdo_search("^Tessaly 1\\.6\\.07$") and not xdo_search("^Tessaly$", only_visible=True),
         30, "the main window without the splash")
    want = {(6, 0): " 100.000\u00a0€", (6, 4): " 786,70\u00a0€", (0, 2): "  8,25%", (1, 1): " 697,08\u00a0€"}
    poll(lambda: all(cells()[r][c] == text for (r, c), text in want.items()), 10, "the German grid")
    shot("regional-start")

    # A rate typed with a decimal comma.
    click(find(app, "Rate", "text"))
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "30", "9,25")
    xdo("key", "Tab")
    poll(lambda: cells()[0][4] == "  9,25%", 10, "the centre rate 9,25%")

    # Rates with a payment of 200: the first column (-25) has no rate.
    click(find(app, "Rates", "radio button"))
    payment = poll(lambda: find(app, "PMT", "text"), 10, "the payment field")
    click(payment)
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "30", "200,00")
    xdo("key", "Tab")
    poll(lambda: cells()[1][1] == " n/a", 10, "the n/a column")
    grid_now = cells()
    shot("regional-rates-n-a")
    if grid_now[0][1] != "  -25,00\u00a0€":
        fail("column header %r" % grid_now[0][1])
    for r in range(1, 12):
        if grid_now[r][1] != " n/a":
            fail("row %d of the first column reads %r" % (r, grid_now[r][1]))
    if grid_now[6][4] != " -2,075%":
        fail("centre reads %r" % grid_now[6][4])
    time.sleep(0.5)
    if message_boxes():
        fail("a message box is showing: %r" % [b.name for b in message_boxes()])
    if find(app, "Loan", "text").queryText().getText(0, -1) != "100000,00":
        fail("the loan field was reset")
    print("regional desktop test passed")


def xdo_search(pattern, only_visible=False):
    argv = ["xdotool", "search"] + (["--onlyvisible"] if only_visible else []) + ["--name", pattern]
    return subprocess.run(argv, capture_output=True, env=dict(os.environ)).returncode == 0


try:
    os.makedirs(artefacts, exist_ok=True)
    main()
finally:
    for p in reversed(processes):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(3)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(work, ignore_errors=True)
