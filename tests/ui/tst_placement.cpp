// Where the program's windows first appear: every one that centres itself
// does so in the screen's work area, whatever it is.

#include "mainwindowfixture.h"

#include "help/helpwindow.h"
#include "platform/windowstyle.h"
#include "ui/splashscreen.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tessaly;
using namespace tessaly::testing;

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredInTheWorkArea_data();
    void centredInTheWorkArea();
    void preparedWindowAppearsAsAnother_data();
    void preparedWindowAppearsAsAnother();
    void firstOpensLeaveTheMainWindowsControlsAlone();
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

namespace {
// A window of a few controls whose layout makes it wider than it was sized.
QWidget *windowWithControls(QWidget *owner, bool dialog)
{
    QWidget *window = dialog ? new QDialog(owner) : new QWidget(owner, Qt::Window);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("A caption long enough to widen the window it stands in"), window));
    layout->addWidget(new QLineEdit(window));
    layout->addWidget(new QPushButton(QStringLiteral("Close"), window));
    window->resize(120, 80);
    return window;
}
} // namespace

void TestPlacement::preparedWindowAppearsAsAnother_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("a dialog over its owner") << true;
    QTest::newRow("a window of its own") << false;
}

// A window made ready ahead of its showing has its window-system window at
// the size its showing gives it, and shows where and as large as the same
// window shown without that.
void TestPlacement::preparedWindowAppearsAsAnother()
{
    QFETCH(bool, dialog);
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    auto *ownerField = new QLineEdit(&owner);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    QWidget *plain = windowWithControls(dialog ? &owner : nullptr, dialog);
    QWidget *prepared = windowWithControls(dialog ? &owner : nullptr, dialog);
    const std::unique_ptr<QWidget> ownPlain(dialog ? nullptr : plain), ownPrepared(dialog ? nullptr : prepared);
    prepareNativeWindow(prepared);
    QVERIFY(prepared->windowHandle());
    QVERIFY(!prepared->isVisible());
    const QSize preparedSize = prepared->size();
    QVERIFY(preparedSize.width() > 120);
    // The owner's own controls stay part of its window.
    QVERIFY(!ownerField->internalWinId());

    for (QWidget *w : {plain, prepared}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QCOMPARE(prepared->size(), preparedSize);
    QCOMPARE(prepared->geometry(), plain->geometry());
    QVERIFY(!ownerField->internalWinId());
}

// The first opens prepared once the main window is painted make no native
// windows of the main window's controls (which would change how they are
// painted and found).
void TestPlacement::firstOpensLeaveTheMainWindowsControlsAlone()
{
    MainWindowFixture f;
    QWidget &main = f.start();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.findChild<QDialog *>(QStringLiteral("scheduleWindow"))
                && main.findChild<QDialog *>(QStringLiteral("scheduleWindow"))->windowHandle());
    const QList<QWidget *> controls = main.findChildren<QWidget *>();
    for (const QWidget *control : controls)
        if (!control->isWindow())
            QVERIFY2(!control->internalWinId(), qPrintable(control->objectName()));
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
