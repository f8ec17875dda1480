#include "platform/appinfo.h"
#include "ui/mainwindow.h"
#include "ui/splash.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(tessaly::kAppTitle);
    QApplication::setApplicationVersion(tessaly::kAppVersion);
    QApplication::setOrganizationName(tessaly::kMakerName);

    // The splash shows while the rest of start-up runs, so it is painted at once.
    tessaly::TSplashScreen splash;
    splash.timer()->start();
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    tessaly::TfrmMain window;
    window.show();
    splash.raise();
    return app.exec();
}
