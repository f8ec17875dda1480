#!/usr/bin/env python3
"""Desktop benchmarks on a desktop of their own (Xvfb with openbox, no
accessibility bridge, so the program runs as a user's would).

    desktop_bench.py memory BUILD [PAIRS]
        the resident memory (RSS and PSS, from /proc/PID/smaps_rollup) of the
        idle main window against an empty Qt window's, then of the same
        program after the schedule window, the print preview and the help
        window have each been opened and closed.
    desktop_bench.py mappings BUILD
        where that memory is, from /proc/PID/smaps: the resident size of each
        kind of mapping (heap, anonymous memory, thread stacks, X shared
        images, fonts, each library) of the empty window, the idle program
        and the program after each window was opened and closed; then each
        window opened and closed 20 times more, with the RSS after each
        round (what a window keeps must not grow with its opens).
    desktop_bench.py interactions BUILD [STARTS]
        each action's time from its XTEST input to the program's first paint
        after it (bench/input_latency), against a frame (16 ms): a key typed
        into a field, Tab, a change of mode, and the first opens of the
        schedule window (a double click on a cell), the print preview (with a
        print queue, the build's tessaly-localcupsd) and help (F1). Every
        start is a new program, so each open is its first. Before each start,
        the floor: an empty Qt window (bench/openfloor) opening a new empty
        window and showing one prepared and hidden before.
"""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Tessaly 1.6.07"
SPLASH_TITLE = "Tessaly"
EMPTY_TITLE = "Empty 612x417"
SCHEDULE_TITLE = "Amortization Schedule - Tessaly"
PREVIEW_TITLE = "Print Preview - Tessaly"
HELP_TITLE = "Tessaly Help"
FLOOR_TITLE = "Floor 612x417"
FLOOR_NEW_TITLE = "Floor new window"
FLOOR_PREPARED_TITLE = "Floor prepared window"
FRAME_MS = 16.0
# The grid's centre cell (column 4, row 6) in the main window's client area:
# columns 76 pixels apart, rows 21, the grid 129 pixels down.
CENTRE_CELL = (4 * 76 + 38, 129 + 6 * 21 + 10)
CLIENT_HEIGHT = 417


def poll(predicate, timeout, interval=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = predicate()
        if result:
            return result
        time.sleep(interval)
    return None


class Desktop:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="tessaly-bench-")
        self.processes = []
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(xvfb)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=self.work)
        for name in ("QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not poll(lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 10):
            raise SystemExit("openbox did not start")

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True).stdout

    def launch(self, program, extra_files=(), env=None):
        folder = tempfile.mkdtemp(prefix="app-", dir=self.work)
        path = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, path)
        for f in extra_files:
            if os.path.exists(f):
                shutil.copy2(f, folder)
        # The modules the program opens on first use travel with it.
        modules = os.path.join(os.path.dirname(os.path.abspath(program)), "modules")
        if os.path.isdir(modules):
            os.symlink(modules, os.path.join(folder, "modules"))
        process = subprocess.Popen([path], env=dict(self.env, **(env or {})), cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def window(self, pid, title, timeout=20):
        def find():
            ids = self.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                           "--name", "^%s$" % title.replace(".", "\\.")).split()
            return ids[0] if ids else None
        found = poll(find, timeout)
        if not found:
            raise SystemExit("no window %r" % title)
        return found

    def gone(self, pid, title, timeout=20):
        if not poll(lambda: not self.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                                         "--name", "^%s$" % title.replace(".", "\\.")).strip(), timeout):
            raise SystemExit("the window %r stayed" % title)

    def geometry(self, xid):
        out = dict(line.split("=", 1) for line in self.run("xdotool", "getwindowgeometry", "--shell",
                                                            xid).split())
        return int(out["X"]), int(out["Y"]), int(out["WIDTH"]), int(out["HEIGHT"])

    def close_window(self, pid, title):
        # As a user closes it: the window manager's Alt+F4 on the active window.
        xid = self.window(pid, title)
        self.run("xdotool", "windowactivate", "--sync", xid)
        self.run("xdotool", "key", "alt+F4")
        self.gone(pid, title)


def memory_of(pid):
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[1].isdigit():
                fields[parts[0].rstrip(":")] = int(parts[1]) / 1024.0
    return fields["Rss"], fields["Pss"]


def mapping_kind(name):
    """The group a mapping of smaps counts in."""
    if name == "[heap]":
        return "heap"
    if name.startswith("/SYSV"):
        return "X shared images (SYSV)"
    if name.startswith("["):
        return name
    if not name:
        return "anonymous"
    base = os.path.basename(name.replace(" (deleted)", ""))
    if re.search(r"\.(ttf|otf|pfb|ttc)$", base):
        return "font " + base
    if ".so" in base:
        return re.sub(r"\.so.*", ".so", base)
    return "file " + base


def mappings_of(pid):
    """Rss in kB per mapping kind, and how many anonymous mappings there are."""
    kinds, name = {}, None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = " ".join(head[5:])
            elif head and head[0] == "Rss:":
                kind = mapping_kind(name)
                kinds[kind] = kinds.get(kind, 0) + int(head[1])
    return kinds


def help_files(build):
    return [os.path.join(build, "bin", f) for f in ("vendax.qhc", "vendax.qch")]


class Tessaly:
    """One start of the program on a desktop, up to its idle main window."""

    def __init__(self, desk, build, env=None):
        self.desk = desk
        self.process = desk.launch(os.path.join(build, "bin", "tessaly"), help_files(build), env)
        self.pid = self.process.pid
        self.main = desk.window(self.pid, MAIN_TITLE)
        # The splash's seven seconds: a double click needs the cell uncovered.
        desk.gone(self.pid, SPLASH_TITLE)
        time.sleep(0.5)

    def centre_cell(self):
        x, y, _, h = self.desk.geometry(self.main)
        return x + CENTRE_CELL[0], y + h - CLIENT_HEIGHT + CENTRE_CELL[1]

    def end(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def memory(build, pairs):
    desk = Desktop()
    try:
        idle, empty, after = [], [], {"schedule": [], "preview": [], "help": []}
        for _ in range(pairs):
            window = desk.launch(os.path.join(build, "bench", "emptywindow"))
            desk.window(window.pid, EMPTY_TITLE)
            time.sleep(1.0)
            empty.append(memory_of(window.pid))
            window.terminate()
            window.wait()

            app = Tessaly(desk, build)
            time.sleep(0.5)
            idle.append(memory_of(app.pid))
            for which in ("schedule", "preview", "help"):
                open_and_close(desk, app, which)
                time.sleep(0.2)
                after[which].append(memory_of(app.pid))
            app.end()

        def med(samples, i):
            return statistics.median(s[i] for s in samples)

        floor_rss, floor_pss = med(empty, 0), med(empty, 1)
        print("%-34s RSS %6.1f MB  PSS %6.1f MB" % ("empty Qt window, idle", floor_rss, floor_pss))
        rows = [("Tessaly, idle main window", idle)] + [
            ("Tessaly, %s opened and closed" % k, v) for k, v in after.items()]
        for name, samples in rows:
            rss, pss = med(samples, 0), med(samples, 1)
            print("%-34s RSS %6.1f MB  PSS %6.1f MB  ratio RSS %.2f PSS %.2f" % (
                name, rss, pss, rss / floor_rss, pss / floor_pss))
        print("goal: the idle main window at most 1.30 of the empty window's RSS and PSS (medians of %d)" % pairs)
    finally:
        desk.close()


def open_and_close(desk, app, which):
    if which == "schedule":
        x, y = app.centre_cell()
        desk.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat", "2", "1")
        title = SCHEDULE_TITLE
    elif which == "preview":
        desk.run("xdotool", "windowactivate", "--sync", app.main)
        desk.run("xdotool", "key", "--delay", "60", "alt+f", "p")
        title = PREVIEW_TITLE
    else:
        desk.run("xdotool", "windowactivate", "--sync", app.main)
        desk.run("xdotool", "key", "F1")
        title = HELP_TITLE
    desk.window(app.pid, title)
    desk.close_window(app.pid, title)
    time.sleep(0.3)


def mappings(build, rounds):
    desk = Desktop()
    try:
        window = desk.launch(os.path.join(build, "bench", "emptywindow"))
        desk.window(window.pid, EMPTY_TITLE)
        time.sleep(1.0)
        columns = [("empty", mappings_of(window.pid))]
        window.terminate()
        window.wait()
        app = Tessaly(desk, build)
        time.sleep(0.5)
        columns.append(("idle", mappings_of(app.pid)))
        for which in ("schedule", "preview", "help"):
            open_and_close(desk, app, which)
            time.sleep(0.2)
            columns.append(("+" + which, mappings_of(app.pid)))
        # Each kind's largest size over the columns: the order of the rows,
        # and under 64 kB, the kinds summed as the rest.
        kinds = {k for _, c in columns for k in c}
        largest = {k: max(c.get(k, 0) for _, c in columns) for k in kinds}
        print("%-40s" % "RSS in kB" + "".join("%10s" % n for n, _ in columns))
        for k in sorted(largest, key=lambda k: -largest[k]):
            if largest[k] >= 64:
                print("%-40s" % k[:40] + "".join("%10d" % c.get(k, 0) for _, c in columns))
        rest = [sum(v for k, v in c.items() if largest[k] < 64) for _, c in columns]
        print("%-40s" % "(the rest)" + "".join("%10d" % v for v in rest))
        print("%-40s" % "total" + "".join("%10d" % sum(c.values()) for _, c in columns))
        print()
        print("each window opened and closed %d times more, RSS in MB after each round:" % rounds)
        after = []
        for _ in range(rounds):
            for which in ("schedule", "preview", "help"):
                open_and_close(desk, app, which)
            after.append(memory_of(app.pid)[0])
            print(" %.1f" % after[-1], end="", flush=True)
        print()
        print("growth from round 2 to round %d: %.1f MB" % (rounds, after[-1] - after[min(1, len(after) - 1)]))
        app.end()
    finally:
        desk.close()


def print_system(build):
    """The build's private print system, for a preview with a queue; its
    socket, or None where it cannot run."""
    helper = os.path.join(build, "tests", "print", "tessaly-localcupsd")
    if not os.path.exists(helper):
        return None, None
    process = subprocess.Popen([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                               start_new_session=True)
    for line in process.stdout:
        word, _, rest = line.strip().partition(" ")
        if word == "socket":
            socket = rest
        elif word in ("ready", "none"):
            return process, (socket if word == "ready" else None)
    return process, None


def interactions(build, starts):
    latency = os.path.join(build, "bench", "input_latency")
    cups, socket = print_system(build)
    desk = Desktop()
    times, mapped = {}, {}

    def measure(name, app, inp, window=None):
        argv = [latency, str(app.pid)] + (["--window", window] if window else []) + [inp]
        out = subprocess.run(argv, env=desk.env, stdout=subprocess.PIPE, text=True).stdout.split()
        times.setdefault(name, []).append(float(out[0] if out else -1))
        if len(out) >= 4:
            mapped.setdefault(name, []).append(float(out[3].rstrip(")")))

    try:
        for _ in range(starts):
            # The floor first: an empty Qt window opening a new empty window
            # and showing a prepared one.
            floor = desk.launch(os.path.join(build, "bench", "openfloor"))
            xid = desk.window(floor.pid, FLOOR_TITLE)
            desk.run("xdotool", "windowactivate", "--sync", xid)
            time.sleep(0.5)
            measure("floor: a new empty window (F1)", floor, "key:F1", FLOOR_NEW_TITLE)
            desk.run("xdotool", "windowactivate", "--sync", xid)
            time.sleep(0.3)
            measure("floor: a prepared empty window shown (F2)", floor, "key:F2", FLOOR_PREPARED_TITLE)
            floor.terminate()
            floor.wait(timeout=10)
            app = Tessaly(desk, build, {"CUPS_SERVER": socket} if socket else None)
            desk.run("xdotool", "windowactivate", "--sync", app.main)
            # The whole loan selected, then replaced by a digit.
            desk.run("xdotool", "key", "ctrl+a")
            time.sleep(0.3)
            measure("a digit typed into the loan field", app, "key:5")
            measure("Tab (leaving the field recalculates)", app, "key:Tab")
            # Back into the mode group, then Down: the next mode, recalculated.
            desk.run("xdotool", "key", "--delay", "60", "shift+Tab", "shift+Tab")
            time.sleep(0.3)
            measure("a change of mode (Down)", app, "key:Down")
            desk.run("xdotool", "key", "Up")
            time.sleep(0.3)
            x, y = app.centre_cell()
            measure("double click to the schedule (first)", app, "dclick:%d,%d" % (x, y), SCHEDULE_TITLE)
            desk.close_window(app.pid, SCHEDULE_TITLE)
            desk.run("xdotool", "windowactivate", "--sync", app.main)
            desk.run("xdotool", "key", "alt+f")
            time.sleep(0.3)
            measure("File, Print to the preview (first)" + (" with a queue" if socket else ""), app, "key:p",
                    PREVIEW_TITLE)
            desk.close_window(app.pid, PREVIEW_TITLE)
            desk.run("xdotool", "windowactivate", "--sync", app.main)
            time.sleep(0.3)
            measure("F1 to help (first)", app, "key:F1", HELP_TITLE)
            desk.close_window(app.pid, HELP_TITLE)
            app.end()
        for name, samples in times.items():
            ok = [s for s in samples if s >= 0]
            med = statistics.median(ok) if ok else float("nan")
            print("%-48s median %6.1f ms  max %6.1f ms  (%d of %d)  %s" % (
                name, med, max(ok) if ok else float("nan"), len(ok), len(samples),
                "within a frame" if ok and med <= FRAME_MS else "OVER the frame of %.0f ms" % FRAME_MS))
        for name, samples in mapped.items():
            print("  %-46s mapped after median %6.1f ms" % (name, statistics.median(samples)))
        if not socket:
            print("(no print queue: tessaly-localcupsd could not run here)")
    finally:
        desk.close()
        if cups:
            cups.stdin.close()
            cups.wait(timeout=30)


def main(argv):
    if len(argv) < 2 or argv[0] not in ("memory", "interactions", "mappings"):
        print(__doc__, file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.stdout.reconfigure(line_buffering=True)
    count = int(argv[2]) if len(argv) > 2 else (20 if argv[0] == "mappings" else 5)
    {"memory": memory, "interactions": interactions, "mappings": mappings}[argv[0]](argv[1], count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
