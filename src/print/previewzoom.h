#pragma once

#include <QSize>
#include <QSizeF>

namespace tessaly {

// How the preview area sets its zoom.
enum class ZoomMode { Fixed, FitPage, FitWidth };

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value);

// The zoom (percent) that fits the whole sheet into the area: the smaller of
// the two directions, each with a small border (95 %).
int fitPageZoom(QSize area, QSizeF sheet);
// The zoom that fits the sheet's width into the area (98 %).
int fitWidthZoom(QSize area, QSizeF sheet);

} // namespace tessaly
