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
// is on (the primary screen before it is on any).
void centreOnScreen(QWidget *window, ScreenArea area = ScreenArea::WorkArea);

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
