#include "windowstyle.h"

#include <QFrame>
#include <QGuiApplication>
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

} // namespace tessaly
