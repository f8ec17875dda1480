#pragma once

class QWidget;

namespace tessaly {

// Makes window the active one again after a window of ours that stood in
// front of it (a wait or progress window) has gone, so that the keys reach
// its focused control once more.
//
// On X11, a window manager that activates window while the window in front
// still blocks it hands that activation to the window in front, which may
// be gone before the window manager acts on it: the X focus then rests on
// window, with no focus event left to come, and no control of ours has the
// focus. Asking the window manager again changes nothing, as it already
// counts window as active, so the X focus itself is read: when it is on
// window, window is made active here. Otherwise the window manager is asked
// to activate it, as after any dialog of ours that closes.
void returnActivation(QWidget *window);

// The same, from now on until window is destroyed, whenever the program
// loses its active window (a late focus change that the window manager
// made after the window in front went) while window is the modal window on
// top: only when the X focus is on window, so that a user who turned to
// another program keeps it.
void keepActivation(QWidget *window);

} // namespace tessaly
