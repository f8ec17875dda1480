#pragma once

#include <QFont>
#include <QString>

namespace tessaly {

// The program's typeface: Arial where it is installed, otherwise Liberation
// Sans, which has the same metrics, so that every text keeps the width its
// window or page was laid out for. Windows and the printed report share it.
QString programFontFamily();

// The program's font: its typeface at a size in pixels (the windows' own is
// 11), so that text does not grow or shrink with the screen's resolution.
QFont programFont(int pixelSize = 11, bool bold = false);

} // namespace tessaly
