#include "platform/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// The icon's resource is compiled into this static library, where nothing
// refers to it: it is registered before its first use.
static void registerIconResource() { Q_INIT_RESOURCE(tessaly); }

namespace tessaly {

QIcon drawnIcon(int side, const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon printerPicture()
{
    return drawnIcon(20, [](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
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
    });
}

QIcon exitPicture()
{
    return drawnIcon(20, [](QPainter &p) {
        p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    });
}

QIcon applicationIcon()
{
    // The same picture the desktop's icon theme gets, drawn at any size.
    registerIconResource();
    return QIcon(QStringLiteral(":/tessaly.svg"));
}

QIcon disclaimerPicture()
{
    return drawnIcon(20, [](QPainter &p) {
        const QColor yellow(255, 214, 0);
        const QPen outline(QColor(0x80, 0x60, 0x00), 1);
        p.setPen(outline);
        p.setBrush(yellow);
        p.drawEllipse(QRectF(7.5, 1.5, 5, 5)); // the dot
        QPainterPath stem;                      // the stem with its serifs
        stem.moveTo(6.5, 8.5);
        stem.lineTo(12.5, 8.5);
        stem.lineTo(12.5, 16.5);
        stem.lineTo(14.5, 16.5);
        stem.lineTo(14.5, 18.5);
        stem.lineTo(5.5, 18.5);
        stem.lineTo(5.5, 16.5);
        stem.lineTo(7.5, 16.5);
        stem.lineTo(7.5, 10.5);
        stem.lineTo(6.5, 10.5);
        stem.closeSubpath();
        p.drawPath(stem);
    });
}

QIcon helpPicture()
{
    return drawnIcon(20, [](QPainter &p) {
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(255, 214, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        QPainterPath hook;
        hook.moveTo(6.8, 7.6);
        hook.cubicTo(6.8, 4.4, 13.2, 4.4, 13.2, 7.6);
        hook.cubicTo(13.2, 9.8, 10.0, 10.0, 10.0, 12.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x10, 0x20, 0x60), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x20, 0x60));
        p.drawEllipse(QRectF(8.7, 13.8, 2.6, 2.6));
    });
}

QIcon closePicture()
{
    return drawnIcon(16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));       // the dark doorway
        QPainterPath door;                          // the door swung open towards us
        door.moveTo(3.5, 1.5);
        door.lineTo(9.5, 3.5);
        door.lineTo(9.5, 15.5);
        door.lineTo(3.5, 14.5);
        door.closeSubpath();
        p.setPen(QPen(QColor(0x60, 0x38, 0x10), 1));
        p.setBrush(QColor(0xc0, 0x80, 0x30));
        p.drawPath(door);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 0));
        p.drawEllipse(QRectF(7.3, 8.3, 2.4, 2.4));  // the knob
    });
}

} // namespace tessaly
