/*
 * Gives a modal window its activation back, either by setting Qt's own record of the active window
 * when the X focus already rests there, or by asking for activation through the window system.
 * Both entry points check needsActivation() before they read the focus, which is Unknown wherever
 * X11 cannot be asked.
 */
#include "activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef TESSALY_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tessaly {

namespace {

enum class SystemFocus { OnWindow, Elsewhere, Unknown };

SystemFocus systemFocus(QWidget *window)
{
#ifdef TESSALY_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return SystemFocus::Unknown;
        // Waits for the X server's answer, so this is the real focus and not Qt's record of it;
        // the reply has to be freed by the caller.
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        if (!reply)
            return SystemFocus::Unknown;
        const bool onWindow = reply->focus == xcb_window_t(window->winId());
        std::free(reply);
        return onWindow ? SystemFocus::OnWindow : SystemFocus::Elsewhere;
    }
#else
    Q_UNUSED(window);
#endif
    return SystemFocus::Unknown;
}

bool needsActivation(QWidget *window)
{
    return window && window->isVisible() && !window->isMinimized() && QApplication::activeWindow() != window &&
           QApplication::activeModalWidget() == window;
}

} // namespace

void returnActivation(QWidget *window)
{
    if (!needsActivation(window))
        return;
    switch (systemFocus(window)) {
    case SystemFocus::OnWindow:
        // The focus event went to the window in front: take it as it came.
        QApplication::setActiveWindow(window);
        break;
    case SystemFocus::Elsewhere:
    case SystemFocus::Unknown:
        // Another active window of the program is left as it is.
        if (!QApplication::activeWindow())
            window->activateWindow();
        break;
    }
}

void keepActivation(QWidget *window)
{
    QPointer<QWidget> guard(window);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [guard](QWindow *now) {
        // A null now means that no window of the program has the focus. If the guarded window is
        // gone, needsActivation() returns false and systemFocus() never sees a null pointer.
        if (now || !needsActivation(guard) || systemFocus(guard) != SystemFocus::OnWindow)
            return;
        QApplication::setActiveWindow(guard);
    });
}

} // namespace tessaly
