// The update component against servers that misbehave on purpose: pages
// that never end, that are far too large, that trickle a byte at a time,
// endless read-mes and signatures. Each check must end with its message and
// hold no more than its limit in memory. This program caps its own address
// space first, so a regression fails here instead of eating the machine.

#include "fakeplatform.h"
#include "localweb.h"
#include "modalwatch.h"

#include "app/updatesettings.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"
#include "update/updateoffer.h"
#include "update/updatewindows.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
// What the process may grow by beyond a transfer's own limit: Qt's buffers,
// the chunk the client reads into, the allocator's slack. AddressSanitizer's
// allocator adds red zones and its own caches, and on a loaded machine holds
// a few MiB more; an unbounded transfer still ends far beyond either figure.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kSlack = 24 * kMiB;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 kSlack = 24 * kMiB;
#else
constexpr qint64 kSlack = 6 * kMiB;
#endif
#else
constexpr qint64 kSlack = 6 * kMiB;
#endif

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM", "VmSize").
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * kKiB;
    }
    return -1;
}

// Starts a new peak: VmHWM becomes the resident size of now.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

class TestUpdateHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void memoryTransfers_data();
    void memoryTransfers();
    void leaveWaitWindow_data();
    void leaveWaitWindow();
    void updateCenter_data();
    void updateCenter();

private:
    void configure(UpdateChecker &info, const QString &page);

    QTemporaryDir m_dir;
    LocalWebServer m_server;
    QString m_makerPub;
};

void TestUpdateHostile::initTestCase()
{
    // However the code below fails, it cannot take more than 1 GiB beyond
    // what the program holds now.
    const qint64 size = statusBytes("VmSize");
    QVERIFY(size > 0);
    const rlimit cap{rlim_t(size + 1024 * kMiB), rlim_t(size + 1024 * kMiB)};
    QCOMPARE(setrlimit(RLIMIT_AS, &cap), 0);
    QVERIFY2(resetPeak(), "cannot reset the peak of the resident size");

    QVERIFY(m_dir.isValid());
    const QString root = m_dir.filePath(QStringLiteral("www"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(m_server.start(root));
    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    QVERIFY(!m_makerPub.isEmpty());

    const QString P = m_server.url(QString());
    const QPair<QString, QString> newer{"version", "1.6.08"};
    auto page = [&](const QString &name, const QList<QPair<QString, QString>> &tags) {
        QVERIFY(writeFile(root + QLatin1Char('/') + name, versionPage(tags)));
    };
    page("newer.htm", {newer, {"url", P + "setup.exe"}});
    page("endless-readme.htm", {newer, {"readme", P + "endless/readme.txt"}});
    page("dripping-readme.htm", {newer, {"readme", P + "drip/1000/"}});
    page("endless-signature.htm", {newer, {"url", P + "endsig/setup.exe"}});
    QVERIFY(writeFile(root + QStringLiteral("/setup.exe"), QByteArray(4096, 'u')));
    // 64 MiB signed in minisign's legacy form, which signs the whole file as
    // one message.
    page("legacy-signature.htm", {newer, {"url", P + "big.exe"}});
    QVERIFY(writeFile(root + QStringLiteral("/big.exe"), QByteArray(64 * kMiB, 'b')));
    QVERIFY(Minisign::sign(m_dir.filePath(QStringLiteral("maker.key")), root + QStringLiteral("/big.exe"),
                           root + QStringLiteral("/big.exe.minisig"), QStringLiteral("tessaly-update 1.6.08 big.exe"),
                           true));

    // The first transfer sets up the network stack once for the process; the
    // checks below measure what a check adds to that.
    FakePlatform platform;
    UpdateChecker warmUp;
    configure(warmUp, QStringLiteral("newer.htm"));
    QVERIFY(warmUp.readVersionPage());
}

void TestUpdateHostile::cleanupTestCase()
{
    m_server.stop();
}

void TestUpdateHostile::cleanup()
{
    watchModalWindows(nullptr);
}

void TestUpdateHostile::configure(UpdateChecker &info, const QString &page)
{
    applyUpdateSettings(info);
    info.setHomeUrl(m_server.url(page));
    info.setPublicKey(m_makerPub);
    // Long enough that only the deadline can end a trickle of a byte a second.
    info.setIdleTimeout(10000);
}

void TestUpdateHostile::memoryTransfers_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("flow");     // "check", "readme" or "update"
    QTest::addColumn<int>("deadline");     // of each retrieval into memory, ms
    QTest::addColumn<qint64>("limit");     // what the transfer may hold
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QStringList>("messages");

    const QString pageTooLarge = QStringLiteral("the version page is larger than 1 MiB");
    const QStringList bare404{"Tessaly|404"};
    const QStringList readMeQuestion{"Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                                     "Would you like to view the ReadMe file?"};
    QTest::newRow("endless page") << "endless/Vendax.htm" << "check" << 60000 << kMiB << pageTooLarge << bare404;
    QTest::newRow("100 MB page, length announced")
        << "huge/104857600" << "check" << 60000 << kMiB << pageTooLarge << bare404;
    QTest::newRow("100 MB page, no length") << "bulk/104857600" << "check" << 60000 << kMiB << pageTooLarge
                                            << bare404;
    QTest::newRow("page a byte a second")
        << "drip/1000/newer.htm" << "check" << 2500 << kMiB << "Connection timed out" << bare404;
    // What comes before the body is bounded like the body.
    const QString headersTooLarge =
        QStringLiteral("The server's headers are larger than 64 KiB or have more than 100 fields");
    QTest::newRow("endless header line") << "endless-header" << "check" << 60000 << 64 * kKiB << headersTooLarge
                                         << bare404;
    QTest::newRow("200,000 header fields of 1 KB")
        << "many-headers/200000/1000" << "check" << 60000 << 64 * kKiB << headersTooLarge << bare404;
    QTest::newRow("endless read-me") << "endless-readme.htm" << "readme" << 60000 << 16 * kMiB
                                     << "the read-me is larger than 16 MiB" << readMeQuestion;
    QTest::newRow("read-me a byte a second") << "dripping-readme.htm" << "readme" << 2500 << 16 * kMiB
                                             << "Connection timed out" << readMeQuestion;
    // Checked before the download is saved: the download fails, naming the
    // file it would have become (%TARGET%).
    const QString endlessSignature =
        QStringLiteral("Signature check failed for \"%TARGET%\": the signature is larger than 16 KiB");
    QTest::newRow("endless signature")
        << "endless-signature.htm" << "update" << 60000 << 16 * kKiB << endlessSignature
        << QStringList{"Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                       "Download the update?",
                       "Download Error|Error occurred while downloading update.\rError: \"" + endlessSignature +
                           ".\""};
    const QString legacy = QStringLiteral(
        "Signature check failed for \"%TARGET%\": the signature is of the legacy form, which is not accepted");
    QTest::newRow("64 MiB update with a legacy signature")
        << "legacy-signature.htm" << "update" << 60000 << 16 * kKiB << legacy
        << QStringList{"Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                       "Download the update?",
                       "Download Error|Error occurred while downloading update.\rError: \"" + legacy + ".\""};
}

void TestUpdateHostile::memoryTransfers()
{
    QFETCH(QString, page);
    QFETCH(QString, flow);
    QFETCH(int, deadline);
    QFETCH(qint64, limit);
    QFETCH(QString, lastError);
    QFETCH(QStringList, messages);

    FakePlatform platform;
    platform.messages.answerYesToAll();
    QTemporaryDir saveFolder;
    platform.files.answerPath = saveFolder.filePath(QStringLiteral("setup.exe"));
    QStringList readMeWindows;
    watchModalWindows([&](QDialog *window) {
        if (auto *readMe = qobject_cast<ReadMeWindow *>(window)) {
            readMeWindows << readMe->windowTitle();
            readMe->okButton()->click();
        }
    });

    UpdateChecker info;
    configure(info, page);
    info.setTransferDeadline(deadline);
    if (flow != QLatin1String("check")) {
        QVERIFY(info.readVersionPage());
        platform.messages.shown.clear();
    }

    QVERIFY(resetPeak());
    const qint64 before = statusBytes("VmRSS");
    bool result = false;
    if (flow == QLatin1String("check"))
        result = info.readVersionPage();
    else if (flow == QLatin1String("readme"))
        result = UpdateOffer(info).offerReadMe();
    else
        result = UpdateOffer(info).run();
    const qint64 peak = statusBytes("VmHWM");

    const QString target = QDir::toNativeSeparators(platform.files.answerPath);
    lastError.replace(QStringLiteral("%TARGET%"), target);
    messages.replaceInStrings(QStringLiteral("%TARGET%"), target);
    QCOMPARE(info.lastError(), lastError);
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(result, flow == QLatin1String("readme")); // a read-me that ran returns true
    QVERIFY(!QFileInfo::exists(platform.files.answerPath));
    QVERIFY(readMeWindows.isEmpty());
    QVERIFY(platform.shell.started.isEmpty());
    QVERIFY(!info.client()->isBusy());
    QVERIFY2(peak - before <= limit + kSlack,
             qPrintable(QStringLiteral("grew by %1 KiB for a limit of %2 KiB").arg((peak - before) / kKiB)
                            .arg(limit / kKiB)));
}

void TestUpdateHostile::leaveWaitWindow_data()
{
    QTest::addColumn<bool>("escape"); // else the window's close request, as Alt+F4 sends it
    QTest::newRow("Escape") << true;
    QTest::newRow("close request") << false;
}

void TestUpdateHostile::leaveWaitWindow()
{
    QFETCH(bool, escape);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, QStringLiteral("drip/1000/newer.htm"));
    QString waitText;
    watchModalWindows([&](QDialog *window) {
        waitText = window->findChild<QLabel *>(QStringLiteral("waitLabel"))->text();
        // Once the page has begun to trickle in.
        QTimer::singleShot(1500, window, [window, escape] {
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
    });
    QVERIFY(!info.readVersionPage());
    QCOMPARE(waitText, QStringLiteral("Checking For Update..."));
    QCOMPARE(info.lastError(), QStringLiteral("Connection aborted on request"));
    QCOMPARE(platform.messages.texts(), QStringList{"Tessaly|404"});
    QVERIFY(!info.client()->isBusy());
    QCOMPARE(QApplication::topLevelWidgets().count(), 0);

    // The program goes on: the next check reads the page.
    watchModalWindows(nullptr);
    info.setHomeUrl(m_server.url(QStringLiteral("newer.htm")));
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.08"));
}

void TestUpdateHostile::updateCenter_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("escape"); // the user presses Escape on the wait window
    QTest::addColumn<QString>("reason");
    QTest::newRow("endless page") << "endless/Vendax.htm" << false << "the version page is larger than 1 MiB";
    QTest::newRow("page a byte a second") << "drip/1000/newer.htm" << false << "Connection timed out";
    QTest::newRow("Escape while the page trickles") << "drip/1000/newer.htm" << true
                                                    << "Connection aborted on request";
}

void TestUpdateHostile::updateCenter()
{
    QFETCH(QString, page);
    QFETCH(bool, escape);
    QFETCH(QString, reason);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, page);
    info.setTransferDeadline(2500);
    if (escape) {
        watchModalWindows([](QDialog *window) {
            QTimer::singleShot(500, window, [window] { QTest::keyClick(window, Qt::Key_Escape); });
        });
    }
    UpdateCenter dialog(info);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(platform.messages.shown.size(), 2, 20000);
    // The check ends in its usual failure form, and the Update Center stays.
    QCOMPARE(platform.messages.texts(), (QStringList{"Tessaly|404", "Tessaly|Get Info failed due to:\r\n" + reason}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Status Unknown"));
}

QTEST_MAIN(TestUpdateHostile)
#include "tst_update_hostile.moc"
