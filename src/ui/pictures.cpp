/*
 * Draws the program's icons with QPainter on transparent pixmaps, at a fixed pixel size per
 * picture. Shapes painted later cover earlier ones, so the order of the drawing calls decides what
 * shows in front.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tessaly {

namespace {
QPixmap canvas(int size = 20)
{
    // A new pixmap's content is undefined until filled; without the fill, stray pixels could show
    // around the shapes.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QIcon printerPicture()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // A pen one pixel wide, centred on a half coordinate, covers whole pixels (5.5 fills 5 to 6),
    // so antialiasing leaves the straight edges sharp.
    p.drawRect(QRectF(5.5, 1.5, 9, 7));       // paper going in
    p.setBrush(QColor(0xa0, 0xa0, 0xa0));
    p.drawRoundedRect(QRectF(1.5, 7.5, 17, 8), 1.5, 1.5); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 9, 6));      // printed sheet
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(QPointF(7, 15), QPointF(13, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0xa0, 0x00));
    p.drawEllipse(QRectF(14.5, 9, 2, 2));    // power light
    return QIcon(pixmap);
}

QIcon exitPicture()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 4), QPointF(4, 16));
    return QIcon(pixmap);
}

QIcon applicationIcon()
{
    QPixmap pixmap = canvas(64);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setBrush(QColor(255, 214, 64));
    // Each bar ends at y = 48 and grows upward: the first is 8 high from y = 40, the last 36 high
    // from y = 12.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(10 + i * 9.5, 48 - (8 + i * 7), 7, 8 + i * 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 50, 48, 3));
    return QIcon(pixmap);
}

} // namespace tessaly
