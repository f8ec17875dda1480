#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>

class QPageLayout;
class QPagedPaintDevice;

namespace tessaly {

// Report layouts are written in design units of 1/96 inch, one screen pixel
// at the standard resolution.
constexpr int kDesignDpi = 96;

// The page a report is laid out on, in the device pixels of the device that
// prints it: the whole sheet and, inside it, the printable area that a page
// of the report covers. Band positions start at the printable area's corner.
struct PageGeometry {
    int dpiX = kDesignDpi;
    int dpiY = kDesignDpi;
    QRect paper;     // the whole sheet, its top-left corner at (0, 0)
    QRect printable; // the printable area, in the sheet's coordinates
    // False for the engine's own page, used when there is no printer at all.
    bool printer = false;

    int toDeviceX(double units) const;
    int toDeviceY(double units) const;
    double toDesignX(double pixels) const { return pixels * kDesignDpi / dpiX; }
    double toDesignY(double pixels) const { return pixels * kDesignDpi / dpiY; }

    // The sheet and the printable area's offset and height at zoom 100.
    QSizeF paperInDesignUnits() const;
    QPointF printableOffsetInDesignUnits() const;
    double printableHeightInDesignUnits() const { return toDesignY(printable.height()); }

    // US Letter at the design resolution, all of it printable: the page when
    // no printer is installed.
    static PageGeometry defaultPage();
    // The page of a printer or PDF writer, from its page layout and resolution:
    // the sheet less the layout's margins is the printable area.
    static PageGeometry ofDevice(const QPagedPaintDevice &device);
    static PageGeometry ofLayout(const QPageLayout &layout, int dpiX, int dpiY);

    bool operator==(const PageGeometry &) const = default;
};

// Where a painter on the device has its origin, in the sheet's device pixels:
// the corner of the sheet in full-page mode, of the margins otherwise.
QPoint paintOrigin(const QPagedPaintDevice &device);

} // namespace tessaly
