#include "windowstyle.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tessaly {

void centreOnScreen(QWidget *window, ScreenArea area)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect within = area == ScreenArea::WorkArea ? screen->availableGeometry() : screen->geometry();
    window->move(within.x() + (within.width() - frame.width()) / 2,
                 within.y() + (within.height() - frame.height()) / 2);
}

QFrame *makeBevelledPanel(QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setGeometry(geometry);
    // A sunken box of one-pixel lines: dark then light outside, light then
    // dark inside, the lowered outer and raised inner bevel.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

int widenToText(QWidget *control)
{
    const int needed = control->sizeHint().width();
    const QRect place = control->geometry();
    if (needed <= place.width())
        return 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        alignment = label->alignment();
    const int gained = needed - place.width();
    int left = place.x();
    if (alignment & Qt::AlignRight)
        left -= gained;
    else if (alignment & Qt::AlignHCenter)
        left -= gained / 2;
    control->setGeometry(left, place.y(), needed, place.height());
    return gained;
}

} // namespace tessaly
