"""A PDF file read back with poppler-utils, for the desktop tests: its text, the words
of its first page with their boxes, what pdfinfo says of it. (The Qt tests have the
same in tests/support/pdftext.h.)"""

import re
import shutil
import subprocess
from xml.sax.saxutils import unescape

from desktop import Failure

_WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def poppler_output(tool, *arguments):
    """What the poppler-utils tool writes for the arguments; Failure when it is
    missing or fails."""
    program = shutil.which(tool)
    if program is None:
        raise Failure("%s from poppler-utils is not installed" % tool)
    result = subprocess.run([program, *arguments], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        raise Failure("%s failed: %s" % (tool, result.stderr.strip()))
    return result.stdout


def pdf_text(path, *options):
    """The text of the file as pdftotext reads it with the given options."""
    return poppler_output("pdftotext", *options, path, "-")


def pdf_info(path):
    """What pdfinfo says of the file: pages, page size, title and the like."""
    return poppler_output("pdfinfo", path)


def pdf_words(path):
    """The words of the first page in reading order, each as (text, (left, top, right,
    bottom)) in points from the sheet's top-left corner."""
    words = []
    for m in _WORD.finditer(pdf_text(path, "-bbox", "-l", "1")):
        text = unescape(m.group(5), {"&quot;": '"', "&apos;": "'"})
        words.append((text, tuple(float(m.group(i)) for i in range(1, 5))))
    return words
