#pragma once

class QFrame;
class QRect;
class QWidget;

namespace tessaly {

// Which part of the screen a window is centred in: the work area (the
// screen less the desktop's panels) or the whole screen.
enum class ScreenArea { WorkArea, WholeScreen };

// Moves a top-level window so that its frame, title bar included once the
// window manager has given it one, is centred in the area of the screen it
// is on (the primary screen before it is on any).
void centreOnScreen(QWidget *window, ScreenArea area = ScreenArea::WorkArea);

// The white panel of the information windows: a one-pixel lowered outer
// bevel around a one-pixel raised inner one.
QFrame *makeBevelledPanel(QWidget *parent, const QRect &geometry);

} // namespace tessaly
