#include "branding/branding.h"
#include "branding/typeface.h"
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

    // The windows were laid out for Arial's metrics; without it or Liberation
    // Sans they still show every text whole, widened to the family in use.
    if (!tessaly::programFontIsMetricCompatible())
        qWarning("Tessaly: neither Arial nor Liberation Sans is installed (Debian package fonts-liberation); "
                 "the windows use %s and widen their controls to it.",
                 qPrintable(tessaly::programFontFamily()));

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
    window.show();
    splash.raise();
    return app.exec();
}
