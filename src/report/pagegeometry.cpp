/*
 * Converts between a report's design units, a page layout's points and a device's pixels, and
 * builds the page rectangles that reports are laid out on. Each conversion to pixels rounds to the
 * nearest whole one, using the resolution of its own direction.
 */
#include "pagegeometry.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

#include <cmath>

namespace tessaly {

namespace {
int toPixels(double points, int dpi)
{
    return static_cast<int>(std::lround(points * dpi / 72.0));
}
} // namespace

int PageGeometry::toDeviceX(double units) const
{
    // Halves round away from zero: at 1200 dpi one unit is 12.5 pixels and gives 13, while two
    // units give 25. Add positions in design units and convert the sum, or the rounding errors add
    // up.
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
    return ofLayout(device.pageLayout(), device.logicalDpiX(), device.logicalDpiY());
}

PageGeometry PageGeometry::ofLayout(const QPageLayout &layout, int dpiX, int dpiY)
{
    PageGeometry page;
    page.dpiX = dpiX;
    page.dpiY = dpiY;
    // Points rather than QPageLayout's pixel rectangles, which assume one
    // resolution for both directions. The margins count in full-page mode
    // too, where the painter's origin is the sheet's corner.
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QRectF paint = full.marginsRemoved(margins);
    page.paper = QRect(0, 0, toPixels(full.width(), page.dpiX), toPixels(full.height(), page.dpiY));
    const int left = toPixels(paint.left(), page.dpiX);
    const int top = toPixels(paint.top(), page.dpiY);
    // The size comes from the rounded edges: a Letter sheet with 18-point margins at 1200 dpi has
    // its left edge at 300 and its right at 9900, so it is 9600 wide.
    page.printable = QRect(left, top, toPixels(paint.right(), page.dpiX) - left,
                           toPixels(paint.bottom(), page.dpiY) - top);
    page.printer = true;
    return page;
}

QPoint paintOrigin(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // Rounded as in ofLayout, so for the same layout outside full-page mode the shift in
    // PageStore::print comes to zero.
    return {toPixels(paint.left(), device.logicalDpiX()), toPixels(paint.top(), device.logicalDpiY())};
}

} // namespace tessaly
