// Where the program's windows first appear: every one that centres itself
// does so in the screen's work area, whatever it is.

#include "mainwindowfixture.h"

#include "help/helpwindow.h"
#include "ui/splashscreen.h"

#include <QScreen>
#include <QTest>

#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredInTheWorkArea_data();
    void centredInTheWorkArea();
};

void TestPlacement::centredInTheWorkArea_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("splash screen") << "splash";
    QTest::newRow("main window") << "main";
    QTest::newRow("help window, first shown") << "help";
}

void TestPlacement::centredInTheWorkArea()
{
    QFETCH(QString, which);
    MainWindowFixture f;
    std::unique_ptr<QWidget> owned;
    QWidget *window = nullptr;
    if (which == QLatin1String("splash")) {
        owned = std::make_unique<SplashScreen>();
        window = owned.get();
        window->show();
    } else if (which == QLatin1String("main")) {
        window = &f.start();
    } else {
        // No help file: the window still shows, with its report of the
        // missing file, and is placed as any other first showing.
        auto help = std::make_unique<HelpWindow>(f.appPath() + QStringLiteral("absent.qhc"));
        // Smaller than its own size, which nearly fills the test screen.
        help->resize(400, 300);
        help->move(0, 0);
        help->showContents();
        window = help.get();
        owned = std::move(help);
    }
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    const QRect frame = window->frameGeometry();
    const QPoint windowCentre = frame.center();
    // A window centred before it had its frame (the help window is
    // placed while hidden) sits off by half the frame's thickness.
    const QSize frameExtra = frame.size() - window->geometry().size();
    const int allowed = 2 + (frameExtra.width() + frameExtra.height()) / 2;
    QVERIFY2((screenCentre - windowCentre).manhattanLength() <= allowed,
             qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                            .arg(windowCentre.x())
                            .arg(windowCentre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
