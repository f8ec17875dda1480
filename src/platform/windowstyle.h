#pragma once

#include <QColor>

class QFrame;
class QRect;
class QWidget;

namespace tessaly {

// Which part of the screen a window is centred in: the work area (the
// screen less the desktop's panels) or the whole screen.
enum class ScreenArea { WorkArea, WholeScreen };

// Moves a top-level window so that its frame, title bar included once the
// window manager has given it one, is centred in the area of the screen it
// is on (the primary screen before it is on any). Where the compositor
// places windows (Wayland) this does nothing, and nothing depends on it.
void centreOnScreen(QWidget *window, ScreenArea area = ScreenArea::WorkArea);

// The program's main window, once it is there: the owner of the help
// window, and of a window opened when no window of the program is active.
void setMainWindow(QWidget *window);
QWidget *mainWindow();

// The window of the program that a new top-level window belongs in front of:
// the modal window open, else the active window, else the main window.
QWidget *frontWindow();

// Makes window a transient of owner's top-level window, so that it stays in
// front of it: window managers keep transients above their owners, and a
// Wayland compositor, which ignores raise(), stay-on-top and positions set
// by the window, does so too. Takes effect when window is next shown.
void setOwnerWindow(QWidget *window, QWidget *owner);

// From now on every top-level window that is shown with no owner becomes the
// transient of its parent's window, and a dialog made without a parent that
// of the window it is opened from (frontWindow()).
void ownWindowsByTheirParents();

// A window to be shown later made ready for its showing: its window-system
// window, at the size its showing will give it, so that a showing need not
// wait for the window system to make it. The backing store it paints into
// is left to its first paint: made here, it would hold its memory while
// the window may never be shown.
void prepareNativeWindow(QWidget *window);

// The white panel of the information windows: a one-pixel lowered outer
// bevel around a one-pixel raised inner one.
QFrame *makeBevelledPanel(QWidget *parent, const QRect &geometry);

// Text colours fixed together with the white or yellow they are drawn on:
// each keeps a contrast of at least 4.5:1 against either (pure red and the
// old grey gave 4:1 and less).
inline constexpr QColor kTextRed{0xc0, 0x00, 0x00};
inline constexpr QColor kTextGrey{0x70, 0x70, 0x70};

// A control placed at a fixed position keeps it, but is made at least as
// wide as its text needs in the font and style in use (its size hint): a
// left-aligned text grows to the right, a right-aligned one to the left, a
// centred one on both sides. Returns the width it gained.
int widenToText(QWidget *control);

} // namespace tessaly
