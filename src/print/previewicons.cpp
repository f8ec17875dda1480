/*
 * Paints five small pictures as shapes, each public function handing drawnIcon a lambda that draws
 * through the painter it receives. The page buttons share one arrow routine; the zoom buttons
 * share one lens, which calls back for the sign inside it. Nothing is kept between calls, so each
 * call asks drawnIcon again.
 */
#include "previewicons.h"

#include "platform/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace tessaly::previewicons {

namespace {

void arrow(QPainter &p, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(11, 3);
        path.lineTo(4, 8);
        path.lineTo(11, 13);
    } else {
        // The left arrow mirrored about x = 8: 11 becomes 5 and 4 becomes 12.
        path.moveTo(5, 3);
        path.lineTo(12, 8);
        path.lineTo(5, 13);
    }
    path.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 96), 1));
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(path);
}

// A magnifying glass; `inside` draws what the lens shows.
void magnifier(QPainter &p, const std::function<void(QPainter &)> &inside)
{
    // The handle goes first, so the lens covers its round inner end.
    p.setPen(QPen(QColor(80, 60, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    // Runs last, or the lens fill would hide it; the lens's pen and brush are still set.
    inside(p);
}

} // namespace

QIcon previousPage()
{
    return drawnIcon(16, [](QPainter &p) { arrow(p, true); });
}

QIcon nextPage()
{
    return drawnIcon(16, [](QPainter &p) { arrow(p, false); });
}

QIcon zoomFitPage()
{
    return drawnIcon(16, [](QPainter &p) {
        magnifier(p, [](QPainter &q) {
            q.setPen(QPen(Qt::black, 0.8));
            q.setBrush(Qt::white);
            // Centred on the lens at (6.5, 6.5), with corners about 3.6 from it, inside the radius
            // of 5.
            q.drawRect(QRectF(4.5, 3.5, 4, 6));
        });
    });
}

QIcon zoomActualSize()
{
    return drawnIcon(16, [](QPainter &p) {
        magnifier(p, [](QPainter &q) {
            q.setPen(QPen(Qt::black, 1.2));
            q.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
            q.drawLine(QPointF(5.2, 5.2), QPointF(6.5, 4));
        });
    });
}

QIcon zoomFitWidth()
{
    return drawnIcon(16, [](QPainter &p) {
        magnifier(p, [](QPainter &q) {
            q.setPen(QPen(Qt::black, 1));
            q.drawLine(QPointF(3.5, 6.5), QPointF(9.5, 6.5));
            q.drawLine(QPointF(3.5, 6.5), QPointF(5, 5));
            q.drawLine(QPointF(3.5, 6.5), QPointF(5, 8));
            q.drawLine(QPointF(9.5, 6.5), QPointF(8, 5));
            q.drawLine(QPointF(9.5, 6.5), QPointF(8, 8));
        });
    });
}

} // namespace tessaly::previewicons
