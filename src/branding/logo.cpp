#include "branding/logo.h"

#include <QFont>
#include <QPainter>

namespace tessaly {

QPixmap makerLogoPicture()
{
    QPixmap pixmap(144, 155);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A ring around a rising stack of coins: saving and paying down, month
    // by month. Kept right of x 44 and between y 24 and 138.
    const QColor navy(0x1f, 0x4e, 0x8c);
    const QColor gold(255, 196, 32);
    const QRectF ring(50, 28, 84, 84);
    p.setPen(QPen(navy, 6));
    p.setBrush(Qt::white);
    p.drawEllipse(ring);
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1));
    p.setBrush(gold);
    for (int column = 0; column < 3; ++column) {
        const int coins = 2 + column * 2;
        for (int i = 0; i < coins; ++i) {
            const QRectF coin(64 + column * 19, 94 - i * 7.0, 17, 7);
            p.drawEllipse(coin);
        }
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(17);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(font);
    p.setPen(navy);
    p.drawText(QRectF(44, 112, 100, 22), Qt::AlignCenter, QStringLiteral("ORVANTA"));
    return pixmap;
}

} // namespace tessaly
