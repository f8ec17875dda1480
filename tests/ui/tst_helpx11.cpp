// Real windows in a real X server (started by helpx11.sh): the help window
// opens the built help at its contents and goes away on Quit; About and
// Disclaimer are photographed, and turn down a window manager's close request.
// Environment: TESSALY_HELP_FILE, TESSALY_X11CLOSE, TESSALY_ARTEFACTS.
#include "ui/aboutbox.h"
#include "ui/disclaimerwindow.h"
#include "help/helpviewerfactory.h"
#include "help/helpwindow.h"
#include "platform/platform.h"
#include "ui/urllabel.h"

#include <QApplication>
#include <QDir>
#include <QHelpEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

QString env(const char *name) { return qEnvironmentVariable(name); }

// The ids of the mapped X windows with exactly this title, as another X
// client sees them.
QStringList visibleWindows(const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    if (!search.waitForFinished(10000))
        return {QStringLiteral("xdotool did not answer")};
    return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool closeLikeAWindowManager(const QString &title)
{
    return QProcess::execute(env("TESSALY_X11CLOSE"), {title}) == 0;
}

// What the X server shows of a window.
QImage photograph(QWidget *window, const QString &name)
{
    const QRect frame = window->frameGeometry();
    const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    shot.save(QDir(env("TESSALY_ARTEFACTS")).filePath(name));
    return shot;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}
bool reddish(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
bool bluish(QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }
bool whiteish(QColor c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; }
bool dark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool navy(QColor c) { return qAbs(c.red() - 0x1f) < 40 && qAbs(c.green() - 0x4e) < 40 && qAbs(c.blue() - 0x8c) < 40; }

} // namespace

class TestHelpX11 : public QObject {
    Q_OBJECT

    QString m_helpFile;

private slots:
    void initTestCase();
    void helpOpensAtContentsAndQuits();
    void informationWindows_data();
    void informationWindows();
    void helpLeftOpenAtExit();
};

void TestHelpX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_helpFile = env("TESSALY_HELP_FILE");
    QVERIFY2(QFile::exists(m_helpFile), qPrintable(m_helpFile));
    QVERIFY(QFile::exists(env("TESSALY_X11CLOSE")));
    QVERIFY(QDir().mkpath(env("TESSALY_ARTEFACTS")));
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
    // The program's own viewer, as the program names it.
    Platform::setHelpViewerFactory(makeHelpViewer);
}

void TestHelpX11::helpOpensAtContentsAndQuits()
{
    QtHelpViewer viewer;
    viewer.command(m_helpFile, HelpCommand::Contents);
    HelpWindow *window = viewer.window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(visibleWindows(QStringLiteral("Tessaly Help")).size(), 1);
    QCOMPARE(window->currentTab(), QStringLiteral("Contents"));
    QCOMPARE(window->currentPageTitle(), QStringLiteral("Tessaly Help: Contents"));
    QVERIFY(window->page()->toPlainText().contains(QLatin1String("The four calculation modes")));
    // Both halves are really drawn: the page's blue headings, and the
    // topics of the contents tree once it has been filled.
    auto area = [&](QWidget *part) { return QRect(part->mapTo(window, QPoint(0, 0)), part->size()); };
    QWidget *tree = window->tabs()->currentWidget();
    QImage contentsShot;
    QTRY_VERIFY((contentsShot = photograph(window, QStringLiteral("help-contents.png")), true)
                && countPixels(contentsShot, area(window->page()), navy) > 50
                && countPixels(contentsShot, area(tree), dark) > 200);

    // The index replaces the tree on the screen and lists the keywords.
    viewer.command(m_helpFile, HelpCommand::PartialKey);
    QCOMPARE(window->currentTab(), QStringLiteral("Index"));
    QTRY_VERIFY(window->keywordField()->hasFocus());
    QWidget *list = window->keywordList();
    const QRect listArea = area(list);
    QImage indexShot;
    QTRY_VERIFY((indexShot = photograph(window, QStringLiteral("help-index.png")), true)
                && indexShot.copy(listArea) != contentsShot.copy(listArea)
                && countPixels(indexShot, listArea, dark) > 500);

    viewer.command(m_helpFile, HelpCommand::Quit);
    QTRY_VERIFY(visibleWindows(QStringLiteral("Tessaly Help")).isEmpty());
    QVERIFY(!viewer.window());
}

void TestHelpX11::informationWindows_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("artefact");
    QTest::newRow("About") << "About" << "about.png";
    QTest::newRow("Disclaimer") << "Disclaimer" << "disclaimer.png";
}

void TestHelpX11::informationWindows()
{
    QFETCH(QString, which);
    QFETCH(QString, artefact);

    std::unique_ptr<QDialog> dialog;
    if (which == QLatin1String("About"))
        dialog = std::make_unique<AboutBox>();
    else
        dialog = std::make_unique<DisclaimerWindow>();
    const QString title = dialog->windowTitle();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_COMPARE(visibleWindows(title).size(), 1);
    // On a loaded machine the window manager frames (and the window may
    // size) the window a moment after it is exposed; the picture is of
    // the framed window once its frame stays put.
    QRect lastFrame;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        QApplication::processEvents();
        const QRect frame = dialog->frameGeometry();
        const bool settled = frame == lastFrame && frame.size() != dialog->geometry().size();
        lastFrame = frame;
        return settled;
    }(), 15000);
    QApplication::processEvents();

    auto inWindow = [&](QWidget *child) {
        return QRect(child->mapTo(dialog.get(), QPoint(0, 0)), child->size())
            .translated(dialog->geometry().topLeft() - dialog->frameGeometry().topLeft());
    };
    auto *panel = dialog->findChild<QWidget *>(QStringLiteral("Panel1"));
    const QRect panelArea = inWindow(panel);
    // The window's painting reaches the X server a moment after it is
    // exposed on a loaded machine: photograph until the panel is there.
    QImage shot;
    auto panelPainted = [&] {
        QApplication::processEvents();
        shot = photograph(dialog.get(), artefact);
        return countPixels(shot, panelArea, whiteish) > panelArea.width() * panelArea.height() / 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(panelPainted(), 10000);
    QCOMPARE(shot.size(), dialog->frameGeometry().size());
    if (auto *about = qobject_cast<AboutBox *>(dialog.get())) {
        QVERIFY(countPixels(shot, inWindow(about->siteLink), bluish) > 20);
        QVERIFY(countPixels(shot, inWindow(about->commentsLink), bluish) > 20);
    } else {
        auto *disclaimer = qobject_cast<DisclaimerWindow *>(dialog.get());
        QVERIFY(countPixels(shot, inWindow(disclaimer->noWarrantyNote), reddish) > 100);
        QCOMPARE(countPixels(shot, inWindow(disclaimer->approximateNote), reddish), 0);
    }

    // A close request from the window manager closes it, as its Close
    // button does.
    QVERIFY(closeLikeAWindowManager(title));
    QTRY_VERIFY(!dialog->isVisible());
    QTRY_VERIFY(visibleWindows(title).isEmpty());

    // Its Close button closes it too.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_COMPARE(visibleWindows(title).size(), 1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(visibleWindows(title).isEmpty());
}

// Last: a help window still open when the program ends goes with it.
void TestHelpX11::helpLeftOpenAtExit()
{
    Platform::helpViewer().command(m_helpFile, HelpCommand::HelpOnHelp);
    auto *viewer = dynamic_cast<QtHelpViewer *>(&Platform::helpViewer());
    QVERIFY(viewer && viewer->window());
    QVERIFY(QTest::qWaitForWindowExposed(viewer->window()));
    QCOMPARE(viewer->window()->currentPageTitle(), QStringLiteral("Using the help window"));
}

QTEST_MAIN(TestHelpX11)
#include "tst_helpx11.moc"
