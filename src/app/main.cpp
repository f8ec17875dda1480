#include "branding/branding.h"
#include "platform/displayloss.h"
#include "platform/windowstyle.h"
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
    // Dialogs and message boxes in front of the window they belong to, on
    // every desktop.
    tessaly::ownWindowsByTheirParents();

    // The splash shows while the rest of start-up runs, so it is painted at once.
    tessaly::SplashScreen splash;
    splash.timer()->start();
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    tessaly::MainWindow window;
    tessaly::setMainWindow(&window);
    // A compositor or X server that goes away ends the program at once;
    // the last values are written first, as closing would.
    tessaly::saveOnDisplayLoss([&window] { window.saveLastValuesSilently(); });
    window.show();
    splash.stayInFrontOf(&window);
    return app.exec();
}
