#include "windowstyle.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QPointer>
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

namespace {
QPointer<QWidget> &theMainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void prepareNativeWindow(QWidget *window)
{
    if (!window || !window->isWindow() || window->isVisible())
        return;
    // At the size its showing will give it: a layout lays the window out
    // first, and may widen it to what its controls need.
    if (QLayout *layout = window->layout())
        layout->activate();
    // Asked for its window-system window, a window with a parent would also
    // have its siblings, the parent's controls, made native windows.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        const bool siblings = !QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        window->winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, !siblings);
    }
}

void setMainWindow(QWidget *window) { theMainWindow() = window; }

QWidget *mainWindow() { return theMainWindow(); }

QWidget *frontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow();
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

namespace {

// Whose transient a window becomes when it is shown without one: its parent's
// window, or for a dialog made without a parent the window it is opened from.
QWidget *ownerFor(const QWidget *window)
{
    if (window->parentWidget())
        return window->parentWidget();
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Dialog || type == Qt::Sheet)
        return frontWindow();
    return nullptr;
}

class OwnedWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A widget's show event comes before its native window is mapped.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->windowHandle() && !widget->windowHandle()->transientParent())
                setOwnerWindow(widget, ownerFor(widget));
        }
        return false;
    }
};

} // namespace

void ownWindowsByTheirParents()
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(new OwnedWindows(app));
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
