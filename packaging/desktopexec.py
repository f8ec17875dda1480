#!/usr/bin/env python3
"""Reads the Exec key of a desktop entry as a desktop's launcher does (the
freedesktop.org desktop entry rules: string escapes first, then the quoting rules and
the field codes), prints the command's words one a line, and with --run starts
the command and checks that it keeps running for a moment.

Usage: desktopexec.py ENTRY [--run SECONDS | --gio SECONDS]
Exit status 0 when the Exec value is well formed (and, with --run, the program
was still running after SECONDS, then ended by this script); 1 otherwise.
--gio starts the entry through GLib's own launcher (gio launch) instead and
finds the started program by its file, which lies in the test's own folder.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

RESERVED = set(" \t\n\"'\\><~|&;$*?#()`")


class Malformed(Exception):
    pass


def string_value(raw):
    out, i = [], 0
    while i < len(raw):
        c = raw[i]
        if c == "\\" and i + 1 < len(raw):
            nxt = raw[i + 1]
            table = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\", ";": ";"}
            if nxt not in table:
                raise Malformed("unknown escape \\%s" % nxt)
            out.append(table[nxt])
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def exec_words(value):
    words, word, i, quoted, started = [], [], 0, False, False
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "%":
                if value[i + 1:i + 2] != "%":
                    raise Malformed("a field code inside quotes")
                word.append("%")
                i += 2
                continue
            if c == "\\":
                if i + 1 >= len(value) or value[i + 1] not in "\"`$\\":
                    raise Malformed("a backslash in quotes escapes only \" ` $ \\")
                word.append(value[i + 1])
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                word.append(c)
            i += 1
            continue
        if c == '"':
            quoted = started = True
        elif c == " ":
            if started:
                words.append("".join(word))
                word, started = [], False
        elif c == "%":
            if i + 1 >= len(value):
                raise Malformed("a lone percent sign at the end")
            code = value[i + 1]
            if code == "%":
                word.append("%")
                started = True
            elif code not in "fFuUick":
                raise Malformed("unknown field code %" + code)
            i += 2
            continue
        elif c in RESERVED:
            raise Malformed("reserved character %r outside quotes" % c)
        else:
            word.append(c)
            started = True
        i += 1
    if quoted:
        raise Malformed("unterminated quotes")
    if started:
        words.append("".join(word))
    return words


def processes_of(program):
    """The ids of the running processes whose program file is program."""
    target = os.path.realpath(program)
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.realpath("/proc/%s/exe" % entry) == target:
                    found.append(int(entry))
            except OSError:
                pass
    return found


def launch_with_gio(entry, program, seconds):
    before = set(processes_of(program))
    started = []
    # The started program inherits gio's output: a file, not a pipe that
    # would stay open while it runs.
    with tempfile.TemporaryFile() as output:
        try:
            status = subprocess.run(["gio", "launch", entry], stdout=output, stderr=output,
                                    timeout=30).returncode
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                started = [pid for pid in processes_of(program) if pid not in before]
                time.sleep(0.2)
        finally:
            for pid in [pid for pid in processes_of(program) if pid not in before]:
                os.kill(pid, signal.SIGTERM)
        output.seek(0)
        said = output.read().decode(errors="replace").strip()
    if status != 0:
        print("gio launch %s failed: %s" % (entry, said))
        return 1
    if not started:
        print("gio launch started no %s that kept running: %s" % (os.path.realpath(program), said))
        return 1
    print("started by gio: %s" % os.path.realpath(program))
    return 0


def main(argv):
    if not argv or (len(argv) not in (1, 3)) or (len(argv) == 3 and argv[1] not in ("--run", "--gio")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[0], encoding="utf-8") as f:
        lines = f.read().splitlines()
    values = [line.split("=", 1)[1] for line in lines if line.startswith("Exec=")]
    if len(values) != 1:
        print("the entry has %d Exec lines" % len(values))
        return 1
    try:
        words = exec_words(string_value(values[0]))
    except Malformed as e:
        print("Exec=%s: %s" % (values[0], e))
        return 1
    if not words:
        print("Exec names no program")
        return 1
    for w in words:
        print(w)
    if len(argv) == 3 and argv[1] == "--gio":
        return launch_with_gio(argv[0], words[0], float(argv[2]))
    if len(argv) == 3:
        seconds = float(argv[2])
        with tempfile.TemporaryFile() as output:
            try:
                process = subprocess.Popen(words, stdout=output, stderr=output)
            except OSError as e:
                print("cannot start %s: %s" % (words[0], e))
                return 1
            try:
                status = process.wait(timeout=seconds)
                output.seek(0)
                print("%s ended at once with status %d: %s"
                      % (words[0], status, output.read().decode(errors="replace")))
                return 1
            except subprocess.TimeoutExpired:
                print("started: " + os.path.realpath("/proc/%d/exe" % process.pid))
            finally:
                if process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(timeout=10)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
