#pragma once

#include <QFont>
#include <QString>

namespace tessaly {

// The report's typeface: Arial where it is installed, otherwise Liberation
// Sans, which has the same metrics.
QString reportFontFamily();

// A report font of the given character height in design units, for a device
// of the given vertical resolution: the height is mapped to whole device
// pixels as the printer would take it.
QFont reportFont(int heightUnits, bool bold, int dpiY);

} // namespace tessaly
