#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;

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

// Puts the printer on the paper its queue uses by default, portrait, with
// the printable area it reports (see usePrintableArea). For a printer just
// chosen, whose page layout still holds what the last one, or Qt, had.
void usePrinterPaper(QPrinter &printer);

// Keeps the printer's paper and makes its page the whole sheet, with the
// printer's own unprintable edges as the margins for that paper and
// orientation: the report starts at the printable corner, nothing added.
void usePrintableArea(QPrinter &printer);

// Whether the printer has somewhere to send pages: a printer of the system, or
// a PDF file that the printer setup dialog named.
bool hasPrintTarget(const QPrinter &printer);

} // namespace tessaly
