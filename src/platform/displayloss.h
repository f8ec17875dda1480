#pragma once

#include <functional>

namespace tessaly {

// Runs save once when the connection to the display ends for good: the
// Wayland compositor or the X server went away. Qt's platform says so in a
// warning and ends the process straight after, with no close event and no
// return from the event loop, so that warning is the last moment to keep
// anything. save runs on the GUI thread only: a warning from one of Qt's
// reading threads waits for it there (at most 5 seconds). It must not show
// anything, since nothing can be shown any more. Set again, it runs again.
void saveOnDisplayLoss(std::function<void()> save);

// True for the warnings with which Qt's Wayland and X11 platforms end the
// program when their connection breaks.
bool isDisplayLossMessage(const char *message);

} // namespace tessaly
