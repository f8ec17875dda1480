/*
 * Turns SIGTERM, SIGHUP and the session manager's save request into Qt signals. The signal handler
 * only writes a byte to one end of a socket pair. A notifier on the other end wakes the event
 * loop, where readSignal emits endRequested.
 */
#include "sessionend.h"

#include "errorhook.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaly {

namespace {
// The handler may only write a byte; the event loop reads it.
int g_signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};
} // namespace

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    // The pair outlives the object, so a later SessionEnd uses it again.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    if (g_signalPipe[0] >= 0) {
        // Non-blocking, so that a full buffer cannot hang the handler.
        for (const int fd : g_signalPipe)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : kEndSignals)
            ::sigaction(number, &action, nullptr);
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Direct, so that saveRequested is emitted before the session manager's request returns.
        connectGuarded(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { emit saveRequested(); },
                       Qt::DirectConnection);
    }
}

SessionEnd::~SessionEnd()
{
    // From here the signals end the program as they would have without it.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kEndSignals)
        ::sigaction(number, &action, nullptr);
}

void SessionEnd::readSignal()
{
    // Signals that pile up, say three bytes, are taken in one read and give one endRequested.
    char bytes[16];
    const ssize_t n = ::read(g_signalPipe[1], bytes, sizeof bytes);
    if (n > 0)
        emit endRequested();
}

} // namespace tessaly
