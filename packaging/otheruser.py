#!/usr/bin/python3
"""The installed program run by a user who cannot write its folder.

Installs the build into a prefix of its own, owned by the one who runs the test,
and starts prefix/bin/tessaly as an ordinary user: as root, the unprivileged user
`nobody` (through setpriv); as anyone else, the same user over a read-only tree. The
first run takes the values of a Vendax.Ini beside the program; SIGTERM ends each run as
the close button does; the values land in the user's own configuration folder and the
next run reads them from there. Nothing is written into the installed tree.

    otheruser.py BUILD_DIR APPDIR BINDIR CMAKE
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def caught(pid, number):
    """Whether the process has a handler for the signal (its SigCgt mask)."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (number - 1)))
    except FileNotFoundError:
        pass
    return False


def run_once(launcher, user_prefix, env, label):
    """Starts the program, waits for its handler of SIGTERM, sends it and returns
    the exit status."""
    process = subprocess.Popen(user_prefix + [launcher], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + TIMEOUT
    while not caught(process.pid, signal.SIGTERM):
        if process.poll() is not None:
            fail("%s: the program ended at start (%s):\n%s" % (label, process.returncode,
                                                                process.stdout.read().decode(errors="replace")))
        if time.monotonic() > deadline:
            process.kill()
            fail("%s: the program never took SIGTERM" % label)
        time.sleep(0.1)
    # The handler is installed once the window is there; the splash is still up.
    os.kill(process.pid, signal.SIGTERM)
    try:
        out, _ = process.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        fail("%s: the program did not end on SIGTERM (a message box at the close?)" % label)
    print("%s: exit %d\n%s" % (label, process.returncode, out.decode(errors="replace")))
    return process.returncode


def main(build, appdir, bindir, cmake):
    work = tempfile.mkdtemp(prefix="tessaly-otheruser-")
    try:
        os.chmod(work, 0o755)
        prefix = os.path.join(work, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True, capture_output=True)
        app = os.path.join(prefix, appdir)
        beside = os.path.join(app, "Vendax.Ini")
        with open(beside, "wb") as f:
            f.write(b"[LastValues]\r\nLoan=123456\r\nInterest=7,5\r\n")
        os.chmod(beside, 0o644)
        home = os.path.join(work, "home")
        os.mkdir(home)
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            os.chown(home, user.pw_uid, user.pw_gid)
            user_prefix = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"]
            print("running as nobody (uid %d)" % user.pw_uid)
        else:
            # A tree the user cannot write, as every system-wide install is.
            for root, dirs, _ in os.walk(prefix):
                for d in dirs:
                    os.chmod(os.path.join(root, d), 0o555)
            os.chmod(prefix, 0o555)
            user_prefix = []
            print("running as uid %d over a read-only tree" % os.geteuid())
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "QT_QPA_PLATFORM": "offscreen", "LANG": "C.UTF-8"}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        launcher = os.path.join(prefix, bindir, "tessaly")
        before = sorted(os.listdir(app))

        if run_once(launcher, user_prefix, env, "first run") != 0:
            fail("the first run did not end cleanly")
        kept = os.path.join(home, ".config", "Tessaly", "Vendax.Ini")
        if not os.path.isfile(kept):
            fail("no settings file at %s" % kept)
        with open(kept, "rb") as f:
            first = f.read()
        # The values of the copy beside the program, the missing keys built in.
        want = b"[LastValues]\nLoan=123456\nInterest=7.5\nTerm=30\nPayment=786.700000000186\n"
        if first != want:
            fail("the user's file holds %r, expected %r" % (first, want))
        if sorted(os.listdir(app)) != before:
            fail("the installed folder changed: %r" % sorted(os.listdir(app)))

        # The second run reads the user's own file, not the one beside the program.
        with open(kept, "wb") as f:
            f.write(first.replace(b"Loan=123456", b"Loan=222222"))
        if run_once(launcher, user_prefix, env, "second run") != 0:
            fail("the second run did not end cleanly")
        with open(kept, "rb") as f:
            second = f.read()
        if b"Loan=222222\n" not in second:
            fail("the second run did not keep the user's values: %r" % second)
        print("PASS")
    finally:
        for root, dirs, _ in os.walk(work):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(*sys.argv[1:5])
