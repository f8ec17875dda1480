// The title (WM_NAME) of an X window, for the desktop benchmarks.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

inline std::string titleOf(Display *display, Window window)
{
    char *name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}
