#include "pagestore.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>

namespace tessaly {

void PageStore::render(QPainter &painter, int index) const
{
    const QPicture &page = m_pages.at(index);
    // A picture plays back scaled from its own resolution to the device's;
    // these pages are recorded in device pixels already, so that scaling is
    // taken out again.
    const QPaintDevice *device = painter.device();
    painter.save();
    painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(), double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

void PageStore::print(QPagedPaintDevice &device) const
{
    if (m_pages.isEmpty())
        return;
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError("the printer did not start the print job");
    // The pages start at the printable corner, wherever the device puts
    // its painter's origin.
    const QPoint shift = m_geometry.printable.topLeft() - paintOrigin(device);
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            throw PrintError("the printer did not take a new page");
        painter.save();
        painter.translate(shift);
        render(painter, i);
        painter.restore();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!painter.end())
        throw PrintError("the printer did not finish the print job");
}

void PageStore::clear()
{
    m_pages.clear();
}

void PageStore::reset(const PageGeometry &geometry)
{
    m_geometry = geometry;
    m_pages.clear();
}

} // namespace tessaly
