// The update's windows on a real desktop (an X server and openbox, started
// by tests/desktop/ondesktop.py), driven by XTEST keystrokes from xdotool as a user's
// keyboard would: Escape and Alt+F4 on the "Please Wait" window of a page
// that trickles, and typing into Qt's real save dialog (a folder, and the
// name of a FIFO). The web server is a real one on 127.0.0.1.

#include "fakeplatform.h"
#include "localweb.h"
#include "refusal.h"
#include "modalwatch.h"

#include "app/updatesettings.h"
#include "platform/filedialogs.h"
#include "update/updatechecker.h"
#include "update/updateoffer.h"
#include "update/updatewindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Runs xdotool once per argument list, one after the other, without
// waiting: the program under test is inside a modal loop, which must go on
// while the keys arrive. (Within one xdotool run, "type" takes every
// argument after it as text, so each text is a run of its own.)
QList<QPointer<QProcess>> &running()
{
    static QList<QPointer<QProcess>> processes;
    return processes;
}

void xdotoolSoon(QList<QStringList> runs)
{
    if (runs.isEmpty())
        return;
    auto *process = new QProcess(qApp);
    running().append(process);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList arguments = runs.takeFirst();
    QObject::connect(process, &QProcess::finished, process, [process, runs] {
        process->deleteLater();
        xdotoolSoon(runs);
    });
    process->start(QStringLiteral("xdotool"), arguments);
}


// Finds the visible window with this exact title and makes it the active
// one, as a click on it would. The keys then go in a run of their own, as
// XTEST input to whatever has the focus: chained after the search, xdotool
// would send them to the window directly, which no window manager sees.
QStringList activate(const QString &title)
{
    return {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$'), QStringLiteral("windowactivate"),
            QStringLiteral("--sync"), QStringLiteral("%1")};
}

QStringList keys(const QString &names)
{
    return QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} +
           names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList typeText(const QString &text)
{
    return {QStringLiteral("type"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
            QStringLiteral("20"), text};
}

} // namespace

class TestUpdateX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void leaveWaitWindow_data();
    void leaveWaitWindow();
    void saveDialog();
    void fifoRefused();

private:
    // The download flow against the test's server and key: the save dialog,
    // the download, nothing more.
    void configure(UpdateChecker &info) const
    {
        applyUpdateSettings(info);
        info.setHomeUrl(m_server.url(QStringLiteral("newer.htm")));
        info.setPublicKey(m_makerPub);
        info.setOptions({UpdateOption::DisplayUi});
    }

    QTemporaryDir m_dir;
    LocalWebServer m_server;
    QString m_makerPub;
};

void TestUpdateX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.filePath(QStringLiteral("www"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(m_server.start(root));
    QVERIFY(writeFile(root + QStringLiteral("/newer.htm"),
                      versionPage({{"version", "1.6.08"}, {"url", m_server.url(QStringLiteral("setup.zip"))}})));
    QVERIFY(writeFile(root + QStringLiteral("/setup.zip"), "the update"));
    // Saved only with the maker's signature.
    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    QVERIFY(!m_makerPub.isEmpty());
    QVERIFY(Minisign::sign(m_dir.filePath(QStringLiteral("maker.key")), root + QStringLiteral("/setup.zip"),
                           root + QStringLiteral("/setup.zip.minisig"),
                           QStringLiteral("tessaly-update 1.6.08 setup.zip")));
}

void TestUpdateX11::cleanupTestCase()
{
    m_server.stop();
}

void TestUpdateX11::cleanup()
{
    watchModalWindows(nullptr);
    // No keystroke of one test may reach the next one's windows.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        running().removeAll(nullptr);
        bool busy = false;
        for (const QPointer<QProcess> &process : running())
            busy = busy || (process && process->state() != QProcess::NotRunning);
        if (!busy)
            break;
        QTest::qWait(50);
    }
    for (const QPointer<QProcess> &process : running()) {
        if (process && process->state() != QProcess::NotRunning) {
            qWarning() << "xdotool left running:" << process->arguments();
            process->kill();
            process->waitForFinished(1000);
        }
    }
    running().clear();
}

void TestUpdateX11::leaveWaitWindow_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Alt+F4") << "alt+F4";
}

void TestUpdateX11::leaveWaitWindow()
{
    QFETCH(QString, key);

    FakePlatform platform;
    UpdateChecker info;
    applyUpdateSettings(info);
    // A byte a second: without the user the check would last for minutes.
    info.setHomeUrl(m_server.url(QStringLiteral("drip/1000/newer.htm")));
    info.setIdleTimeout(10000);
    info.setTransferDeadline(20000);
    bool waitShown = false;
    watchModalWindows([&](QDialog *window) {
        waitShown = window->windowTitle() == QLatin1String("Please Wait");
        xdotoolSoon({activate(QStringLiteral("Please Wait")), keys(key)});
    });

    QVERIFY(!info.readVersionPage());
    QVERIFY(waitShown);
    QCOMPARE(info.lastError(), QStringLiteral("Connection aborted on request"));
    QVERIFY(!info.client()->isBusy());
}

void TestUpdateX11::saveDialog()
{
    FakePlatform platform;
    Platform::setFileDialogs(nullptr); // the program's own dialog
    platform.messages.answerYesToAll();
    const QString folder = m_dir.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(folder));
    const QString missing = m_dir.filePath(QStringLiteral("no/such"));

    // The name field has the focus and holds the proposed name. First a
    // folder that does not exist, then the right one, each put in front of
    // the name and confirmed with Return.
    QString proposed;
    int refusedWhileOpen = -1;
    QTimer watch;
    watch.setInterval(50);
    int stage = 0;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<SaveFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Keys go where the desktop's focus is: wait until it is on the
        // dialog's name field.
        if (!dialog->isActiveWindow() || !name->hasFocus())
            return;
        if (stage == 0) {
            stage = 1;
            proposed = name->text();
            xdotoolSoon({activate(dialog->windowTitle()), keys(QStringLiteral("Home")),
                         typeText(missing + QLatin1Char('/')), keys(QStringLiteral("Return"))});
        } else if (stage == 1 && platform.messages.shown.size() == 2) {
            stage = 2;
            refusedWhileOpen = dialog->isVisible() ? 1 : 0;
            xdotoolSoon({activate(dialog->windowTitle()), keys(QStringLiteral("ctrl+a")),
                         typeText(folder + QLatin1Char('/') + proposed), keys(QStringLiteral("Return"))});
        }
    });
    watch.start();
    QTimer::singleShot(60000, this, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });

    UpdateChecker info;
    configure(info);
    QVERIFY(UpdateOffer(info).run());
    QCOMPARE(proposed, QStringLiteral("setup.zip"));
    QCOMPARE(refusedWhileOpen, 1);
    QCOMPARE(platform.messages.shown.size(), 2);
    QVERIFY(platform.messages.shown[1].text.startsWith(QStringLiteral("The folder \"")));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"setup.zip"});
    QCOMPARE(readFile(folder + QStringLiteral("/setup.zip")), QByteArray("the update"));
}

void TestUpdateX11::fifoRefused()
{
    FakePlatform platform;
    Platform::setFileDialogs(nullptr); // the program's own dialog
    platform.messages.answerYesToAll();
    ErrorRecorder application;
    const QString folder = m_dir.filePath(QStringLiteral("fifo"));
    QVERIFY(QDir().mkpath(folder));
    const QString fifo = folder + QStringLiteral("/setup.zip");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // The path of the FIFO typed over the proposed name and confirmed with
    // Return; the dialog's own question whether to replace it answered with
    // its Yes key.
    QString question;
    QTimer watch;
    watch.setInterval(50);
    int stage = 0;
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<SaveFileDialog *>(modal); dialog && stage == 0) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!dialog->isActiveWindow() || !name->hasFocus())
                return;
            stage = 1;
            xdotoolSoon({activate(dialog->windowTitle()), keys(QStringLiteral("ctrl+a")), typeText(fifo),
                         keys(QStringLiteral("Return"))});
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && stage == 1 && box->isActiveWindow()) {
            stage = 2;
            question = box->text();
            xdotoolSoon({keys(QStringLiteral("alt+y"))});
        }
    });
    watch.start();
    QTimer::singleShot(60000, this, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });

    UpdateChecker info;
    configure(info);
    const qsizetype requests = m_server.requests().size();
    guarded(nullptr, [&] { UpdateOffer(info).run(); });

    QCOMPARE(stage, 2);
    QCOMPARE(question, QStringLiteral("setup.zip already exists.\nDo you want to replace it?"));
    // Refused before anything was fetched, naming the FIFO, which stays.
    QCOMPARE(fileCreateRefusal(application), notARegularFileRefusal(fifo));
    QCOMPARE(m_server.requests().mid(requests), QStringList{"/newer.htm"});
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"setup.zip"});
}

QTEST_MAIN(TestUpdateX11)
#include "tst_update_x11.moc"
