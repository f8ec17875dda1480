/*
 * Converts lengths between points, design units and device pixels, and builds the PageGeometry a
 * report is laid out on, either from a device's page layout or as a fixed page without a printer.
 * Horizontal and vertical lengths use their own resolution throughout, since a printer's two may
 * differ.
 */
#include "pagegeometry.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <cmath>

namespace tessaly {

namespace {
int toPixels(double points, int dpi)
{
    // A point is 1/72 inch: 595 points at 600 dpi are 4958.33, so 4958 pixels.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}
} // namespace

int PageGeometry::toDeviceX(double units) const
{
    // Rounds to the nearest pixel, halves away from zero: 10 units at 600 dpi are 62.5, so 63.
    return static_cast<int>(std::lround(units * dpiX / kDesignDpi));
}

int PageGeometry::toDeviceY(double units) const
{
    return static_cast<int>(std::lround(units * dpiY / kDesignDpi));
}

QSizeF PageGeometry::paperInDesignUnits() const
{
    return {toDesignX(paper.width()), toDesignY(paper.height())};
}

QPointF PageGeometry::printableOffsetInDesignUnits() const
{
    return {toDesignX(printable.left() - paper.left()), toDesignY(printable.top() - paper.top())};
}

PageGeometry PageGeometry::defaultPage()
{
    PageGeometry page;
    page.paper = QRect(0, 0, 816, 1056); // 8.5 x 11 inches
    page.printable = page.paper;
    page.printer = false;
    return page;
}

PageGeometry PageGeometry::ofDevice(const QPagedPaintDevice &device)
{
    PageGeometry page;
    page.dpiX = device.logicalDpiX();
    page.dpiY = device.logicalDpiY();
    // Points rather than QPageLayout's pixel rectangles, which assume one
    // resolution for both directions.
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    page.paper = QRect(0, 0, toPixels(full.width(), page.dpiX), toPixels(full.height(), page.dpiY));
    // The edges are rounded and then subtracted, so the right and bottom edges land on their own
    // rounded positions. QRectF::right() is left plus width, without the off-by-one of
    // QRect::right().
    const int left = toPixels(paint.left(), page.dpiX);
    const int top = toPixels(paint.top(), page.dpiY);
    page.printable = QRect(left, top, toPixels(paint.right(), page.dpiX) - left,
                           toPixels(paint.bottom(), page.dpiY) - top);
    page.printer = true;
    return page;
}

bool hasPrintTarget(const QPrinter &printer)
{
    // PDF output needs just a file name; a system printer needs a name and must also be valid.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && printer.isValid();
}

} // namespace tessaly
