#include "branding/branding.h"
#include "branding/typeface.h"
#include "platform/sessionend.h"
#include "platform/displayloss.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/windowstyle.h"
#include "ui/mainwindow.h"
#include "ui/splashscreen.h"
#include "ui/tooltipdelay.h"
#include "modulelinks.h"

#include <QApplication>
#include <QDBusConnection>
#include <QList>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>

#ifdef TESSALY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

const char kUsage[] = "Usage: tessaly [--help | --version]\n"
                      "\n"
                      "Opens the Tessaly window: grids of monthly payments, loan amounts, rates\n"
                      "and terms for fixed-rate loans. The program takes no other arguments;\n"
                      "tessaly-grid prints the same grids and schedules on the command line.\n"
                      "\n"
                      "  -h, --help     show this help and exit\n"
                      "      --version  show the version and exit\n";

// The arguments are read before any window system is asked for, so that
// --help and --version answer on a terminal without a display. Returns the
// exit status when the program ends here.
int answerArguments(int argc, char *argv[])
{
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            help = true;
        } else if (std::strcmp(word, "--version") == 0) {
            version = true;
        } else {
            if (word[0] == '-' && word[1] != '\0')
                std::fprintf(stderr, "tessaly: unknown option %s\n\n%s", word, kUsage);
            else
                std::fprintf(stderr, "tessaly: unexpected argument '%s'\n\n%s", word, kUsage);
            return 2;
        }
    }
    if (help)
        std::fputs(kUsage, stdout);
    else if (version)
        std::printf("tessaly (%s) %s\n", qPrintable(tessaly::kAppTitle), qPrintable(tessaly::kAppVersion));
    else
        return -1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// What the window system's libraries say while the application connects to
// the display: held back, so that a failure to connect ends in one line of
// our own, and passed on unchanged once the connection stands.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    // Qt cannot go on without a platform to show windows on and would abort;
    // the user learns which display could not be reached.
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    const bool none = (!x11 || !*x11) && (!wayland || !*wayland);
    if (none)
        std::fputs("tessaly: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
    else
        std::fprintf(stderr, "tessaly: cannot open the window on the display (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                     x11 && *x11 ? x11 : "unset", wayland && *wayland ? wayland : "unset");
    std::fflush(stderr);
    std::_Exit(1);
}

void passOnHeldMessages()
{
    for (const HeldMessage &m : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    heldMessages.clear();
}

// Whether the window system the application is about to connect to is one
// with a desktop session bus (X11 or Wayland, the platforms Qt chooses by
// itself here), decided before it connects: the bus is joined meanwhile.
bool onDesktopPlatform()
{
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    if (!chosen || !*chosen)
        return true;
    return std::strncmp(chosen, "xcb", 3) == 0 || std::strncmp(chosen, "wayland", 7) == 0;
}

// The font system's configuration and caches (dozens of files) are read on
// a thread while the application connects to the display, which reads no
// font; the font database then finds them loaded.
std::future<void> startReadingFontConfiguration()
{
#ifdef TESSALY_FONTCONFIG
    return std::async(std::launch::async, [] { FcInit(); });
#else
    return {};
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = answerArguments(argc, argv); status >= 0)
        return status;
    tessaly::setUpHeapForIdling();

    std::future<void> fontConfiguration = startReadingFontConfiguration();
    // The accessibility bridge joins the session bus when the first window
    // is made and waits for the connection (where the desktop has no bus,
    // for one to be started). The connection is begun here, on a thread of
    // its own, and comes about while the application connects to the display.
    // The first thread to use Qt is the one Qt takes for its main thread:
    // this one, before another joins the bus.
    QThread::currentThread();
    std::future<void> busConnecting;
    if (onDesktopPlatform())
        busConnecting = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    passOnHeldMessages();

    if (fontConfiguration.valid())
        fontConfiguration.wait();
    QApplication::setApplicationName(tessaly::kAppTitle);
    QApplication::setApplicationVersion(tessaly::kAppVersion);
    QApplication::setOrganizationName(tessaly::kMakerName);

    // The windows were laid out for Arial's metrics; without it or Liberation
    // Sans they still show every text whole, widened to the family in use.
    if (!tessaly::programFontIsMetricCompatible())
        qWarning("Tessaly: neither Arial nor Liberation Sans is installed (Debian package fonts-liberation); "
                 "the windows use %s and widen their controls to it.",
                 qPrintable(tessaly::programFontFamily()));

    // Before the first window, so no widget is polished twice; the main
    // window's creation asks for it again and finds it done.
    tessaly::setToolTipDelay500();
    // Dialogs and message boxes in front of the window they belong to, on
    // every desktop.
    tessaly::ownWindowsByTheirParents();
    // Help opens in the program's own help window, made from the help
    // module on the first help command.
    tessaly::Platform::setHelpViewerFactory(tessaly::openHelpModule);

    // The splash shows while the rest of start-up runs, so it is painted at
    // once: the main window is made while the window system maps it.
    tessaly::SplashScreen splash;
    splash.timer()->start();
    std::optional<tessaly::MainWindow> made;
    splash.showPainted([&made, &splash] { made.emplace(QString(), nullptr, [&splash] { splash.paintOnceExposed(); }); });
    tessaly::MainWindow &window = *made;
    tessaly::setMainWindow(&window);
    // A compositor or X server that goes away ends the program at once;
    // the last values are written first, as closing would.
    tessaly::saveOnDisplayLoss([&window] { window.saveLastValuesSilently(); });
    // The session's end keeps the last values as the close button does.
    tessaly::SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &tessaly::SessionEnd::endRequested, &window, &tessaly::MainWindow::endSession);
    QObject::connect(&sessionEnd, &tessaly::SessionEnd::saveRequested, &window,
                     &tessaly::MainWindow::saveLastValues, Qt::DirectConnection);
    window.show();
    splash.stayInFrontOf(&window);
    return app.exec();
}
