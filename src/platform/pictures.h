#pragma once

#include <QIcon>

namespace tessaly {

// The program's small pictures, drawn in code so they scale and need no files.
QIcon printerPicture();
QIcon exitPicture();
QIcon applicationIcon();

// Toolbar: the Disclaimer button (a yellow letter i) and the Help button (a
// question mark on a yellow disc).
QIcon disclaimerPicture();
QIcon helpPicture();
// The small picture of the information windows' Close buttons: a door ajar.
QIcon closePicture();
// The maker's logo of the About window, 144 x 155. Its top-left and bottom
// strips are left transparent, because the window's text lines run over them.
QPixmap makerLogoPicture();

} // namespace tessaly
