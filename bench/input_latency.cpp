// The time from input sent through XTEST to a program's first paint after it
// (its first X damage), on the display in DISPLAY.
//
// Usage: input_latency PID [--window TITLE] INPUT
//   INPUT    key:NAME[+NAME...]  (xdotool-like: key:Tab, key:alt+f, key:F1)
//            dclick:X,Y  a double click at screen coordinates
//   --window the paint that counts is the first one of a window titled TITLE
//            after it was mapped (a window the input opens); without it, the
//            first paint of any of PID's windows.
// Prints the milliseconds from the last input event to that paint, or -1
// after 10 s without one; with --window, also when that window was mapped. What the program paints by itself (its clock once
// a second, a blinking text cursor) is watched for 1.1 s first; a paint after
// the input that lies wholly inside such an area is not taken for the answer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "xevents.h"
#include "xtitle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int damageEventBase = 0;
Display *display = nullptr;

long pidOf(Window w)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data) {
        if (items == 1 && format == 32)
            pid = *reinterpret_cast<long *>(data);
        XFree(data);
    }
    return pid;
}

struct Watched {
    Damage damage = 0;
    bool mapped = false;
    std::vector<XRectangle> byItself; // what the window repaints unasked
};
bool learning = true;
Clock::time_point mappedAt; // when the window titled by --window was mapped

bool inside(const XRectangle &r, const XRectangle &outer)
{
    return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width
        && r.y + r.height <= outer.y + outer.height;
}
std::map<Window, Watched> windows;

void watch(Window w, bool mapped)
{
    if (windows.count(w))
        return;
    XSelectInput(display, w, StructureNotifyMask | PropertyChangeMask);
    windows[w] = {XDamageCreate(display, w, XDamageReportRawRectangles), mapped, {}};
}

// Every window of the program that exists now, framed by the window manager
// or not.
void watchExisting(Window under, long pid)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        if (pidOf(children[i]) == pid) {
            XWindowAttributes a;
            XGetWindowAttributes(display, children[i], &a);
            watch(children[i], a.map_state == IsViewable);
        } else {
            watchExisting(children[i], pid);
        }
    }
    if (children)
        XFree(children);
}

void clearDamage()
{
    for (auto &[w, watched] : windows)
        XDamageSubtract(display, watched.damage, None, None);
}

void sendKeys(const std::string &chord)
{
    std::vector<KeyCode> codes;
    std::string::size_type from = 0;
    for (;;) {
        const auto plus = chord.find('+', from);
        std::string name = chord.substr(from, plus - from);
        static const std::map<std::string, std::string> aliases = {
            {"ctrl", "Control_L"}, {"alt", "Alt_L"}, {"shift", "Shift_L"}};
        if (aliases.count(name))
            name = aliases.at(name);
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) {
            std::fprintf(stderr, "input_latency: no key %s\n", name.c_str());
            std::exit(2);
        }
        codes.push_back(XKeysymToKeycode(display, sym));
        if (plus == std::string::npos)
            break;
        from = plus + 1;
    }
    for (KeyCode c : codes)
        XTestFakeKeyEvent(display, c, True, CurrentTime);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        XTestFakeKeyEvent(display, *c, False, CurrentTime);
}

// Follows the program's windows; true for a damage event that counts.
bool counts(const XEvent &event, const char *title)
{
    if (event.type == CreateNotify) {
        watch(event.xcreatewindow.window, false);
    } else if (event.type == MapNotify && windows.count(event.xmap.window)) {
        windows[event.xmap.window].mapped = true;
        if (!learning && title && titleOf(display, event.xmap.window) == title)
            mappedAt = Clock::now();
    } else if (event.type == damageEventBase + XDamageNotify) {
        const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
        const auto found = windows.find(damage.drawable);
        if (found == windows.end() || !found->second.mapped)
            return false;
        auto &byItself = found->second.byItself;
        if (learning) {
            // A whole window's repaint (as its activation brings) is no
            // part that repaints by itself.
            if (damage.area.width < damage.geometry.width || damage.area.height < damage.geometry.height)
                byItself.push_back(damage.area);
            return false;
        }
        if (title)
            return titleOf(display, damage.drawable) == title;
        for (const XRectangle &r : byItself)
            if (inside(damage.area, r))
                return false;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *title = nullptr;
    const char *input = nullptr;
    long pid = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc)
            title = argv[++i];
        else if (!pid)
            pid = std::atol(argv[i]);
        else
            input = argv[i];
    }
    if (pid <= 0 || !input) {
        std::fprintf(stderr, "usage: input_latency PID [--window TITLE] key:NAME|dclick:X,Y\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    int errorBase = 0, major = 0, minor = 0, eventBase = 0;
    if (!display || !XDamageQueryExtension(display, &damageEventBase, &errorBase)
        || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "input_latency: no display with DAMAGE and XTEST\n");
        return 1;
    }
    watchTopLevels(display);
    XGrabServer(display);
    watchExisting(DefaultRootWindow(display), pid);
    XUngrabServer(display);
    XSync(display, False);
    clearDamage();

    // What the program paints by itself, learnt before any input.
    XEvent event;
    const auto learnt = Clock::now() + std::chrono::milliseconds(1100);
    while (nextEvent(display, event, learnt))
        counts(event, nullptr);
    learning = false;

    Clock::time_point sent;
    if (std::strncmp(input, "key:", 4) == 0) {
        sendKeys(input + 4);
    } else if (int x = 0, y = 0; std::sscanf(input, "dclick:%d,%d", &x, &y) == 2) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
    } else {
        std::fprintf(stderr, "input_latency: unknown input %s\n", input);
        return 2;
    }
    XSync(display, False);
    sent = Clock::now();
    if (std::strncmp(input, "dclick:", 7) == 0) {
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }
    double result = -1;
    const auto until = sent + std::chrono::seconds(10);
    while (nextEvent(display, event, until))
        if (counts(event, title)) {
            result = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            break;
        }
    if (title && result >= 0)
        std::printf("%.1f (mapped after %.1f)\n", result,
                    std::chrono::duration<double, std::milli>(mappedAt - sent).count());
    else
        std::printf("%.1f\n", result);
    XCloseDisplay(display);
    return result < 0;
}
