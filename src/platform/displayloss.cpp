#include "displayloss.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace tessaly {

namespace {

// The save, and whether it has run: it runs once, on the GUI thread.
struct PendingSave {
    std::mutex mutex;
    std::condition_variable finished;
    std::function<void()> save;
    bool running = false;
    bool done = false;
};

PendingSave &pending()
{
    static PendingSave state;
    return state;
}

QtMessageHandler previousHandler = nullptr;

void runSaveOnce()
{
    PendingSave &p = pending();
    std::function<void()> save;
    {
        const std::lock_guard lock(p.mutex);
        if (p.running || p.done || !p.save)
            return;
        p.running = true;
        save = std::exchange(p.save, {});
    }
    save();
    const std::lock_guard lock(p.mutex);
    p.running = false;
    p.done = true;
    p.finished.notify_all();
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        if (isDisplayLossMessage(message.toLocal8Bit().constData())) {
            if (onGuiThread()) {
                runSaveOnce();
            } else if (QCoreApplication *app = QCoreApplication::instance()) {
                // Qt's reading threads end the process right after this
                // warning as well: this one waits (a bounded while) for the
                // GUI thread to save. Should that thread be stuck, the
                // program ends without the save, as it would have.
                QMetaObject::invokeMethod(app, [] { runSaveOnce(); }, Qt::QueuedConnection);
                PendingSave &p = pending();
                std::unique_lock lock(p.mutex);
                if (p.save || p.running)
                    p.finished.wait_for(lock, std::chrono::seconds(5), [&p] { return p.done && !p.running; });
            }
        }
    }
    // The message is still printed as Qt would. Qt hands back its own default
    // handler when none was installed before.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool isDisplayLossMessage(const char *message)
{
    // "The Wayland connection broke. Did the Wayland compositor die?",
    // "The Wayland connection experienced a fatal error: ...",
    // "The X11 connection broke (error N). Did the X11 server die?"
    return std::strncmp(message, "The Wayland connection ", 23) == 0
           || std::strncmp(message, "The X11 connection broke", 24) == 0;
}

void saveOnDisplayLoss(std::function<void()> save)
{
    {
        PendingSave &p = pending();
        const std::lock_guard lock(p.mutex);
        p.save = std::move(save);
        p.done = false;
    }
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(handleMessage);
        return true;
    }();
    (void)installed;
}

} // namespace tessaly
