#include "platform/pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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

namespace {

// The picture of resources/tessaly.svg, the icon theme's copy, on its
// 64-unit square: a blue tile with five rising bars on a white base line.
void paintProgramIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setBrush(QColor(0xff, 0xd6, 0x40));
    for (int i = 0; i < 5; ++i) {
        const double height = 8 + 7 * i;
        p.drawRect(QRectF(10 + 9.5 * i, 48 - height, 7, height));
    }
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 50, 48, 3));
}

// Draws that picture at whatever size is asked, as an SVG would be drawn,
// without the SVG icon engine and its library: the window's icon is made
// before the window's first paint.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // Square, centred in rect, as the file's picture keeps its aspect.
        const int side = qMin(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 64.0, side / 64.0);
        paintProgramIcon(*painter);
        painter->restore();
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize pixels = actualSize(size, mode, state) * scale;
        QPixmap pixmap(pixels);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), pixels), mode, state);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QString key() const override { return QStringLiteral("tessaly-program-icon"); }
    QIconEngine *clone() const override { return new ProgramIconEngine; }
};

} // namespace

QIcon applicationIcon()
{
    // The same picture the desktop's icon theme gets, drawn at any size.
    return QIcon(new ProgramIconEngine);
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
