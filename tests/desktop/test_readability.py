#!/usr/bin/python3
"""Readable on the desktops users have: the real program under a palette, a font and
a font size taken from the desktop (qt6ct, the Qt settings tool of desktops without
their own, as platform theme), and on a system whose only fonts are DejaVu's.

The contrast of the grid's cells and the preview's texts is read from the pixels of
a screenshot, at the places the accessibility tree gives; whether a text is whole is
read from the accessibility tree: the extents of its characters within the control's."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from desktop import check  # noqa: E402
from test_printing import PREVIEW_TITLE, open_preview  # noqa: E402
from test_schedule import SCHEDULE_TITLE, open_schedule  # noqa: E402

# qt6ct's roles, in the order of its colour scheme files.
ROLES = ("WindowText", "Button", "Light", "Midlight", "Dark", "Mid", "Text", "BrightText", "ButtonText",
         "Base", "Window", "Shadow", "Highlight", "HighlightedText", "Link", "LinkVisited", "AlternateBase",
         "NoRole", "ToolTipBase", "ToolTipText", "PlaceholderText")
DARKER = "/usr/share/qt6ct/colors/darker.conf"
# A black high-contrast scheme: white text on black, a cyan selection.
BLACK = dict(WindowText="#ffffff", Button="#000000", Light="#808080", Midlight="#606060", Dark="#404040",
             Mid="#505050", Text="#ffffff", BrightText="#ffffff", ButtonText="#ffffff", Base="#000000",
             Window="#000000", Shadow="#000000", Highlight="#00ffff", HighlightedText="#000000",
             Link="#ffff00", LinkVisited="#ff80ff", AlternateBase="#101010", NoRole="#000000",
             ToolTipBase="#000000", ToolTipText="#ffffff", PlaceholderText="#c0c0c0")
DEJAVU = "/usr/share/fonts/truetype/dejavu"


def qt6ct_desktop(desk, scheme=None, font=None, style="Fusion"):
    """The environment of a program on a desktop whose qt6ct settings give the
    style, the colour scheme file scheme (or the style's own palette) and the
    system font font ("family,points")."""
    config = tempfile.mkdtemp(prefix="config-", dir=desk.work)
    os.makedirs(os.path.join(config, "qt6ct"))
    lines = ["[Appearance]", "style=%s" % style, "custom_palette=%s" % ("true" if scheme else "false")]
    if scheme:
        lines.append("color_scheme_path=%s" % scheme)
    if font:
        family, points = font.split(",")
        lines += ["[Fonts]", 'general="%s,%s,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"' % (family, points)]
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config,
            # no printer: the preview opens all the same
            "CUPS_SERVER": os.path.join(desk.work, "no-cups.sock")}


def scheme_file(desk, colours):
    path = os.path.join(desk.work, "scheme.conf")
    row = ", ".join("#ff" + colours[r][1:] for r in ROLES)
    with open(path, "w") as f:
        f.write("[ColorScheme]\nactive_colors=%s\ninactive_colors=%s\ndisabled_colors=%s\n" % (row, row, row))
    return path


def screen(desk, name):
    from PIL import Image
    check(desk._screenshot_tool, "the screenshot tool is not named (TESSALY_SCREENSHOT)")
    desk.screenshot(name)
    return Image.open(os.path.join(desk.artefacts, name + ".png")).convert("RGB")


def luminance(rgb):
    def channel(v):
        c = v / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_contrast(image, box):
    """The contrast of the text in box (x, y, w, h): the colour most of it has
    against the colour that stands out most from it."""
    x, y, w, h = box
    colours = image.crop((x, y, x + w, y + h)).getcolors(maxcolors=w * h + 1)
    background = max(colours)[1]
    return max(contrast(background, c) for _, c in colours)


def check_grid(app, image):
    table = app.find("Loan grid", role="table")
    rows, columns = table.table_size()
    low, lowest = [], None
    for r in range(rows):
        for c in range(columns):
            cell = table.cell_at(r, c)
            if not cell.text().strip():
                continue
            x, y, w, h = cell.geometry()
            ratio = text_contrast(image, (x, y, w - 1, h - 1))  # less the grid line
            lowest = ratio if lowest is None else min(lowest, ratio)
            if ratio < 4.5:
                low.append("%r %.2f:1" % (cell.text(), ratio))
    print("grid: lowest contrast %.2f:1" % lowest)
    check(not low, "grid cells below 4.5:1: %s" % ", ".join(low))


def check_preview(app, image):
    preview = app.window(PREVIEW_TITLE)
    low, ratios = [], []
    for c in app.find_all(lambda c: c.role in ("label", "push button") and c.enabled(), within=preview):
        caption = c.text() if c.role == "label" else c.name
        if not caption or caption.startswith("Displays"):  # the arrows show no text
            continue
        x, y, w, h = c.geometry()
        if c.role == "push button":  # the caption beside its 16-pixel icon
            x, w = x + 20, w - 20
        ratio = text_contrast(image, (x, y, w, h))
        ratios.append(ratio)
        if ratio < 4.5:
            low.append("%r %.2f:1" % (caption, ratio))
    check(ratios, "no text found on the preview")
    print("preview: %d texts, lowest contrast %.2f:1" % (len(ratios), min(ratios)))
    check(not low, "preview texts below 4.5:1: %s" % ", ".join(low))


def check_chart(app, desk, name):
    """The schedule's balance chart, with an extra typed in: its legend's text at
    4.5:1 on the chart's background, and its lines and bars (what stands out at
    3:1) a good part of it."""
    window = open_schedule(app, 6, 4)
    app.key("alt+x")
    app.type("300")
    chart = app.find("Balance chart", within=window)
    app.wait_until(lambda: "without them" in chart._fresh().description, what="the chart of the extras")
    image = screen(desk, name + "-chart")
    x, y, w, h = chart.geometry()
    line = max(12, h // 12)
    legend = text_contrast(image, (x, y + 2, w, line))
    colours = image.crop((x, y, x + w, y + h)).getcolors(maxcolors=w * h + 1)
    background = max(colours)[1]
    standing = sum(n for n, c in colours if contrast(background, c) >= 3)
    print("chart: legend %.2f:1, %d of %d pixels at 3:1" % (legend, standing, w * h))
    check(legend >= 4.5, "the chart's legend at %.2f:1" % legend)
    check(standing >= w * h // 20, "only %d of %d pixels of the chart stand out" % (standing, w * h))


def contrast_under(name, scheme, style="Fusion"):
    def case(desk, program):
        path = scheme if isinstance(scheme, str) or scheme is None else scheme_file(desk, scheme)
        app = desk.launch(program, env=qt6ct_desktop(desk, scheme=path, style=style))
        app.wait_ready()
        check_grid(app, screen(desk, name + "-grid"))
        open_preview(app)
        check_preview(app, screen(desk, name + "-preview"))
        app.key("Escape")
        app.wait_closed(PREVIEW_TITLE, what="the preview to close")
        check_chart(app, desk, name)
    return case


def whole(app, control):
    """True when every character of the control's text lies within the control."""
    import pyatspi
    acc = control._fresh()
    text = acc.queryText()
    n = text.characterCount
    if n == 0:
        return True
    x, y, w, h = control.geometry()
    for i in (0, n - 1):
        cx, cy, cw, ch = text.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
        if cx < x or cx + cw > x + w:
            return False
    return True


def overlapping(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def inside_and_apart(controls, window, where):
    """Every control within the window's width, and no two over each other."""
    wx, wy, ww, wh = window.geometry()
    for c in controls:
        x, y, w, h = c.geometry()
        check(wx <= x and x + w <= wx + ww, "%r at %r leaves %s at %r" % (c.name, (x, w), where, (wx, ww)))
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            check(not overlapping(a.geometry(), b.geometry()), "%r runs over %r in %s" % (a.name, b.name, where))


def dejavu_only_16pt(desk, program):
    """A system with DejaVu as its only fonts and a 16-point system font."""
    fonts = os.path.join(desk.work, "fonts.conf")
    with open(fonts, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/conf.d"
                "</include>\n</fontconfig>\n" % (DEJAVU, os.path.join(desk.work, "fontcache")))
    env = qt6ct_desktop(desk, font="DejaVu Sans,16")
    env["FONTCONFIG_FILE"] = fonts
    app = desk.launch(program, env=env)
    app.wait_ready()
    desk.screenshot("dejavu-main")
    panel = app.find("Input panel")
    controls = app.find_all(lambda c: c.role in ("label", "radio button") and c.showing(), within=panel)
    check(len(controls) >= 20, "%d labels and items on the panel" % len(controls))
    inside_and_apart(controls, app.window(), "the main window")
    # About: its lines, the address behind the invitation and the notice, inside
    # the window and apart.
    panel.right_click()
    about = next(c for c in app.menu().children() if c.role == "menu item" and c.name == "About...")
    about.click()
    box = app.wait_until(lambda: next((w for w in app.windows() if w.name.startswith("About ")), None),
                         what="the About window")
    desk.screenshot("dejavu-about")
    lines = app.find_all(lambda c: c.role == "label" and not c.name.endswith(" logo") and c.showing(),
                         within=box)
    check(len(lines) >= 10, "%d lines in About" % len(lines))
    inside_and_apart(lines, box, "About")
    app.key("alt+c")
    app.wait_until(lambda: not any(w.name.startswith("About ") for w in app.windows()), what="About to close")
    window = open_schedule(app, 6, 4)
    desk.screenshot("dejavu-schedule")
    # The loan, the summary, the savings and the three amounts of the extras.
    fields = app.find_all(lambda c: c.role == "text", within=window)
    check(len(fields) == 15, "%d fields" % len(fields))
    cut = [c.name for c in fields if not whole(app, c)]
    check(not cut, "fields that cut their values: %r" % cut)
    table = app.find("Schedule", role="table", within=window)
    tx, ty, tw, th = table.geometry()
    for column in range(table.table_size()[1]):
        x, y, w, h = table.cell_at(0, column).geometry()
        check(x + w <= tx + tw, "column %d ends at %d, the table at %d" % (column, x + w, tx + tw))
    check("neither Arial nor Liberation Sans is installed" in app.log(),
          "no word of the missing typeface: %r" % app.log())


def bad_paste_keeps_decimals(desk, program):
    """12a,b pasted into Loan and left: after the message, the field's own
    decimals come back with the next number typed."""
    app = desk.launch(program)
    app.wait_ready()
    loan = app.find("Loan", role="text")
    loan.click()
    app.key("ctrl+a")
    desk.set_clipboard("12a,b")
    app.key("ctrl+v")
    app.wait_until(lambda: loan.text() == "12a,b", what="the paste")
    app.key("Tab")
    box = app.message_box()
    check(box.message == "An unidentified error has occurred.", "message: %r" % box.message)
    app.key("Return")
    app.wait_until(app.no_message_box, what="the box to close")
    for typed in ("100000", "120000"):
        loan.click()
        # Leaving Years calculates once more with the bad text, and says so again.
        try:
            app.message_box(timeout=2)
            app.key("Return")
            app.wait_until(app.no_message_box, what="the box to close")
        except desktop.Failure:
            pass
        app.wait_until(loan.focused, what="the focus in Loan")
        app.key("ctrl+a")
        app.type(typed)
        app.wait_until(lambda: loan.text() == typed + ".00", what="%s.00, not %r" % (typed, loan.text()))
        app.key("Tab")
        check(app.no_message_box(), "a message box after %s" % typed)


CASES = {
    "darker_scheme": contrast_under("darker", DARKER),
    "black_high_contrast": contrast_under("black", BLACK),
    # GNOME's dark style with the palette it brings
    "adwaita_dark_style": contrast_under("adwaita-dark", None, style="Adwaita-Dark"),
    "dejavu_only_16pt": dejavu_only_16pt,
    "bad_paste_keeps_decimals": bad_paste_keeps_decimals,
}

if __name__ == "__main__":
    sys.exit(desktop.run_cases(CASES))
