#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tessaly {

// The program's typeface: Arial where it is installed, otherwise Liberation
// Sans, which has the same metrics, so that every text keeps the width its
// window or page was laid out for. Windows and the printed report share it.
// With neither installed it is the system's sans-serif family, and the
// windows widen their controls to that family's text.
QString programFontFamily();

// The choice behind programFontFamily(): the first of Arial and Liberation
// Sans among the installed families, else the fallback.
QString chooseProgramFontFamily(const QStringList &installed, const QString &fallback);

// True when the program's typeface has the metrics the windows were laid
// out for (Arial or Liberation Sans).
bool programFontIsMetricCompatible();

// Replaces the family chosen from the installed fonts, for the windows made
// from now on: a system whose only sans-serif family is another one is
// shown this way without uninstalling fonts.
void setProgramFontFamily(const QString &family);

// The program's font: its typeface at a size in pixels (the windows' own is
// 11), so that text does not grow or shrink with the screen's resolution.
QFont programFont(int pixelSize = 11, bool bold = false);

} // namespace tessaly
