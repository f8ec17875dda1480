#include "eventcounter.h"
#include "fakeplatform.h"
#include "ui/mainwindow.h"
#include "ui/splashscreen.h"

#include <QApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

using namespace tessaly;

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void lookAndTimer();
    void border_data();
    void border();
    void subtitleReadsClearly();
    void timerHidesWithoutDestroying();
    void closingMainWindowEndsProgram();
    void mainWindowMadeWhileMapped();
};

void TestSplash::lookAndTimer()
{
    SplashScreen splash;
    QCOMPARE(splash.size(), QSize(326, 184));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(splash.windowTitle(), QStringLiteral("Tessaly"));
    QVERIFY(splash.timer()->isSingleShot());
    QCOMPARE(splash.timer()->interval(), 7000);
    QVERIFY(!splash.timer()->isActive()); // start-up starts it
    QCOMPARE(SplashScreen::startUpPicture().size(), QSize(300, 162));
}

namespace {
const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kLight(0xff, 0xff, 0xff);
const QColor kShadow(0x80, 0x80, 0x80);

// Relative luminance and contrast ratio as accessibility guides define them.
double luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
} // namespace

void TestSplash::border_data()
{
    // Each ring of the frame, as a rectangle inset from the window's edge,
    // with the colours of its top-left and bottom-right sides.
    QTest::addColumn<int>("inset");
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");
    QTest::newRow("outer bevel, raised") << 0 << kLight << kShadow;
    for (int inset = 1; inset <= 5; ++inset)
        QTest::newRow(qPrintable(QStringLiteral("silver border %1").arg(inset))) << inset << kSilver << kSilver;
    QTest::newRow("inner bevel, lowered") << 6 << kShadow << kLight;
    QTest::newRow("white panel") << 7 << QColor(Qt::white) << QColor(Qt::white);
}

void TestSplash::border()
{
    QFETCH(int, inset);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);
    SplashScreen splash;
    const QImage shot = splash.grab().toImage();
    QCOMPARE(shot.size(), QSize(326, 184));
    const QRect ring = shot.rect().adjusted(inset, inset, -inset, -inset);
    // The corners of a bevel belong to either side; the sides between them
    // are checked whole.
    for (int x = ring.left() + 1; x < ring.right(); ++x) {
        QCOMPARE(shot.pixelColor(x, ring.top()), topLeft);
        if (inset < 7)
            QCOMPARE(shot.pixelColor(x, ring.bottom()), bottomRight);
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        QCOMPARE(shot.pixelColor(ring.left(), y), topLeft);
        if (inset < 7)
            QCOMPARE(shot.pixelColor(ring.right(), y), bottomRight);
    }
}

// The line under the name stands on plain white, in a colour that contrasts
// with it well, and the whole of it is inside the picture.
void TestSplash::subtitleReadsClearly()
{
    const QImage picture = SplashScreen::startUpPicture().toImage();
    const QRect area = SplashScreen::subtitleArea();
    QVERIFY(picture.rect().contains(area));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    QVERIFY(QFontMetrics(font).horizontalAdvance(SplashScreen::subtitle()) < area.width());
    QVERIFY(SplashScreen::subtitle().endsWith(QLatin1String("1.6.07")));
    int background = 0;
    int ink = 0;
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c == QColor(Qt::white)) {
                ++background;
                continue;
            }
            // Anything else is the text or its smoothed edge: never a colour
            // of the band or the bars (warmer than it is blue).
            QVERIFY2(c.blue() >= c.red(), qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(c.name())));
            ++ink;
            best = qMax(best, contrast(c, Qt::white));
        }
    }
    QVERIFY(background > area.width() * area.height() * 3 / 4);
    QVERIFY(ink > 100);
    QVERIFY2(best >= 7.0, qPrintable(QString::number(best)));
}

void TestSplash::timerHidesWithoutDestroying()
{
    SplashScreen splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.timer()->setInterval(10);
    splash.timer()->start();
    QTRY_VERIFY(!splash.isVisible());
    QVERIFY(!splash.timer()->isActive());
    // Hidden, it lets go of its picture; shown again, it has it back.
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QColor band = splash.grab().toImage().pixelColor(13 + 5, 12 + 5);
    QVERIFY2(qAbs(band.red() - 0x1f) + qAbs(band.green() - 0x4e) + qAbs(band.blue() - 0x8c) < 40,
             qPrintable(band.name()));
}

void TestSplash::closingMainWindowEndsProgram()
{
    testing::FakePlatform platform;
    QTemporaryDir folder;
    SplashScreen splash;
    splash.show();
    MainWindow window(folder.path() + QLatin1Char('/'));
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

// Start-up makes the main window while the splash is being mapped; the
// splash is painted between the window's parts once it is exposed (once),
// and is on the screen with its picture when showPainted returns.
void TestSplash::mainWindowMadeWhileMapped()
{
    testing::FakePlatform platform;
    QTemporaryDir folder;
    SplashScreen splash;
    testing::EventCounter counter(QEvent::Paint);
    splash.installEventFilter(&counter);
    std::optional<MainWindow> window;
    bool shownMeanwhile = false;
    QList<int> paintedInPart;
    splash.showPainted([&] {
        shownMeanwhile = splash.isVisible();
        window.emplace(folder.path() + QLatin1Char('/'), nullptr, [&] {
            const int before = counter.count;
            splash.paintOnceExposed();
            paintedInPart << counter.count - before;
        });
    });
    const int afterwards = counter.count;
    QVERIFY(shownMeanwhile);
    QVERIFY(window.has_value());
    QVERIFY(!window->isVisible());
    QVERIFY2(paintedInPart.size() >= 2, qPrintable(QString::number(paintedInPart.size())));
    // The offscreen screen exposes a window when it is shown: the first
    // part's call paints it, the later ones and showPainted itself not again.
    QVERIFY2(paintedInPart.first() > 0, qPrintable(QString::number(paintedInPart.first())));
    for (qsizetype i = 1; i < paintedInPart.size(); ++i)
        QCOMPARE(paintedInPart[i], 0);
    QCOMPARE(counter.count, afterwards);
    QVERIFY(splash.windowHandle()->isExposed());
    auto *logo = splash.findChild<QLabel *>(QStringLiteral("ImgLogo"));
    QVERIFY(logo);
    QVERIFY(!logo->pixmap().isNull());
    // The window is whole: grid and status line made.
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("grdLS")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("NStatusLine1")));
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
