/*
 * Turns area and sheet sizes into whole zoom percentages; both fits divide by the sheet's size, so
 * it must not be zero.
 */
#include "previewzoom.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

int roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double rest = value - below;
    double rounded = below;
    // Compared with 0 because fmod gives -1 for negative odd numbers: -2.5 becomes -2, as 2.5
    // becomes 2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1;
    return static_cast<int>(rounded);
}

int fitPageZoom(QSize area, QSizeF sheet)
{
    const int across = roundHalfEven(area.width() / sheet.width() * 95);
    const int down = roundHalfEven(area.height() / sheet.height() * 95);
    return std::min(across, down);
}

int fitWidthZoom(QSize area, QSizeF sheet)
{
    return roundHalfEven(area.width() / sheet.width() * 98);
}

} // namespace tessaly
