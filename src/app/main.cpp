#include "branding/branding.h"
#include "platform/sessionend.h"
#include "ui/mainwindow.h"
#include "ui/splashscreen.h"
#include "ui/tooltipdelay.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(tessaly::kAppTitle);
    QApplication::setApplicationVersion(tessaly::kAppVersion);
    QApplication::setOrganizationName(tessaly::kMakerName);

    // Before the first window, so no widget is polished twice; the main
    // window's creation asks for it again and finds it done.
    tessaly::setToolTipDelay500();

    // The splash shows while the rest of start-up runs, so it is painted at once.
    tessaly::SplashScreen splash;
    splash.timer()->start();
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    tessaly::MainWindow window;
    // The session's end keeps the last values as the close button does.
    tessaly::SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &tessaly::SessionEnd::endRequested, &window, &tessaly::MainWindow::endSession);
    QObject::connect(&sessionEnd, &tessaly::SessionEnd::saveRequested, &window,
                     &tessaly::MainWindow::saveLastValues, Qt::DirectConnection);
    window.show();
    splash.raise();
    return app.exec();
}
