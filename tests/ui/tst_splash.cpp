#include "fakeplatform.h"
#include "ui/mainwindow.h"
#include "ui/splash.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessaly;

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void lookAndTimer();
    void timerHidesWithoutDestroying();
    void closingMainWindowEndsProgram();
};

void TestSplash::lookAndTimer()
{
    TSplashScreen splash;
    QCOMPARE(splash.size(), QSize(326, 184));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(splash.windowTitle(), QStringLiteral("Tessaly"));
    QVERIFY(splash.timer()->isSingleShot());
    QCOMPARE(splash.timer()->interval(), 7000);
    QVERIFY(!splash.timer()->isActive()); // start-up starts it
    QCOMPARE(TSplashScreen::startUpPicture().size(), QSize(300, 162));
}

void TestSplash::timerHidesWithoutDestroying()
{
    TSplashScreen splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.timer()->setInterval(10);
    splash.timer()->start();
    QTRY_VERIFY(!splash.isVisible());
    QVERIFY(!splash.timer()->isActive());
}

void TestSplash::closingMainWindowEndsProgram()
{
    testing::FakePlatform platform;
    QTemporaryDir folder;
    TSplashScreen splash;
    splash.show();
    TfrmMain window(folder.path() + QLatin1Char('/'));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The splash, still up, does not keep the program running: closing the
    // main window ends the event loop.
    bool timedOut = false;
    bool splashUp = false;
    QTimer::singleShot(50, &window, [&] {
        splashUp = splash.isVisible();
        window.close();
    });
    QTimer::singleShot(10000, qApp, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(splashUp);
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
