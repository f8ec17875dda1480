#!/usr/bin/python3
"""Start-up on Wayland: what keeping the splash in front of the main window costs.

Starts a headless Weston of its own (pixman renderer) and runs the program RUNS
times with the protocol trace of libwayland (WAYLAND_DEBUG=client), whose
timestamps are the program's own clock. Reports the medians of
  - the main window's first picture: from the program's first request to the
    first buffer attached to the main window's surface;
  - the splash's absence: a compositor takes a window's owner only when it is
    mapped, so the splash is unmapped and mapped again as the main window's
    transient; from the splash's unmapping to its first buffer again.

Usage: startup_wayland.py PROGRAM [RUNS]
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

STAMP = re.compile(r"^\[\s*(\d+\.\d+)\]\s+-> (.*)$")
MAIN_TITLE = "Tessaly 1.6.07"
SPLASH_TITLE = "Tessaly"


def one_run(program, env):
    trace = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True, start_new_session=True)
    surface_of, first, main_picture, splash_gone, splash_back = {}, None, None, None, None
    toplevel_surface = {}
    deadline = time.monotonic() + 20
    for line in trace.stderr:
        m = STAMP.match(line.strip())
        if not m:
            continue
        at, request = float(m.group(1)), m.group(2)
        first = at if first is None else first
        if g := re.match(r"xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", request):
            surface_of["xdg_surface@" + g.group(1)] = g.group(2)
        elif g := re.match(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", request):
            toplevel_surface[g.group(2)] = surface_of.get("xdg_surface@" + g.group(1))
        elif g := re.match(r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)', request):
            surface = toplevel_surface.get(g.group(1))
            surface_of[g.group(2) + ("#2" if splash_gone and g.group(2) == SPLASH_TITLE else "")] = surface
        elif g := re.match(r"xdg_toplevel@(\d+)\.destroy\(\)", request):
            if toplevel_surface.get(g.group(1)) == surface_of.get(SPLASH_TITLE) and splash_gone is None:
                splash_gone = at
        elif g := re.match(r"wl_surface@(\d+)\.attach\(wl_buffer@", request):
            if main_picture is None and g.group(1) == surface_of.get(MAIN_TITLE):
                main_picture = at - first
            if splash_gone is not None and splash_back is None and g.group(1) == surface_of.get(SPLASH_TITLE + "#2"):
                splash_back = at - splash_gone
        if (main_picture is not None and splash_back is not None) or time.monotonic() > deadline:
            break
    os.killpg(trace.pid, signal.SIGTERM)
    trace.wait()
    return main_picture, splash_back


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = tempfile.mkdtemp(prefix="tessaly-wayland-bench-")
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    copy = os.path.join(work, "tessaly")  # its settings file stays out of the build
    shutil.copy2(program, copy)
    config = os.path.join(work, "weston.ini")
    with open(config, "w") as f:
        f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-bench", QT_QPA_PLATFORM="wayland")
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0",
                               "--socket=wayland-bench", "--config=" + config],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        for _ in range(100):
            if os.path.exists(os.path.join(runtime, "wayland-bench")):
                break
            time.sleep(0.1)
        pictures, absences = [], []
        for _ in range(runs):
            picture, absence = one_run(copy, dict(env, WAYLAND_DEBUG="client"))
            if picture is not None:
                pictures.append(picture)
            if absence is not None:
                absences.append(absence)
        print("Wayland: main window's first picture  median %7.1f ms over %d runs"
              % (statistics.median(pictures) if pictures else -1, len(pictures)))
        print("Wayland: splash unmapped while it becomes the main window's transient"
              "  median %5.1f ms over %d runs" % (statistics.median(absences) if absences else -1, len(absences)))
    finally:
        os.killpg(weston.pid, signal.SIGTERM)
        weston.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
