// Following a display's windows, for the desktop benchmarks.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <sys/select.h>

// Watches the creation of every top-level window of display. A window gone
// before it is watched, or one without contents (input only), is simply not
// watched: its errors are ignored.
inline void watchTopLevels(Display *display)
{
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
}

// The next event of display into event; false when none came before until.
inline bool nextEvent(Display *display, XEvent &event, std::chrono::steady_clock::time_point until)
{
    const int fd = ConnectionNumber(display);
    while (!XPending(display)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(display, &event);
    return true;
}
