#pragma once

#include <functional>

namespace tessaly {

// Runs save once when the connection to the display ends for good: the
// Wayland compositor or the X server went away. Qt's platform says so in a
// warning and ends the process straight after, with no close event and no
// return from the event loop, so that warning is the last moment to keep
// anything. save runs on the GUI thread only (the warning comes there); it
// must not show anything, since nothing can be shown any more.
void saveOnDisplayLoss(std::function<void()> save);

// True for the warnings with which Qt's Wayland and X11 platforms end the
// program when their connection breaks.
bool isDisplayLossMessage(const char *message);

} // namespace tessaly
