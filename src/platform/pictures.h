#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace tessaly {

// The one factory of the program's pictures: drawn in code, so they need no
// files, on a square of `side` pixels at the screen's own resolution and at
// twice it, antialiased, the painter's coordinates always those of `side`.
QIcon drawnIcon(int side, const std::function<void(QPainter &)> &paint);

// The program's small pictures.
QIcon printerPicture();
QIcon exitPicture();
// The program's icon: the picture of resources/tessaly.svg (the icon theme's
// copy), drawn in code at any size.
QIcon applicationIcon();

// Toolbar: the Disclaimer button (a yellow letter i) and the Help button (a
// question mark on a yellow disc).
QIcon disclaimerPicture();
QIcon helpPicture();
// The small picture of the information windows' Close buttons: a door ajar.
QIcon closePicture();

} // namespace tessaly
