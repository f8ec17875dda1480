#include "windowstyle.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QWindow>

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

QWidget *frontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void setOwnerWindow(QWidget *window, QWidget *owner)
{
    if (!window || !owner)
        return;
    QWidget *top = owner->window();
    if (top == window || !top->isVisible())
        return;
    window->winId();
    top->winId();
    if (window->windowHandle() && top->windowHandle())
        window->windowHandle()->setTransientParent(top->windowHandle());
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
