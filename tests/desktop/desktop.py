"""A real desktop for the tests: the program in an X server with a window manager,
driven by XTEST input and read through its accessibility tree.

Run the tests that use it with a python3 that has pyatspi (CTest uses the first
one found, see tests/python.cmake). Everything runs in private instances: an X server on a display it picks
itself (Xvfb -displayfd), openbox, a D-Bus session bus with the accessibility bus,
and the program copied into a temporary folder of its own. Every process is ended
when the desktop closes, also when a test fails.

    import desktop

    with desktop.Desktop(artefacts="build/artefacts") as desk:
        app = desk.launch("build/bin/tessaly",
                          settings=b"[LastValues]\\r\\nLoan=5000\\r\\n",  # Vendax.Ini beside the program
                          extra_files=["build/bin/vendax.qhc", "build/bin/vendax.qch"],
                          env={"LANG": "de_DE.UTF-8"})
        app.wait_ready()                    # main window up and focused
        loan = app.find("Loan", role="text")
        loan.text()                         # "100000.00"
        app.key("ctrl+a"); app.type("200000"); app.key("Tab")
        app.wait_until(lambda: app.grid()[6][4] == "...", what="the grid recalculated")
        app.find("Loans", role="radio button").click()
        app.close_window()                  # the window manager's close button
        assert app.wait_exit() == 0
        app.settings_bytes()                # the settings file after the run

Desktop(artefacts, size=(1280, 1024))
    display                 the DISPLAY value (":N"); env the environment of the desktop
    launch(program, settings=None, extra_files=None, env=None, args=(), name="tessaly",
           prepare=None)    starts the program from a folder of its own; settings is the
                            content of Vendax.Ini (bytes) or None for no file; extra_files
                            default to the help files beside program; prepare(app) runs
                            just before the start; returns an App
    screenshot(name, area=None, wait_splash=True)  saves artefacts/<name>.png of the whole
                            screen, or of the area (x, y, width, height); name may hold a
                            folder; once the splashes of ready programs have gone, unless
                            wait_splash is false
    run(*argv)              runs a command on the desktop (xdotool, xprop, ...); an xdotool
                            pointer command first waits for the splashes of ready programs that
                            cover its point to go
    move_pointer(x, y)      moves the pointer there (at once when it is there already)
    display_gone()          ends the X server under the programs
    set_clipboard(text)     puts text on the clipboard (xclip), for a paste
    pump()                  delivers the accessibility events that have arrived

App
    folder                  the program's own folder (the settings file lives there)
    wait_ready(timeout, focus=True, splash=False)
                            waits for the main window and its focus; with splash=True (and
                            always on Wayland) for the splash to go too, else the pointer,
                            stacking() and screenshots wait for that when first used, and
                            the pointer where the splash covers its point
    wait_splash_gone()      waits for the splash to go (once the program was ready)
    window(title=None)      the top-level Control of the program titled title (the main
                            window by default); windows() all showing top-levels
    find(name, role=None, within=None, showing=True, timeout=5)
                            waits for a Control by accessible name (and role name, as
                            AT-SPI spells it: "text", "push button", "radio button",
                            "table", "menu item", "dialog", "alert", ...)
    find_all(predicate, within=None)
    focused()               the Control with the keyboard focus, or None
    key(*keys)              xdotool key names: "Tab", "alt+f", "Escape", "F1"
    type(text)              types text through XTEST
    click(x, y, button=1)   a pointer click at screen coordinates
    grid(name="Loan grid")  the grid's cell texts, grid()[row][column]
    message_box(timeout)    waits for a message box: a Control with .message, its text
    no_message_box(own=())  True when none is showing but the windows titled in own
    gone(title), wait_closed(title, what)  whether / waits until no window is so titled
    menu(timeout)           waits for a popup menu on screen; its children() are the items
    menu_command(menu_key, item_key, timeout=5)  opens a menu by its key, then chooses
                            the item by its key once the menu is on screen
    wait_until(predicate, timeout=5, what="")  polls; returns the first true result of
                            predicate, or raises Failure naming what
    close_window(title=None, x_title=None)  clicks the window manager's close button of the window
    close_request(title=None) asks through the window manager (its Alt+F4 binding)
    activate(title=None)    brings the window to the front, as a click on its title bar
                            (until=f: asks again until f() holds)
    move_window(title, x, y)  moves the window, as a user drags it
    xid(title=None, timeout=10)  the X window id of a showing window of the program
                            (waits for the X server to have it viewable)
    stacking()              the program's windows on screen, bottom to top, as (x, y, w, h)
    wait_exit(timeout)      waits for the program to end, returns its exit status
    settings_path, settings_bytes()
    log()                   what the program wrote on stdout/stderr

Control (one accessible object)
    name, role, text(), geometry() -> (x, y, w, h) on the screen, centre()
    focused(), checked(), pressed(), showing(), enabled(), states()
    children(), parent(); for tables table_size() -> (rows, columns), cell(row, column)
    (its text) and cell_at(row, column) (its Control)
    click(button=1), right_click(), focus() (a click on it)

WaylandDesktop(artefacts, size=(1280, 1024), seat=False)
                            the same on a Weston of its own, the program on Qt's wayland
                            platform (see the class); scene() the compositor's windows,
                            top first; screenshot(name) also returns a Picture (pixel(x, y));
                            compositor_gone() ends Weston under the program
Control.do_action(*names)   runs an accessible action ("Press"): the way to work a
                            control where there is no input device
Desktop.display_gone()      ends the X server under the program

XWaylandDesktop(artefacts, size=(1280, 1024))
                            the program as an X11 client of Xwayland in a Weston session,
                            with the same App and Control API: input goes through the
                            compositor's seat (Desktop.run_input), geometry() is where the
                            control is on the output (App.on_screen); see the class

PrintSystem()               the test's own print queue (tessaly-localcupsd): socket, out
                            (where its PDFs land), real, ask(command), printed_pdf(app)
                            (the PDF of the job just sent), close()
print_from(app, ps, own, preview)  Print in the preview; no message box but own; the PDF

Failure is the exception the harness raises for a check that does not hold;
check(condition, message) raises it unless condition holds.
run_cases(cases) is a small main() for a table of cases, {name: function(desk, program)}:
"--list" prints the names separated by ";" (for CMake), "--case NAME PROGRAM ARTEFACTS"
runs one on a desktop of its own, with a screenshot "<name>-end" when it ends.
TESSALY_DESKTOP=xwayland runs the table's cases on an XWaylandDesktop instead, all
but those run_cases(not_under_xwayland={name: reason}) leaves out.

Screenshots need the TESSALY_SCREENSHOT tool (CTest sets it); without it they are
skipped. In tests/desktop/CMakeLists.txt, tessaly_desktop_cases(test_<table>.py)
registers every case of a table as the CTest test desktop_<table>_<case>; with
XWAYLAND also as desktop_xwayland_<case>, run with TESSALY_DESKTOP=xwayland.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Tessaly 1.6.07"
SPLASH_TITLE = "Tessaly"
# xdotool's words that move or press the pointer.
POINTER_VERBS = {"mousemove", "mousemove_relative", "click", "mousedown", "mouseup"}
SETTINGS_NAME = "Vendax.Ini"


class Failure(AssertionError):
    pass


def check(condition, message):
    """Raises Failure(message) unless condition holds."""
    if not condition:
        raise Failure(message)


def _start(argv, env, **kw):
    # Each helper process leads a process group of its own, so that it and
    # whatever it starts (the bus starts the accessibility services) end together.
    return subprocess.Popen(argv, env=env, start_new_session=True, **kw)


def _end(process, wait=3.0):
    if process is None or process.poll() is not None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def _log_text(log):
    """What a process has written so far into log, an open file of ours."""
    log.flush()
    with open(log.name, "rb") as f:
        return f.read().decode(errors="replace")


def _poll(predicate, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = predicate()
        except Exception:  # the tree changes under us while windows come and go
            result = None
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class Desktop:
    platform = "xcb"  # the Qt platform the program runs on
    # The main window has the keyboard while the splash is in front of it
    # (the window manager does not give a splash the focus).
    keys_under_splash = True

    def __init__(self, artefacts, size=(1280, 1024)):
        self.artefacts = artefacts
        self.size = size
        self.work = None
        self.env = None
        self.display = None
        self._xvfb = self._wm = self._bus = None
        self._apps = []
        self._helpers = []
        self._screenshot_tool = os.environ.get("TESSALY_SCREENSHOT")

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        self.work = tempfile.mkdtemp(prefix="tessaly-desktop-")
        os.makedirs(self.artefacts, exist_ok=True)
        # A desktop of its own: no outer display, bus or session, and one
        # locale (LANG; launch(env=...) gives another) with nothing overriding it.
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                            "SESSION_MANAGER", "XDG_SESSION_TYPE", "LANGUAGE")
               and not k.startswith("LC_")}
        env["LANG"] = "C.UTF-8"
        env["XDG_RUNTIME_DIR"] = os.path.join(self.work, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        env["HOME"] = os.path.join(self.work, "home")
        os.makedirs(env["HOME"])
        self._start_display(env)
        self._start_bus(env)

    def _start_xvfb(self, env, size=None):
        read_fd, write_fd = os.pipe()
        self._xvfb = _start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "%dx%dx24" % (size or self.size), "-nolisten", "tcp"],
                            env, pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        env["DISPLAY"] = self.display

    def _start_display(self, env):
        self._start_xvfb(env)
        ready = os.path.join(self.work, "wm-ready")
        self._wm = _start(["openbox", "--sm-disable", "--startup", "touch " + ready], env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not _poll(lambda: os.path.exists(ready), 10):
            raise Failure("openbox did not start")

    def _start_bus(self, env):
        self._bus = _start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = self._bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus first: the program joins it when it starts.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=20)
        self.env = env
        # pyatspi finds the buses through the environment when it is first imported.
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")
                           if k in env})
        if "DISPLAY" not in env:  # else the tree would be looked for on that display's bus
            os.environ.pop("DISPLAY", None)
        global pyatspi, GLib
        import pyatspi  # noqa: F401  (module-level for the Control class)
        from gi.repository import GLib  # noqa: F401
        # Popup menus are no children of the application in the tree; they
        # are known by the event they send when they show.
        self._popups = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")

    def _on_showing(self, event):
        try:
            if event.detail1 and event.source.getRoleName() == "popup menu":
                self._popups.append(event.source)
        except Exception:
            pass

    def program_env(self):
        """The environment a program of the desktop starts with."""
        return dict(self.env)

    def pump(self):
        """Hands the accessibility events that have arrived to their listeners."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def close(self):
        for app in self._apps:
            app._end()
        for process in self._helpers + [self._bus, self._wm, self._xvfb]:
            _end(process)
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)
            self.work = None

    def display_gone(self):
        """Ends the X server, as a crashed or logged-out session would."""
        _end(self._xvfb)

    def run(self, *argv, check=True, env=None):
        if argv and argv[0] == "xdotool" and POINTER_VERBS.intersection(argv[1:]):
            self._pointer_clear_of_splashes(argv)
        result = subprocess.run(list(argv), env=env or self.env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv), result.stderr.strip()))
        return result.stdout

    def run_input(self, *argv):
        """Runs an input command (xdotool key, type, mousemove, click) on the
        display whose input devices reach the program."""
        return self.run(*argv)

    def set_clipboard(self, text):
        """Offers text on the clipboard, as another program would, until the desktop closes."""
        clip = _start(["xclip", "-quiet", "-selection", "clipboard", "-i"], self.env,
                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        clip.stdin.write(text.encode())
        clip.stdin.close()
        self._helpers.append(clip)
        time.sleep(0.3)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) and waits until it is there."""
        # A move to where the pointer already is brings no motion, which
        # mousemove --sync would wait for until it gives up (15 s).
        here = self.run_input("xdotool", "getmouselocation", "--shell").split()
        if ("X=%d" % x, "Y=%d" % y) != tuple(here[:2]):
            self.run_input("xdotool", "mousemove", "--sync", str(x), str(y))
            time.sleep(0.1)

    def wait_splashes_gone(self):
        # What a picture shows is the screen without the splashes of the
        # programs that are ready.
        for app in self._apps:
            if app.running():
                app.wait_splash_gone()

    def _pointer_clear_of_splashes(self, argv):
        # The pointer works where it goes (or is, for a press without a
        # move) only once no splash covers that point; a relative move
        # waits for every splash to go.
        if "mousemove_relative" in argv:
            self.wait_splashes_gone()
            return
        if "mousemove" in argv:
            words = [w for w in argv[argv.index("mousemove") + 1:] if not w.startswith("--")]
            x, y = int(words[0]), int(words[1])
        else:
            here = self.run("xdotool", "getmouselocation", "--shell").split()
            x, y = int(here[0].split("=")[1]), int(here[1].split("=")[1])
        for app in self._apps:
            if app.running():
                app.wait_splash_clear_of(x, y)

    def screenshot(self, name, area=None, wait_splash=True):
        if not self._screenshot_tool:
            return
        # A picture shows the screen as it stays, without the splash (but
        # for the picture of how a case ended, which shows what is there).
        if wait_splash:
            self.wait_splashes_gone()
        path = os.path.join(self.artefacts, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([self._screenshot_tool, path, *(str(v) for v in (area or ()))],
                       env=dict(self.env, QT_QPA_PLATFORM="xcb"), capture_output=True, timeout=30)

    def app_type(self):
        """The class of the programs launch() starts."""
        return App

    def launch(self, program, settings=None, extra_files=None, env=None, args=(), name="tessaly",
               prepare=None):
        if extra_files is None:  # the help travels with the program
            here = os.path.dirname(program)
            extra_files = [os.path.join(here, f) for f in ("vendax.qhc", "vendax.qch")]
        app = self.app_type()(self, program, settings, extra_files, env or {}, args, name, prepare)
        self._apps.append(app)
        return app


class WaylandDesktop(Desktop):
    """A Wayland session: a Weston of its own with the pixman renderer, never
    idle, started with --debug so that its screenshooter and its scene graph
    answer (weston-screenshooter, weston-debug scene-graph). The program runs
    with QT_QPA_PLATFORM=wayland and has no DISPLAY.

    seat=False: the headless backend, which has no input devices: controls
    are worked through the accessibility tree's actions (Control.do_action).
    seat=True: Weston's X11 backend on an Xvfb of its own, one output as large
    as the X screen at its top-left corner, so that XTEST input (key, type,
    click) reaches Weston's seat and through it the program, at the same
    coordinates as the output's (the X screen is 16 pixels wider, where the
    pointer starts).

    scene()                 the program's windows, top first, as View(title, x, y, w, h)
                            in output coordinates (the compositor's placement)
    screenshot(name)        artefacts/<name>.png of the output, also returned as a Picture
    """

    platform = "wayland"
    # Still waited for at once: that keys reach the main window under the
    # splash is checked on X11 only.
    keys_under_splash = False
    POINTER_STRIP = 16
    weston_options = ()  # more of Weston's command-line options, for a subclass

    def __init__(self, artefacts, size=(1280, 1024), seat=False):
        super().__init__(artefacts, size)
        self.seat = seat
        self._weston = None
        self.socket = None

    def program_env(self):
        env = dict(self.env)
        env.pop("DISPLAY", None)
        # In the sanitizer build: no leak check at exit. Qt's Wayland platform
        # leaves its keyboard compose state and protocol objects behind, and
        # its plugin is unloaded before the check, so what it leaves cannot be
        # told from a leak of ours by the library it comes from. Memory errors
        # are still reported; the X11 tables check leaks.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        return env

    def _start_display(self, env):
        if self.seat:
            # A strip of X screen beside the output, where the pointer waits:
            # Weston takes pointer motion only after the pointer has entered
            # its window, and an X pointer that starts inside never enters.
            self._start_xvfb(env, (self.size[0] + self.POINTER_STRIP, self.size[1]))
        else:
            env.pop("DISPLAY", None)
        config = os.path.join(self.work, "weston.ini")
        with open(config, "w") as f:
            # No panel: the work area is the whole output, as on the desktops
            # that place their panels in layer-shell surfaces of their own.
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        self.socket = "wayland-tessaly"
        backend = "x11-backend.so" if self.seat else "headless-backend.so"
        self._log = open(os.path.join(self.work, "weston.log"), "wb")
        self._weston = _start(["weston", "--backend=" + backend, "--use-pixman", "--idle-time=0",
                               "--socket=" + self.socket, "--config=" + config, "--debug",
                               "--width=%d" % self.size[0], "--height=%d" % self.size[1],
                               *self.weston_options],
                              env, stdout=self._log, stderr=subprocess.STDOUT)
        env["WAYLAND_DISPLAY"] = self.socket
        if not _poll(lambda: "Output" in self._scene_text(env), 15):
            raise Failure("weston did not start\n" + _log_text(self._log))
        self._helpers.append(self._weston)
        if self.seat:
            subprocess.run(["xdotool", "mousemove", "--sync", str(self.size[0] + self.POINTER_STRIP // 2), "0"],
                           env=env, capture_output=True, timeout=30)
            # The keyboard goes to Weston's window wherever the pointer is
            # (without a window manager it would follow the pointer).
            def weston_window():
                tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True,
                                      timeout=30).stdout
                return [line.split()[0] for line in tree.splitlines() if '"Weston Compositor' in line]
            found = _poll(weston_window, 10)
            if not found:
                raise Failure("no window of weston on the X screen")
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=env, capture_output=True, timeout=30)

    def compositor_gone(self):
        """Ends the compositor, as a crashed or logged-out session would."""
        _end(self._weston)

    def close(self):
        super().close()
        if getattr(self, "_log", None):
            self._log.close()

    def _scene_text(self, env=None):
        result = subprocess.run(["weston-debug", "scene-graph"], env=env or self.env, capture_output=True,
                                text=True, timeout=10)
        return result.stdout

    def scene(self, pid=None):
        """Toplevel windows on the output, top first, as View tuples; only
        those of process pid when it is given. As with the stacking on X11,
        the splashes of ready programs are gone first."""
        self.wait_splashes_gone()
        views = []
        current = None
        for line in self._scene_text().splitlines():
            line = line.strip()
            if line.startswith("View "):
                current = None
                head = line.split("(", 1)[1]
                if "role xdg_toplevel" in head and " PID " in head:
                    view_pid = int(head.split(" PID ", 1)[1].split(",", 1)[0])
                    title = head.split("top-level window '", 1)[1].rsplit("' of ", 1)[0] \
                        if "top-level window '" in head else ""
                    if pid is None or view_pid == pid:
                        current = {"title": title}
            elif line.startswith("position:") and current is not None:
                a, b = line.split(":", 1)[1].split("->")
                x1, y1 = [int(v) for v in a.strip(" ()").split(",")]
                x2, y2 = [int(v) for v in b.strip(" ()").split(",")]
                views.append(View(current["title"], x1, y1, x2 - x1, y2 - y1))
                current = None
        return views

    def screenshot(self, name, wait_splash=True):
        if wait_splash:
            self.wait_splashes_gone()
        folder = tempfile.mkdtemp(prefix="shot-", dir=self.work)
        result = subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, capture_output=True,
                                timeout=30)
        shots = [f for f in os.listdir(folder) if f.endswith(".png")]
        if result.returncode != 0 or not shots:
            raise Failure("weston-screenshooter took no picture: %s" % result.stderr.decode(errors="replace"))
        target = os.path.join(self.artefacts, name + ".png")
        shutil.move(os.path.join(folder, shots[0]), target)
        return Picture(target)


class View(tuple):
    """One window as the compositor shows it: title and its rectangle."""
    __slots__ = ()

    def __new__(cls, title, x, y, w, h):
        return tuple.__new__(cls, (title, x, y, w, h))

    title = property(lambda self: self[0])
    rect = property(lambda self: tuple(self[1:]))

    def inside(self, size):
        x, y, w, h = self.rect
        return x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1]

    def covers(self, other):
        """True when this view overlaps other's rectangle."""
        x, y, w, h = self.rect
        ox, oy, ow, oh = other.rect
        return x < ox + ow and ox < x + w and y < oy + oh and oy < y + h


class Picture:
    """The pixels of a PNG screenshot, read with Pillow."""

    def __init__(self, path):
        from PIL import Image
        with Image.open(path) as image:
            self._image = image.convert("RGB")
        self.width, self.height = self._image.size

    def pixel(self, x, y):
        """(r, g, b) at x, y."""
        return self._image.getpixel((x, y))

    def crop(self, area, path):
        """Saves the area (x, y, width, height) as the PNG file path."""
        x, y, w, h = area
        self._image.crop((x, y, x + w, y + h)).save(path)


# The roles of what lies inside a table on the accessibility bus.
TABLE_PART_ROLES = ("table cell", "table column header", "table row header", "column header", "row header")


class Control:
    def __init__(self, accessible, app):
        self.acc = accessible
        self.app = app

    def __repr__(self):
        return "<%s %r>" % (self.role, self.name)

    def __eq__(self, other):
        return isinstance(other, Control) and self.acc == other.acc

    @property
    def name(self):
        return self.acc.name or ""

    @property
    def role(self):
        return self.acc.getRoleName()

    def _fresh(self):
        # Nothing here runs the event loop that would keep a cache current.
        try:
            self.acc.clear_cache()
        except Exception:
            pass
        return self.acc

    def text(self):
        acc = self._fresh()
        try:
            t = acc.queryText()
            return t.getText(0, -1)
        except NotImplementedError:
            return acc.name or ""

    def states(self):
        return {pyatspi.stateToString(s) for s in self._fresh().getState().getStates()}

    def focused(self):
        return "focused" in self.states()

    def checked(self):
        return "checked" in self.states()

    def pressed(self):
        return "pressed" in self.states()

    def showing(self):
        return "showing" in self.states()

    def enabled(self):
        return "enabled" in self.states()

    def geometry(self):
        return self.app.on_screen(self, self.extents())

    def extents(self):
        """The rectangle the program reports, in its own screen coordinates."""
        e = self._fresh().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def centre(self):
        x, y, w, h = self.geometry()
        return (x + w // 2, y + h // 2)

    def children(self):
        return [Control(c, self.app) for c in self._fresh() if c is not None]

    def parent(self):
        p = self.acc.parent
        return Control(p, self.app) if p is not None else None

    def table_size(self):
        t = self._fresh().queryTable()
        return (t.nRows, t.nColumns)

    def cell_at(self, row, column):
        return Control(self._fresh().queryTable().getAccessibleAt(row, column), self.app)

    def cell(self, row, column):
        return self.cell_at(row, column).text()

    def click(self, button=1):
        x, y = self.centre()
        self.app.click(x, y, button)

    def right_click(self):
        self.click(button=3)

    def actions(self):
        action = self._fresh().queryAction()
        return [action.getName(i) for i in range(action.nActions)]

    def do_action(self, *names):
        """Runs the first of the control's accessible actions named one of
        names (any letter case), as an assistive tool would: no input device
        needed."""
        action = self._fresh().queryAction()
        wanted = [n.lower() for n in names]
        for i in range(action.nActions):
            if action.getName(i).lower() in wanted:
                try:
                    action.doAction(i)
                except GLib.GError as e:
                    # An action that opens a modal window answers when that
                    # window closes; the program goes on meanwhile.
                    if "did not receive a reply" not in str(e).lower():
                        raise
                time.sleep(0.3)
                return
        raise Failure("%r has no action %r (it has %r)" % (self, names, self.actions()))

    focus = click


class App:
    def __init__(self, desktop, program, settings, extra_files, env, args, name, prepare):
        self.desktop = desktop
        self.folder = tempfile.mkdtemp(prefix="app-", dir=desktop.work)
        self.elsewhere = tempfile.mkdtemp(prefix="cwd-", dir=desktop.work)
        self.path = os.path.join(self.folder, name)
        shutil.copy2(program, self.path)
        # The modules the program opens on first use travel with it, as the
        # help does; a case that needs them otherwise replaces the link in
        # prepare.
        modules = os.path.join(os.path.dirname(os.path.abspath(program)), "modules")
        if os.path.isdir(modules):
            os.symlink(modules, os.path.join(self.folder, "modules"))
        for f in extra_files:
            if os.path.exists(f):
                shutil.copy2(f, self.folder)
        self.settings_path = os.path.join(self.folder, SETTINGS_NAME)
        if settings is not None:
            with open(self.settings_path, "wb") as f:
                f.write(settings)
        if prepare:
            prepare(self)
        run_env = dict(desktop.program_env(), QT_QPA_PLATFORM=desktop.platform, QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        run_env.update(env)
        self._log = open(os.path.join(desktop.work, name + ".log"), "wb")
        self.process = _start([self.path, *args], run_env, cwd=self.elsewhere,
                              stdout=self._log, stderr=subprocess.STDOUT)
        self._root = None
        self._splash_pending = False

    # --- the process -------------------------------------------------------
    def _end(self):
        _end(self.process)
        self._log.close()

    def log(self):
        return _log_text(self._log)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=15):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def settings_bytes(self):
        with open(self.settings_path, "rb") as f:
            return f.read()

    # --- the accessibility tree -------------------------------------------
    def root(self, timeout=20):
        if self._root is None:
            def find():
                for a in pyatspi.Registry.getDesktop(0):
                    if a is not None and a.get_process_id() == self.process.pid:
                        return a
            self._root = _poll(find, timeout)
            if self._root is None:
                raise Failure("the program did not join the accessibility bus\n" + self.log())
        return Control(self._root, self)

    def windows(self):
        return [w for w in self.root().children() if w.showing()]

    def window(self, title=None, timeout=10):
        title = MAIN_TITLE if title is None else title
        found = _poll(lambda: next((w for w in self.windows() if w.name == title), None), timeout)
        if not found:
            raise Failure("no window titled %r; showing: %r" % (title, self.windows()))
        return found

    def _matching(self, predicate, within, into_tables):
        """The controls under within (or every window) that predicate takes,
        depth first, lazily; a control whose predicate or children fail is
        left out with what lies under it. into_tables=False leaves out the
        cells of tables."""
        def walk(c, depth=0):
            if depth > 30:
                return
            try:
                hit = predicate(c)
            except Exception:
                return
            if hit:
                yield c
            try:
                kids = [] if not into_tables and c.role == "table" else c.children()
            except Exception:
                return
            for k in kids:
                yield from walk(k, depth + 1)
        for top in ([within] if within else self.windows()):
            yield from walk(top)

    def find_all(self, predicate, within=None, into_tables=True):
        return list(self._matching(predicate, within, into_tables))

    def find_first(self, predicate, within=None, into_tables=True):
        """The first control find_all would list, without walking the rest of
        the tree; into_tables=False leaves out the cells of tables, which are
        most of a schedule window's nodes."""
        return next(self._matching(predicate, within, into_tables), None)

    def find(self, name, role=None, within=None, showing=True, timeout=5):
        def match(c):
            return (c.name == name and (role is None or c.role == role)
                    and (not showing or c.showing()))
        # A control of a given role other than a table's own parts is never
        # inside a table.
        into_tables = role is None or role in TABLE_PART_ROLES
        found = _poll(lambda: self.find_first(match, within, into_tables), timeout)
        if not found:
            raise Failure("no control %r (%s) on screen" % (name, role or "any role"))
        return found

    def focused(self):
        # The first focused control in the order find_all lists them, without
        # walking on through the rest of the tree (a round trip per node).
        return self.find_first(lambda c: c.role not in ("frame", "dialog", "alert", "window", "filler")
                               and c.focused())

    def grid(self, name="Loan grid"):
        table = self.find(name, role="table")
        rows, columns = table.table_size()
        return [[table.cell(r, c) for c in range(columns)] for r in range(rows)]

    def message_box(self, timeout=5, own=(), roles=("alert", "dialog")):
        """A message box (a window of one of roles) over the main window and the
        program's other own windows (titles in own): a Control whose message is
        its text as one string; Failure when none appears."""
        def box():
            for w in self.windows():
                if w.role in roles and w.name != MAIN_TITLE and w.name not in own:
                    labels = self.find_all(lambda c: c.role == "label" and c.text(), within=w)
                    return (w, labels)
        found = _poll(box, timeout)
        if not found:
            raise Failure("no message box appeared")
        w, labels = found
        w.message = "\n".join(l.text() for l in labels)
        return w

    def menu(self, timeout=5):
        """The popup menu on screen (a Control), or Failure."""
        def showing():
            self.desktop.pump()
            for acc in reversed(self.desktop._popups):
                c = Control(acc, self)
                if c.showing():
                    return c
        found = _poll(showing, timeout)
        if not found:
            raise Failure("no menu on screen")
        return found

    def menu_command(self, menu_key, item_key, timeout=5):
        # The item's key only once the menu is on screen: on a loaded machine
        # a key sent at once can reach the focused field before the menu opens.
        self.key(menu_key)
        self.menu(timeout=timeout)
        self.key(item_key)

    def no_message_box(self, own=()):
        return not any(w.role in ("alert", "dialog") and w.name not in own for w in self.windows())

    def gone(self, title):
        """No window titled title is showing."""
        return not any(w.name == title for w in self.windows())

    def wait_closed(self, title, what=None, timeout=5):
        self.wait_until(lambda: self.gone(title), timeout=timeout, what=what or "%r to close" % title)

    def wait_until(self, predicate, timeout=5, what="the condition"):
        result = _poll(predicate, timeout)
        if result is None:
            raise Failure("timed out waiting for " + what)
        return result

    def wait_ready(self, timeout=30, focus=True, splash=False):
        def main_or_box():
            for w in self.windows():
                if w.name == MAIN_TITLE or w.role in ("alert", "dialog"):
                    return w
        first = _poll(main_or_box, timeout)
        if first is not None and first.name != MAIN_TITLE:
            raise Failure("a message box before the window: %r" % self.message_box().message)
        main = self.window(timeout=5)
        # The splash stays on top for its seven seconds. On X11 the main
        # window takes keys under it, so only what needs the screen waits
        # for it to go: the pointer where the splash covers its point, a
        # picture, the stacking; elsewhere, or when splash is true,
        # everything waits.
        self._splash_pending = True
        if splash or not self.desktop.keys_under_splash:
            self.wait_splash_gone()
        if focus:
            self.wait_until(lambda: self.focused() is not None, timeout=10, what="the keyboard focus")
        return main

    def _splash(self):
        return next((w for w in self.windows() if w.name == SPLASH_TITLE and w.role not in ("alert", "dialog")),
                    None)

    def wait_splash_gone(self):
        """Once the program was ready: waits until its splash has gone."""
        if not self._splash_pending:
            return
        self.wait_until(lambda: self._splash() is None, timeout=15, what="the splash to go")
        self._splash_pending = False

    def wait_splash_clear_of(self, x, y):
        """Once the program was ready: waits until its splash (with a few
        pixels around it) does not cover the point (x, y)."""
        if not self._splash_pending:
            return
        splash = self._splash()
        if splash is None:
            self._splash_pending = False
            return
        left, top, width, height = splash.geometry()
        if left - 4 <= x < left + width + 4 and top - 4 <= y < top + height + 4:
            self.wait_splash_gone()

    def on_screen(self, control, rect):
        """Where the rectangle rect that control reports lies on the screen
        the input devices point at (x, y, w, h): here, where it says."""
        return rect

    # --- input ---------------------------------------------------------------
    def key(self, *keys):
        for k in keys:
            self.desktop.run_input("xdotool", "key", "--delay", "40", k)
        time.sleep(0.25)

    def type(self, text):
        # "--" so that a text beginning with a minus is typed, not read as an option.
        self.desktop.run_input("xdotool", "type", "--delay", "40", "--", text)
        time.sleep(0.25)

    def click(self, x, y, button=1):
        self.desktop.move_pointer(x, y)
        self.desktop.run_input("xdotool", "click", str(button))
        time.sleep(0.3)

    def xid(self, title=None, timeout=10):
        title = MAIN_TITLE if title is None else title

        # The accessibility tree says a window shows as soon as the program
        # has shown it; the X server has it viewable only once it is mapped,
        # which on a busy machine can come a moment later.
        def search():
            return self.desktop.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", "^%s$" % title.replace(".", "\\."), check=False).split()
        ids = _poll(search, timeout)
        if not ids:
            raise Failure("no X window titled %r" % title)
        return ids[0]

    def stacking(self):
        """The program's managed windows, bottom to top: (x, y, w, h) of each client area."""
        self.wait_splash_gone()
        ids = self.desktop.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#")[-1]
        found = []
        for xid in [i.strip() for i in ids.split(",") if i.strip()]:
            pid = self.desktop.run("xprop", "-id", xid, "_NET_WM_PID", check=False)
            if pid.strip().endswith("= %d" % self.process.pid):
                info = self._x_window(xid)
                if info:
                    found.append((info["x"], info["y"], info["w"], info["h"]))
        return found

    def _x_window(self, xid):
        """The showing X window xid as a dict: id, name, x, y (on the screen),
        w, h, override (True for a window no frame holds: menus, tooltips);
        None when it is not viewable."""
        info = self.desktop.run("xwininfo", "-id", xid, check=False)
        if "IsViewable" not in info:
            return None
        field = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        head = next((line for line in info.splitlines() if line.startswith("xwininfo: Window id:")), "")
        name = head.split('"', 1)[1].rsplit('"', 1)[0] if head.count('"') >= 2 else ""
        return {"id": xid, "name": name,
                "x": int(field["Absolute upper-left X"]), "y": int(field["Absolute upper-left Y"]),
                "w": int(field["Width"]), "h": int(field["Height"]),
                "override": field.get("Override Redirect State", "").strip() == "yes"}

    def close_window(self, title=None, x_title=None):
        """Clicks the window manager's close button of the window titled title
        (its X window titled x_title, where the two differ)."""
        # The frame's close button is the rightmost of the title bar, inside
        # the frame's top extent.
        xid = self.xid(x_title or title)
        extents = self.desktop.run("xprop", "-id", xid, "_NET_FRAME_EXTENTS")
        _left, right, top, _bottom = [int(v) for v in extents.split("=")[1].split(",")]
        x, y, w, _h = self.window(title).geometry()
        self.click(x + w + right - max(top // 2, 4) - 2, y - top // 2)

    def move_window(self, title, x, y):
        """Moves the showing window titled title to x, y, as a user drags it."""
        self.desktop.run("xdotool", "windowmove", self.xid(title), str(x), str(y))

    def activate(self, title=None, until=None, timeout=30):
        """Brings the showing window titled title to the front, as a click on
        its title bar would. With until, asks again until until() holds: a
        program started on its own is not always given the focus by the
        window manager at once."""
        xid = self.xid(title)

        def activated():
            self.desktop.run("xdotool", "windowactivate", "--sync", xid, check=False)
            return until is None or _poll(until, 3)
        self.wait_until(activated, timeout=timeout, what="the focus in %r" % (title or MAIN_TITLE))

    def close_request(self, title=None):
        self.activate(title)
        self.key("alt+F4")


class PrintSystem:
    """tessaly-localcupsd: the private cupsd with its queue, for one case."""

    def __init__(self):
        self.process = subprocess.Popen([os.environ["TESSALY_LOCALCUPSD"]], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.socket = self.out = self.why = None
        for line in self.process.stdout:
            word, _, rest = line.strip().partition(" ")
            if word == "socket":
                self.socket = rest
            elif word == "out":
                self.out = rest
            elif word == "none":
                self.why = rest
                break
            elif word == "ready":
                break
        if not self.socket and not self.why:
            self.why = "the print system helper said nothing"

    @property
    def real(self):
        return self.why is None

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def printed_pdf(self, app):
        """The path of the PDF the queue made of the job just sent (cups-pdf names
        it for the job), once the queue is idle."""
        check(self.ask("idle") == "idle", "the queue did not finish the job")
        pdfs = []
        app.wait_until(lambda: pdfs.extend(f for f in os.listdir(self.out) if f.endswith(".pdf")) or pdfs,
                       timeout=30, what="the printed PDF")
        return os.path.join(self.out, pdfs[0])

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()


def print_from(app, ps, own, preview):
    """Presses Print in the print preview window preview; no message box may come
    over the program's own windows (titles in own). The path of the printed PDF."""
    app.find("Print", role="push button", within=preview).click()
    check(app.no_message_box(own=own), "a message appeared after Print")
    return ps.printed_pdf(app)


class XWaylandDesktop(WaylandDesktop):
    """A Wayland session with the program as an X11 client: Weston (its X11
    backend on an Xvfb of its own, as WaylandDesktop(seat=True)) starts
    Xwayland and manages its windows; the program runs with
    QT_QPA_PLATFORM=xcb on Xwayland's display. Input is XTEST into the outer
    Xvfb, which Weston's seat reads and forwards, as a user's devices reach
    an X11 program in a Wayland session.

    display and env are Xwayland's (the programs' display, where xdotool
    search, xprop and xclip look); input_env is the outer Xvfb's, where
    run_input sends the keys and the pointer. Weston keeps Xwayland's screen
    coordinates equal to its output's, but does not tell an X11 client where
    its frame went, so the positions the program reports can be off by the
    frame's place: App.on_screen adds the window's true place, read from
    Xwayland, to what the accessibility tree says. Screenshots are the
    compositor's (see WaylandDesktop)."""

    platform = "xcb"
    weston_options = ("--xwayland",)
    LISTENING = "xserver listening on display "

    def __init__(self, artefacts, size=(1280, 1024)):
        super().__init__(artefacts, size, seat=True)
        self.input_env = None

    def program_env(self):
        # An X11 program of the session: both displays, as a Wayland
        # session hands them on, and the X11 tables' leak check.
        return dict(self.env)

    def _start_display(self, env):
        super()._start_display(env)
        self.input_env = dict(env)

        def listening():
            return next((line.split(self.LISTENING, 1)[1].strip() for line in _log_text(self._log).splitlines()
                         if self.LISTENING in line), None)
        self.display = _poll(listening, 10)
        if not self.display:
            raise Failure("weston started no X server\n" + _log_text(self._log))
        env["DISPLAY"] = self.display
        # The first X client starts Xwayland; its windows are managed once
        # Weston's window manager has announced itself on the root window.
        def managed():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                                 text=True, timeout=30).stdout
            return "window id" in out
        if not _poll(managed, 20):
            raise Failure("no window manager on Xwayland's display\n" + _log_text(self._log))

    def run_input(self, *argv):
        return self.run(*argv, env=self.input_env)

    def app_type(self):
        return XWaylandApp

    def display_gone(self):
        """Ends the compositor, and with it the Xwayland it started, as a
        crashed or logged-out session would."""
        self.compositor_gone()

    def screenshot(self, name, area=None, wait_splash=True):
        picture = super().screenshot(name, wait_splash)
        if area:
            picture.crop(area, os.path.join(self.artefacts, name + ".png"))
        return picture


class XWaylandApp(App):
    """The program as an X11 client of Xwayland (see XWaylandDesktop)."""

    # Where the close button of Weston's window frame sits: its centre is
    # this far left of the client area's right edge and above its top.
    CLOSE_BUTTON = (14, 13)

    def _x_windows(self):
        """The program's showing X windows, as _x_window gives each."""
        ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                               check=False).split()
        return [info for info in map(self._x_window, ids) if info]

    def _top(self, control):
        """The top-level window that control lies in (control itself for one)."""
        top = control
        for _ in range(40):
            parent = top.parent()
            if parent is None or parent.role == "application":
                return top
            top = parent
        raise Failure("%r lies in no window" % control)

    def offset(self, top):
        """How far the top-level window top lies from where the program says."""
        bx, by, w, h = top.extents()
        same = [x for x in self._x_windows() if (x["w"], x["h"]) == (w, h)]
        # A window no frame holds is where the program put it.
        if any(x["override"] and (x["x"], x["y"]) == (bx, by) for x in same):
            return (0, 0)
        framed = [x for x in same if not x["override"]]
        named = [x for x in framed if x["name"] == top.name]
        chosen = named or framed
        if len(chosen) != 1:
            raise Failure("no single X window for %r at %r: %r" % (top, (bx, by, w, h), self._x_windows()))
        return (chosen[0]["x"] - bx, chosen[0]["y"] - by)

    def on_screen(self, control, rect):
        dx, dy = self.offset(self._top(control))
        return (rect[0] + dx, rect[1] + dy, rect[2], rect[3])

    def click_frame(self, x, y):
        """A click on Weston's frame at x, y. The frame takes a press for a
        button's only once the pointer has moved over the button, else for
        the start of a move: the pointer comes to rest there first."""
        self.desktop.run_input("xdotool", "mousemove", "--sync", str(x - 3), str(y))
        time.sleep(0.1)
        self.desktop.run_input("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.2)
        self.desktop.run_input("xdotool", "click", "1")
        time.sleep(0.3)

    def close_window(self, title=None, x_title=None):
        # Weston draws the frames of X11 windows itself, with no frame
        # extents on the window: the button is found from the client area.
        x, y, w, h = self.window(title).geometry()
        self.click_frame(x + w - self.CLOSE_BUTTON[0], y - self.CLOSE_BUTTON[1])

    def close_request(self, title=None):
        # Weston binds no key to closing a window: its one close request
        # is the frame's close button.
        self.close_window(title)

    def title_bar(self, title=None):
        """A point on the title bar of Weston's frame of the window, clear of its buttons."""
        x, y, w, _h = self.window(title).geometry()
        return (x + w // 2, y - self.CLOSE_BUTTON[1])

    def activate(self, title=None):
        # Weston's window manager activates a window the user clicks, not
        # one a client asks for.
        self.click_frame(*self.title_bar(title))

    def move_window(self, title, x, y):
        # ... and moves one whose title bar is dragged.
        wx, wy, _w, _h = self.window(title).geometry()
        grab = self.title_bar(title)
        self.desktop.run_input("xdotool", "mousemove", "--sync", str(grab[0]), str(grab[1]))
        self.desktop.run_input("xdotool", "mousedown", "1")
        steps = 8
        for i in range(1, steps + 1):
            self.desktop.run_input("xdotool", "mousemove", "--sync", str(grab[0] + (x - wx) * i // steps),
                                   str(grab[1] + (y - wy) * i // steps))
            time.sleep(0.05)
        self.desktop.run_input("xdotool", "mouseup", "1")
        time.sleep(0.3)


def _try_screenshot(desk, name):
    # A picture for looking at afterwards; a case that ended its display has
    # none. Every check has run by then: the picture is of the screen as the
    # case left it, the splash in it if its seven seconds have not passed,
    # rather than keeping the case waiting on them.
    try:
        desk.screenshot(name, wait_splash=False)
    except (Failure, OSError, subprocess.SubprocessError):
        pass


# The sessions an X11 table runs in, by the value of TESSALY_DESKTOP: openbox
# on an X server (the default), or a Wayland session with the program on
# Xwayland (its screenshots under artefacts/xwayland/).
SESSIONS = {"x11": (Desktop, ""), "xwayland": (XWaylandDesktop, "xwayland")}


def run_cases(cases, argv=None, make_desktop=None, not_under_xwayland=None):
    """main() of a table of desktop cases: --list, or --case NAME PROGRAM ARTEFACTS.
    make_desktop(name, artefacts) gives the desktop a case runs on (an X11
    Desktop when it is None, or the session TESSALY_DESKTOP names).
    not_under_xwayland maps the names of cases that need an X11 window
    manager to the reason: under TESSALY_DESKTOP=xwayland they are neither
    listed nor run."""
    argv = sys.argv[1:] if argv is None else argv
    session = os.environ.get("TESSALY_DESKTOP", "x11")
    if session not in SESSIONS or (make_desktop and session != "x11"):
        print("TESSALY_DESKTOP=%s: not a session this table runs in" % session, file=sys.stderr)
        return 2
    if session == "xwayland":
        cases = {k: v for k, v in cases.items() if k not in (not_under_xwayland or {})}
    if not make_desktop:
        kind, folder = SESSIONS[session]
        make_desktop = lambda _, artefacts: kind(os.path.join(artefacts, folder))  # noqa: E731
    if argv and argv[0] == "--list":
        print(";".join(cases))
        return 0
    if len(argv) < 4 or argv[0] != "--case" or argv[1] not in cases:
        print("usage: --list | --case NAME PROGRAM ARTEFACTS", file=sys.stderr)
        return 2
    name, program, artefacts = argv[1], argv[2], argv[3]
    with make_desktop(name, artefacts) as desk:
        try:
            cases[name](desk, program)
        except Failure as e:
            _try_screenshot(desk, name + "-failed")
            print("FAIL: %s: %s" % (name, e))
            for app in desk._apps:
                print("--- program output\n" + app.log())
            return 1
        _try_screenshot(desk, name + "-end")
    print("PASS: " + name)
    return 0
