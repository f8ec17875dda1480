// The update component against a real web server (and a real proxy) on
// 127.0.0.1: reading the version page, relocations and redirect pages,
// failures of every kind, the error hook, downloads with progress and
// Cancel, signatures, starting the update and the read-me.

#include "filesizelimit.h"
#include "errorrecorder.h"
#include "fakeplatform.h"
#include "localweb.h"
#include "modalwatch.h"

#include "arith/converterror.h"
#include "app/updatesettings.h"
#include "platform/tempfolder.h"
#include "update/filenames.h"
#include "update/httpclient.h"
#include "update/updatechecker.h"
#include "update/updateoffer.h"
#include "update/updatewindows.h"
#include "update/versionpage.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <system_error>


using namespace tessaly;
using namespace tessaly::testing;

namespace {

// What reached the bottom of the chain (the main window's handler, in the
// program), each error by its kind and text.
QStringList errorTexts(const ErrorRecorder &chain)
{
    QStringList texts;
    for (const std::exception_ptr &error : chain.errors) {
        // Rethrowing is the way to learn the type behind an exception_ptr. The clauses are tried
        // from top to bottom, so std::exception has to stay below the three named kinds; above
        // them it would take those derived from it and report them as "other: ".
        try {
            std::rethrow_exception(error);
        } catch (const ConvertError &e) {
            texts << QStringLiteral("convert: ") + e.message();
        } catch (const ClientBusyError &e) {
            texts << QStringLiteral("http: ") + e.message();
        } catch (const FileCreateError &e) {
            texts << QStringLiteral("file: ") + QString::fromUtf8(e.what());
        } catch (const std::exception &e) {
            texts << QStringLiteral("other: ") + QString::fromUtf8(e.what());
        } catch (...) {
            texts << QStringLiteral("not a std::exception");
        }
    }
    return texts;
}

// Answers the Yes/No boxes in order from a script of 'Y' and 'N'; every
// other box is answered OK.
void answerWith(ScriptedMessageBoxes &boxes, const QString &script)
{
    // The handler outlives this call, so the script must too. Held by a shared pointer, it also
    // stays one script with one position if the handler is copied, where a plain captured string
    // would give each copy its own.
    auto remaining = std::make_shared<QString>(script);
    boxes.onShow = [&boxes, remaining](const ShownMessage &m) {
        if (m.buttons != MessageButtons::YesNo) {
            boxes.answers.enqueue(MessageResult::Ok);
            return;
        }
        // A script that is used up answers No, so a question the test did not plan for is declined
        // and starts nothing. With "NYY" the read-me is declined, and the download and the install
        // are accepted.
        const QChar next = remaining->isEmpty() ? QLatin1Char('N') : remaining->at(0);
        if (!remaining->isEmpty())
            remaining->remove(0, 1);
        boxes.answers.enqueue(next == QLatin1Char('Y') ? MessageResult::Yes : MessageResult::No);
    };
}

QString refused()
{
    // The wording and the number of this error differ between systems, so both are taken from the
    // running one. On Linux it reads "can't connect: Connection refused (Error #111)".
    return QStringLiteral("can't connect: %1 (Error #%2)")
        .arg(QString::fromStdString(std::generic_category().message(ECONNREFUSED)))
        .arg(ECONNREFUSED);
}

// The expected boxes are written as title, bar and text, the form in which texts() returns them,
// with '\r' between the lines. They name 1.6.07 as the current version, which is why pages with
// 1.6.08 offer an update and same.htm with 1.6.07 does not.
const QString kReadMeQuestion =
    QStringLiteral("Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                   "Would you like to view the ReadMe file?");
const QString kDownloadQuestion =
    QStringLiteral("Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\rDownload the update?");
// Expected when ExitDuringUpdate is among the options; without it the shorter kInstall is asked.
const QString kInstallAndClose =
    QStringLiteral("Install Update|Do you want to install the update now?\rThis will close Tessaly.");
const QString kInstall = QStringLiteral("Install Update|Do you want to install the update now?");
const QString kCanNotStart = QStringLiteral("Error|Can not start program.");
// Given to a command interpreter, the part after the semicolon would run as a second command.
// offerUpdate() expects it to arrive as plain arguments instead.
const QString kRunParams = QStringLiteral("/S --dir=C:\\Tessaly; echo pwned");

} // namespace

// initTestCase() lays out the web folder once: signed files, files whose signature is wrong in one
// way or another, and version pages that point to them. Each test then sets up a FakePlatform,
// which records boxes, file dialogs and started programs, and an UpdateChecker aimed at one page,
// and compares what was recorded. init() and cleanup() put the window watcher and the error
// recorder around every test. The server, the proxy and the web folder are shared, so a test must
// not change them. The data methods also lean on initTestCase(), as they use its addresses,
// m_update and a signature file.
class TestUpdateWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void getInfo_data();
    void getInfo();
    void redirectPageStandsAlone();
    void httpsIsSpoken();
    void activeReadsNothing();
    void waitWindow();
    void dateErrorReachesApplication();
    void busyDuringWait();
    void busyAtStart();
    void otherErrorsPassOn();
    void offerUpdate_data();
    void offerUpdate();
    void saveDialog_data();
    void saveDialog();
    void oldFileKept_data();
    void oldFileKept();
    void cancelDownload();
    void folderTarget();
    void uncreatableTarget();
    void readMe_data();
    void readMe();
    void proxy_data();
    void proxy();
    void environmentProxyIgnored();

private:
    // The tests append a path directly to this address, so it has to end with a slash.
    QString base() const { return m_server.url(QString()); }
    void page(const QString &name, const QList<QPair<QString, QString>> &tags);
    // Signs as the maker would: by default as the update 1.6.08 under the
    // file's own name.
    void signedFile(const QString &name, const QByteArray &content, const QString &comment = QString());
    void configure(UpdateChecker &info, const QString &home);
    QString newFolder();

    // Holds the keys, the web folder, the proxy's files and the folders that downloads are saved
    // to. It is declared before the server and the proxy, so it is destroyed after them and they
    // never outlive their files.
    QTemporaryDir m_dir;
    QString m_root;
    LocalWebServer m_server;
    LocalProxy m_proxy;
    QString m_makerPub;
    QString m_makerKey;
    QByteArray m_update;
    // Counted up by newFolder(), so that no two calls in a run share a folder.
    int m_folders = 0;

    // Per test
    std::optional<ErrorRecorder> m_application; // the bottom of the error chain
    // A window that is reused for several pages is entered again for each: waitWindow() expects
    // three entries for a chain of three pages.
    QStringList m_windows;      // titles of the update's modal windows, as they came up
    QStringList m_readMeTexts;  // what each read-me window showed
    // Called with each window before a read-me window is closed, so a test can look at it or act
    // while it is open. init() clears it, and a test sets its own.
    std::function<void(QDialog *)> m_extraHook;
};

void TestUpdateWeb::initTestCase()
{
    // Sends the standard locations for settings and data to separate test folders, so a run does
    // not touch the user's own. It has to come before anything asks for such a location.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // A folder of its own below m_dir, so that the secret keys and the saved downloads lie outside
    // what the server hands out.
    m_root = m_dir.filePath(QStringLiteral("www"));
    QVERIFY(QDir().mkpath(m_root));
    QVERIFY(m_server.start(m_root, true));
    QVERIFY(m_proxy.start(m_dir.path()));

    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    m_makerKey = m_dir.filePath(QStringLiteral("maker.key"));
    QVERIFY(!m_makerPub.isEmpty());
    const QString otherPub = Minisign::generate(m_dir.path(), QStringLiteral("other"));
    QVERIFY(!otherPub.isEmpty());

    // The bytes run 7, 38, 69 and so on. As 31 is odd, each run of 256 holds every byte value
    // once, line ends and zero included, so any text conversion on the way would show.
    // cancelDownload() also counts on the length: half of 4096 is the 2048 at which it cancels.
    m_update.resize(4096);
    for (int i = 0; i < m_update.size(); ++i)
        m_update[i] = char((i * 31 + 7) & 0xff);
    signedFile(QStringLiteral("setup.exe"), m_update);
    QVERIFY(writeFile(m_root + QStringLiteral("/unsigned.exe"), "unsigned"));
    signedFile(QStringLiteral("small.exe"), "0123456789abcdef");
    // The order matters: signedFile() signs its own content, and the next line replaces the file
    // but leaves the signature. Both texts are nine bytes long, so the length does not betray the
    // change.
    signedFile(QStringLiteral("tampered.exe"), "as signed");
    QVERIFY(writeFile(m_root + QStringLiteral("/tampered.exe"), "as served"));
    QVERIFY(writeFile(m_root + QStringLiteral("/wrongkey.exe"), "wrong key"));
    // The comment is the one an update needs, which leaves the key as the one thing wrong with
    // this signature.
    QVERIFY(Minisign::sign(m_dir.filePath(QStringLiteral("other.key")), m_root + QStringLiteral("/wrongkey.exe"),
                           m_root + QStringLiteral("/wrongkey.exe.minisig"),
                           QStringLiteral("tessaly-update 1.6.08 wrongkey.exe")));
    QVERIFY(writeFile(m_root + QStringLiteral("/malformed.exe"), "malformed"));
    QVERIFY(writeFile(m_root + QStringLiteral("/malformed.exe.minisig"), "untrusted comment: x\nnonsense\n"));
    // The tags must appear as typed in the read-me window, and the line ends are CR LF;
    // readMe_data() holds the text as the window should show it.
    QVERIFY(writeFile(m_root + QStringLiteral("/readme.txt"), "<b>not bold</b>\r\nsecond line\r\n"));
    signedFile(QStringLiteral("docs/notes.txt"), "the notes", QStringLiteral("tessaly-readme 1.6.08 notes.txt"));
    // The backslash is part of the name in the address. A document opened from it must be called
    // deep.txt, without the part before the backslash.
    signedFile(QStringLiteral("docs/sub\\deep.txt"), "deep notes", QStringLiteral("tessaly-readme 1.6.08 deep.txt"));
    // Files the maker really signed, but not as this update.
    signedFile(QStringLiteral("old/setup.exe"), "the old installer", QStringLiteral("tessaly-update 1.6.06 setup.exe"));
    signedFile(QStringLiteral("other/setup.exe"), "another file", QStringLiteral("tessaly-update 1.6.08 tool.exe"));
    QVERIFY(writeFile(m_root + QStringLiteral("/nocomment/setup.exe"), "no comment"));
    // Calls sign() directly because signedFile() turns an empty comment into the usual update
    // comment. With a null one minisign writes its own, which contains the time of signing;
    // offerUpdate_data() therefore reads the text back from the signature file.
    QVERIFY(Minisign::sign(m_makerKey, m_root + QStringLiteral("/nocomment/setup.exe"),
                           m_root + QStringLiteral("/nocomment/setup.exe.minisig"), QString()));
    signedFile(QStringLiteral("docs/update-notes.txt"), "notes signed as an update");
    QVERIFY(writeFile(m_root + QStringLiteral("/docs/unsigned-notes.txt"), "unsigned notes"));

    // A 10,000-byte update as the maker signs it; the same signature beside
    // another file; the same update signed in minisign's legacy form.
    QByteArray script(10000, '\0');
    // The ten characters of "#!/bin/sh\n" repeated 1000 times. oldFileKept_data() sets its limits
    // by the resulting length, 9999 being one byte short and 10000 just enough, so a change of
    // size here has to be made there too.
    for (int i = 0; i < script.size(); ++i)
        script[i] = char("#!/bin/sh\n"[i % 10]);
    signedFile(QStringLiteral("full/setup.sh"), script);
    QVERIFY(writeFile(m_root + QStringLiteral("/swapped/setup.sh"), "#!/bin/sh\necho something else\n"));
    QVERIFY(QFile::copy(m_root + QStringLiteral("/full/setup.sh.minisig"),
                        m_root + QStringLiteral("/swapped/setup.sh.minisig")));
    QVERIFY(writeFile(m_root + QStringLiteral("/legacy/setup.sh"), script));
    // Key, content and comment are all right here, so the form of the signature is the one reason
    // to refuse it.
    QVERIFY(Minisign::sign(m_makerKey, m_root + QStringLiteral("/legacy/setup.sh"),
                           m_root + QStringLiteral("/legacy/setup.sh.minisig"),
                           QStringLiteral("tessaly-update 1.6.08 setup.sh"), true));

    // The pages contain absolute addresses, so they can only be written once the server is running
    // and its port is known.
    const QString P = base();
    const QPair<QString, QString> newer{"version", "1.6.08"};
    // Pages without a readme tag lead to no read-me question. The scripts for them therefore begin
    // with the answer to the download, while those for newer.htm begin with the answer to the
    // read-me.
    page("full.htm", {newer, {"url", P + "full/setup.sh"}});
    page("swapped.htm", {newer, {"url", P + "swapped/setup.sh"}});
    page("legacy.htm", {newer, {"url", P + "legacy/setup.sh"}});
    page("newer.htm", {{"name", "Tessaly"}, newer, {"date", "March 3, 1999"}, {"url", P + "setup.exe"},
                       {"readme", P + "readme.txt"}, {"runparams", kRunParams}, {"author", "Orvanta Software"}});
    page("same.htm", {{"version", "1.6.07"}, {"url", P + "setup.exe"}});
    page("pageA.htm", {{"version", "1.6.01"}, {"author", "first page"}, {"redirect", P + "pageB.htm"}});
    page("pageB.htm", {{"version", "1.6.09"}, {"name", "second page"}});
    page("loopA.htm", {{"version", "1.6.08"}, {"redirect", P + "loopB.htm"}});
    page("loopB.htm", {{"version", "1.6.08"}, {"redirect", P + "loopA.htm"}});
    // The "./" spells the page's own address differently, so comparing the two addresses as text
    // would not reveal that the page names itself.
    page("self.htm", {{"version", "1.6.08"}, {"redirect", P + "./self.htm"}});
    page("tofile.htm", {{"version", "1.6.08"}, {"redirect", "file:///etc/passwd"}});
    page("baddate.htm", {newer, {"date", "Foo 1, 1999"}});
    page("unsigned.htm", {newer, {"url", P + "unsigned.exe"}});
    page("tampered.htm", {newer, {"url", P + "tampered.exe"}});
    page("wrongkey.htm", {newer, {"url", P + "wrongkey.exe"}});
    page("malformed.htm", {newer, {"url", P + "malformed.exe"}});
    page("oldsigned.htm", {newer, {"url", P + "old/setup.exe"}});
    page("othersigned.htm", {newer, {"url", P + "other/setup.exe"}});
    page("nocomment.htm", {newer, {"url", P + "nocomment/setup.exe"}});
    page("readmeasupdate.htm", {newer, {"url", P + "docs/notes.txt"}});
    page("missingfile.htm", {newer, {"url", P + "missing.exe"}});
    // Nothing is written to the web folder for the paths under short, slow, drip and status. These
    // pages rely on the test server answering such paths by itself.
    page("short.htm", {newer, {"url", P + "short/setup.exe"}});
    page("stalled.htm", {newer, {"url", P + "slow/setup.exe"}});
    // 16 bytes, one every 150 ms: 2.4 s in all, far past an idle timeout of 1 s.
    page("dripping.htm", {newer, {"url", P + "drip/150/small.exe"}});
    page("created.htm", {newer, {"url", P + "status/201/Created"}});
    page("nocontent.htm", {newer, {"url", P + "status/204/No%20Content"}});
    page("partial.htm", {newer, {"url", P + "status/206/Partial%20Content"}});
    page("found.htm", {newer, {"url", P + "status/302/Found"}});
    page("rm-text.htm", {newer, {"readme", P + "readme.txt"}});
    // The tag readmeext counts because readMe() enters that name into the checker's tags. Pages
    // with both tags show which of the two is used, and that the text steps in when the document
    // is refused.
    page("rm-doc.htm", {newer, {"readmeext", P + "docs/notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-unsigned.htm", {newer, {"readmeext", P + "docs/unsigned-notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-deep.htm", {newer, {"readmeext", P + "docs/sub\\deep.txt"}});
    page("rm-as-update.htm", {newer, {"readmeext", P + "docs/update-notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-missing.htm", {newer, {"readme", P + "missing.txt"}});
    page("rm-none.htm", {newer});
}

void TestUpdateWeb::cleanupTestCase()
{
    m_proxy.stop();
    m_server.stop();
}

void TestUpdateWeb::init()
{
    m_windows.clear();
    m_readMeTexts.clear();
    m_extraHook = nullptr;
    // Each test gets a new recorder, so errors do not add up from one test to the next; cleanup()
    // destroys it again.
    m_application.emplace();
    // The order inside matters: the title is noted, then the test's own hook sees the window while
    // it is open, and only then is a read-me window closed by its OK button. Without that click
    // the modal window would wait for a user and the test would hang.
    watchModalWindows([this](QDialog *window) {
        m_windows << window->windowTitle();
        if (m_extraHook)
            m_extraHook(window);
        if (auto *readMe = qobject_cast<ReadMeWindow *>(window)) {
            m_readMeTexts << readMe->textView()->toPlainText();
            readMe->okButton()->click();
        }
    });
}

void TestUpdateWeb::cleanup()
{
    watchModalWindows(nullptr);
    m_application.reset();
}

void TestUpdateWeb::page(const QString &name, const QList<QPair<QString, QString>> &tags)
{
    // A failing QVERIFY in a helper marks the test as failed but returns from the helper alone, so
    // the caller carries on with the next page.
    QVERIFY(writeFile(m_root + QLatin1Char('/') + name, versionPage(tags)));
}

void TestUpdateWeb::signedFile(const QString &name, const QByteArray &content, const QString &comment)
{
    const QString path = m_root + QLatin1Char('/') + name;
    QVERIFY(writeFile(path, content));
    // The name in the default comment is the last part of the path: "full/setup.sh" is signed as
    // "tessaly-update 1.6.08 setup.sh". Files that are to carry any other comment pass it
    // themselves.
    const QString signedAs =
        comment.isEmpty() ? QStringLiteral("tessaly-update 1.6.08 ") + lastPathSegment(name) : comment;
    QVERIFY(Minisign::sign(m_makerKey, path, path + QStringLiteral(".minisig"), signedAs));
}

void TestUpdateWeb::configure(UpdateChecker &info, const QString &home)
{
    // The program's own settings go in first and are then overridden for the test. In the reverse
    // order they could put back another address or key. Tests that need a different key or timeout
    // set it after this call.
    applyUpdateSettings(info);
    info.setHomeUrl(home);
    info.setPublicKey(m_makerPub);
    info.setIdleTimeout(10000);
}

QString TestUpdateWeb::newFolder()
{
    // The first call gives save1, the next save2. Starting from an empty folder lets the tests
    // compare the whole listing afterwards and so notice any file left behind.
    const QString folder = m_dir.filePath(QStringLiteral("save%1").arg(++m_folders));
    QDir().mkpath(folder);
    return folder;
}

// ---- reading the version page ---------------------------------------------

void TestUpdateWeb::getInfo_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<int>("idleTimeout");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("messages");

    const QString P = base();
    const QString closed = QStringLiteral("http://127.0.0.1:%1/Vendax.htm").arg(closedPort());
    const QStringList none;
    // Expected for a real 404, and also for failures that bring no usable status, such as a closed
    // port, an unknown host, a timeout or too many relocations. The text that tells them apart is
    // in lastError().
    const QStringList bare404{"Tessaly|404"};
    QTest::newRow("newer version") << P + "newer.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("same version") << P + "same.htm" << 10000 << true << "" << "1.6.07" << none;
    QTest::newRow("page not found") << P + "missing.htm" << 10000 << false << "Not Found" << "" << bare404;
    // The phrase is one no table of status texts would hold, so it can only come from the server's
    // own status line.
    QTest::newRow("server's own reason phrase")
        << P + "status/410/Gone%20Fishing" << 10000 << false << "Gone Fishing" << "" << QStringList{"Tessaly|410"};
    QTest::newRow("server error") << P + "status/500/Internal%20Server%20Error" << 10000 << false
                                  << "Internal Server Error" << "" << QStringList{"Tessaly|500"};
    QTest::newRow("closed port") << closed << 10000 << false << refused() << "" << bare404;
    // The ending .invalid is reserved for names that never exist, so the row fails in the same way
    // with or without a network.
    QTest::newRow("host name that does not resolve")
        << "http://update.tessaly.invalid/Vendax/Vendax.htm" << 10000 << false
        << "can't resolve hostname to IP address" << "" << bare404;
    // Only 200 is the page; any other answer is the server's status.
    QTest::newRow("302 without Location") << P + "status/302/Found" << 10000 << false << "Found" << ""
                                          << QStringList{"Tessaly|302"};
    QTest::newRow("300 without Location") << P + "status/300/Multiple%20Choices" << 10000 << false
                                          << "Multiple Choices" << "" << QStringList{"Tessaly|300"};
    QTest::newRow("304 Not Modified") << P + "status/304/Not%20Modified" << 10000 << false << "Not Modified" << ""
                                      << QStringList{"Tessaly|304"};
    QTest::newRow("201 Created") << P + "status/201/Created" << 10000 << false << "Created" << ""
                                 << QStringList{"Tessaly|201"};
    QTest::newRow("204 No Content") << P + "status/204/No%20Content" << 10000 << false << "No Content" << ""
                                    << QStringList{"Tessaly|204"};
    QTest::newRow("relocation followed") << P + "redirect/newer.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("page sent in chunks") << P + "chunked/newer.htm" << 10000 << true << "" << "1.6.08" << none;
    // Up to 100 header fields (the length is one) in up to 64 KiB are taken.
    QTest::newRow("99 header fields and the length")
        << P + "many-headers/99/10" << 10000 << true << "" << "1.6.08" << none;
    // 60 values of 1000 bytes come to 60,000, which leaves room for the names below the 65,536
    // bytes of 64 KiB.
    QTest::newRow("60 header fields of 1 KB") << P + "many-headers/60/1000" << 10000 << true << "" << "1.6.08"
                                              << none;
    // One field more than the row with 99: with the length there are 101. At ten bytes a value the
    // size stays far below its limit, so it is the count that refuses them.
    QTest::newRow("100 header fields and the length")
        << P + "many-headers/100/10" << 10000 << false
        << "The server's headers are larger than 64 KiB or have more than 100 fields" << "" << bare404;
    // The reverse case: 67 fields are well within the count, but 66 values of 1000 bytes make
    // 66,000, more than 65,536.
    QTest::newRow("66 header fields of 1 KB")
        << P + "many-headers/66/1000" << 10000 << false
        << "The server's headers are larger than 64 KiB or have more than 100 fields" << "" << bare404;
    QTest::newRow("relocation loop") << P + "loop/a" << 10000 << false << "Too many redirects" << "" << bare404;
    QTest::newRow("page names another page") << P + "pageA.htm" << 10000 << true << "" << "1.6.09" << none;
    // The error text is that of the relocation loop above, but these pages were each read
    // successfully and name the next one in a tag. No box is shown for that, whereas the loop of
    // HTTP relocations shows the bare 404.
    QTest::newRow("pages naming each other") << P + "loopA.htm" << 10000 << false << "Too many redirects" << ""
                                             << none;
    QTest::newRow("page naming itself") << P + "self.htm" << 10000 << false << "Too many redirects" << "" << none;
    // Eight pages in a row are the most that are followed; the ninth fails. The two loops above
    // end at a limit as well, since no page in them is ever the last.
    QTest::newRow("chain of 8 pages") << P + "chain/8.htm" << 10000 << true << "" << "1.6.08" << none;
    QTest::newRow("chain of 9 pages") << P + "chain/9.htm" << 10000 << false << "Too many redirects" << "" << none;
    // The row has to sit out its timeout, so it is set to 300 ms instead of the 10 seconds of the
    // others.
    QTest::newRow("silent server times out") << P + "hang" << 300 << false << "Connection timed out" << "" << bare404;
    // The page itself is read without trouble, but the address it names is not fetched. The
    // refusal is reported like a failed connection, with the bare 404.
    QTest::newRow("page naming a local file")
        << P + "tofile.htm" << 10000 << false << "Unsupported address: file:///etc/passwd" << "" << bare404;
}

void TestUpdateWeb::getInfo()
{
    QFETCH(QString, home);
    QFETCH(int, idleTimeout);
    QFETCH(bool, ok);
    QFETCH(QString, lastError);
    QFETCH(QString, version);
    QFETCH(QStringList, messages);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, home);
    // Has to follow configure(), which sets the timeout to 10 seconds.
    info.setIdleTimeout(idleTimeout);
    QCOMPARE(info.readVersionPage(), ok);
    // The checker becomes active exactly when the page was read; later calls depend on this, see
    // activeReadsNothing().
    QCOMPARE(info.isActive(), ok);
    QCOMPARE(info.lastError(), lastError);
    QCOMPARE(info.page().version, version);
    QCOMPARE(platform.messages.texts(), messages);
    QVERIFY(!info.client()->isBusy());
    QVERIFY(errorTexts(*m_application).isEmpty());
    // After a failure nothing of a page may remain, even where pages were read before the failure,
    // as in the loops. Otherwise a caller could offer a download from a page that did not count.
    if (!ok) {
        QVERIFY(info.page().productName.isEmpty());
        QVERIFY(info.page().downloadUrl.isEmpty());
        QVERIFY(info.page().readMe.isEmpty());
        QVERIFY(info.page().runParams.isEmpty());
        QVERIFY(info.page().date.isNull());
    }
    // Plain-text messages: the bare status has no icon and the title as caption.
    for (const ShownMessage &m : platform.messages.shown) {
        QCOMPARE(m.icon, MessageIcon::None);
        QCOMPARE(m.buttons, MessageButtons::Ok);
    }
}

void TestUpdateWeb::redirectPageStandsAlone()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("pageA.htm"));
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.09"));
    QCOMPARE(info.page().productName, QStringLiteral("second page"));
    QVERIFY(info.page().author.isEmpty()); // the first page's author does not stand

    // A second checker reads a page with all the tags filled in, so that each field is seen to
    // arrive, the date both as text and as a QDate.
    UpdateChecker full;
    configure(full, base() + QStringLiteral("newer.htm"));
    QVERIFY(full.readVersionPage());
    QCOMPARE(full.page().productName, QStringLiteral("Tessaly"));
    QCOMPARE(full.page().author, QStringLiteral("Orvanta Software"));
    QCOMPARE(full.page().dateText, QStringLiteral("March 3, 1999"));
    QCOMPARE(full.page().date, QDate(1999, 3, 3));
    QCOMPARE(full.page().downloadUrl, base() + QStringLiteral("setup.exe"));
    QCOMPARE(full.downloadFileName(), QStringLiteral("setup.exe"));
    QCOMPARE(full.page().runParams, kRunParams);
    QVERIFY(full.isNewVersion());
}

void TestUpdateWeb::httpsIsSpoken()
{
    // Our server speaks plain HTTP only: an https:// home address is taken
    // and the client opens TLS with it, which that server cannot answer.
    FakePlatform platform;
    UpdateChecker info;
    // The address names the port that speaks plain HTTP, not the server's TLS port. The scheme is
    // in capitals to show that it is recognised in any case, and homeUrl() must return it as it
    // was spelled.
    configure(info, QStringLiteral("HTTPS://127.0.0.1:%1/newer.htm").arg(m_server.port()));
    QVERIFY(info.homeUrl().startsWith(QStringLiteral("HTTPS://")));
    const qsizetype requests = m_server.requests().size();
    QVERIFY(!info.readVersionPage());
    // The rest of the message depends on the TLS library in use, so only "SSL" is looked for.
    QVERIFY2(info.lastError().contains(QStringLiteral("SSL")), qPrintable(info.lastError()));
    QCOMPARE(m_server.requests().size(), requests); // no plain GET ever reached it
    QCOMPARE(platform.messages.texts(), QStringList{"Tessaly|404"});
}

void TestUpdateWeb::activeReadsNothing()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    QVERIFY(info.readVersionPage());
    const qsizetype requests = m_server.requests().size();
    const qsizetype windows = m_windows.size();

    // An active checker answers true from the page it already holds. The two counts taken above
    // show that no request went out and no wait window came up.
    QVERIFY(info.readVersionPage());
    QCOMPARE(m_server.requests().size(), requests);
    QCOMPARE(m_windows.size(), windows);

    // An address with an unsupported scheme is ignored altogether: the old one stays, and so does
    // the active state. The accepted address below makes the checker inactive, so the next call
    // reads the new page.
    info.setHomeUrl(QStringLiteral("ftp://www.orvanta.example/Vendax.htm"));
    QVERIFY(info.isActive());
    QCOMPARE(info.homeUrl(), base() + QStringLiteral("newer.htm"));
    info.setHomeUrl(base() + QStringLiteral("same.htm"));
    QVERIFY(!info.isActive());
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.07"));
    QCOMPARE(m_server.requests().size(), requests + 1);

    info.setActive(false);
    QVERIFY(info.readVersionPage());
    // Counted from the same starting point as before: one request for same.htm after the change of
    // address, and one more because setActive(false) forces a new read of it.
    QCOMPARE(m_server.requests().size(), requests + 2);
}

void TestUpdateWeb::waitWindow()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("chain/3.htm"));
    // A QPointer turns null when its window is destroyed, which is how the end of the test can
    // tell that the window is gone. A plain pointer would be left dangling.
    QList<QPointer<QDialog>> seen;
    QStringList texts;
    m_extraHook = [&](QDialog *window) {
        seen << window;
        // The label is found by its object name, so renaming it in the window makes this lookup
        // return null. readMe() finds it in the same way.
        texts << window->findChild<QLabel *>(QStringLiteral("waitLabel"))->text();
        QCOMPARE(window->size(), QSize(240, 100));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
        QVERIFY(window->isModal());
    };
    QVERIFY(info.readVersionPage());
    // One window for the whole chain of three pages, gone when it ends.
    QCOMPARE(m_windows, (QStringList{"Please Wait", "Please Wait", "Please Wait"}));
    QCOMPARE(texts, (QStringList{"Checking For Update...", "Checking For Update...", "Checking For Update..."}));
    QCOMPARE(seen.size(), 3);
    QVERIFY(seen[0] == seen[1] && seen[1] == seen[2]);
    QVERIFY(seen[0].isNull());
}

void TestUpdateWeb::dateErrorReachesApplication()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("baddate.htm"));
    // The second round shows that the first error left the checker usable: it reads the page again
    // and fails in the same way, where a checker left active would have returned true.
    for (int round = 0; round < 2; ++round) {
        bool returned = false;
        guarded(nullptr, [&] {
            // The error leaves readVersionPage() as an exception, so the line after it is not
            // reached and returned stays false. guarded() hands the exception to the error chain,
            // where the recorder receives it.
            info.readVersionPage();
            returned = true;
        });
        QVERIFY(!returned);
        QVERIFY(!info.isActive());
        // The recorder keeps what it has, so one entry is expected after the first round and two
        // after the second.
        QCOMPARE(errorTexts(*m_application), QStringList(round + 1, "convert: Invalid argument to date encode"));
    }
    QVERIFY(platform.messages.shown.isEmpty());
}

void TestUpdateWeb::busyDuringWait()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // A second request while the page is being read: the client's own error,
    // reported by the component's hook, which then takes itself out.
    m_extraHook = [&](QDialog *) { info.client()->startGet(); };
    // The error arises while the page is being waited for and is dealt with there, so the call
    // returns false and nothing is thrown. Compare busyAtStart(), where the exception leaves the
    // call.
    QVERIFY(!info.readVersionPage());
    QCOMPARE(info.lastError(), QStringLiteral("HTTP component is busy"));
    QCOMPARE(platform.messages.texts(),
             QStringList{"Exception|Error retrieving update information.\rException: HTTP component is busy."});
    QCOMPARE(platform.messages.shown[0].icon, MessageIcon::Warning);
    QVERIFY(info.page().version.isEmpty());
    QVERIFY(!info.client()->isBusy());

    // With the hook out of the chain, the same kind of error now passes to the recorder and brings
    // up no box.
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("after"))));
    QCOMPARE(errorTexts(*m_application), QStringList{"http: after"});

    // The client is free again, and the next retrieval puts the hook back.
    m_extraHook = nullptr;
    QVERIFY(info.readVersionPage());
    QCOMPARE(info.page().version, QStringLiteral("1.6.08"));
    // After the successful read the hook is in place once more and takes the error. The recorder's
    // list stays as it was, and the second box shows the text "again".
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("again"))));
    QCOMPARE(errorTexts(*m_application), QStringList{"http: after"});
    QCOMPARE(platform.messages.shown.size(), 2);
    QCOMPARE(platform.messages.shown[1].text, QStringLiteral("Error retrieving update information.\rException: again."));
}

void TestUpdateWeb::busyAtStart()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("same.htm"));
    // A first successful read puts the component's hook into the chain. setActive(false) then
    // makes the next call start a real retrieval instead of answering from the page it holds.
    QVERIFY(info.readVersionPage());
    info.setActive(false);

    // Occupies the client directly, past the checker, with an address that never answers. The
    // client is thus still busy when readVersionPage() wants to use it.
    info.client()->setUrl(base() + QStringLiteral("hang"));
    info.client()->startGet();
    bool returned = false;
    guarded(nullptr, [&] {
        info.readVersionPage();
        returned = true;
    });
    // The client refuses before any waiting begins, so the exception leaves the call. guarded()
    // passes it on, and the component's hook shows the box; the recorder below it in the chain
    // must stay empty.
    QVERIFY(!returned);
    QCOMPARE(info.lastError(), QStringLiteral("HTTP component is busy"));
    QCOMPARE(platform.messages.texts(),
             QStringList{"Exception|Error retrieving update information.\rException: HTTP component is busy."});
    QVERIFY(!info.client()->isBusy());
    QVERIFY(errorTexts(*m_application).isEmpty());
}

void TestUpdateWeb::otherErrorsPassOn()
{
    FakePlatform platform;
    {
        // The inner block ends the checker's life while the recorder and the platform are still
        // there, so the delivery after it tests the chain without the checker.
        UpdateChecker info;
        configure(info, base() + QStringLiteral("same.htm"));
        QVERIFY(info.readVersionPage());
        // The hook must let through what is not the client's own error: this one reaches the
        // recorder and no box is shown.
        guarded(nullptr, [] { throw std::runtime_error("not ours"); });
        QCOMPARE(errorTexts(*m_application), QStringList{"other: not ours"});
        QVERIFY(platform.messages.shown.isEmpty());
    }
    // Destroyed: its hook is gone from the chain.
    ErrorChain::deliver(nullptr, std::make_exception_ptr(ClientBusyError(QStringLiteral("late"))));
    QCOMPARE(errorTexts(*m_application), (QStringList{"other: not ours", "http: late"}));
}

// ---- the download and install flow ----------------------------------------------

void TestUpdateWeb::offerUpdate_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<quint8>("options");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("saveAs");  // empty: the user cancels the save dialog
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("idleTimeout");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("saved"); // what the saved file holds; empty: no file

    const quint8 ui = quint8(UpdateOption::DisplayUi), readMe = quint8(UpdateOption::DisplayReadMe), run = quint8(UpdateOption::RunUpdate),
                 exit = quint8(UpdateOption::ExitDuringUpdate);
    const quint8 all = ui | readMe | run | exit;
    const QByteArray update = m_update;
    const QString setup = QStringLiteral("setup.exe");
    const QStringList offered{kReadMeQuestion, kDownloadQuestion};
    // Puts the reason into the box's wording, where the full stop stands inside the quotes: "Not
    // Found" becomes Error: "Not Found."
    auto downloadError = [](const QString &why) {
        return QStringLiteral("Download Error|Error occurred while downloading update.\rError: \"%1.\"").arg(why);
    };
    // A download that fails its signature check is not saved; %TARGET%
    // stands for the file the user chose.
    auto refused = [&](const QString &why) {
        // Within this method the lambda hides the free function refused(), which words a failed
        // connection. The placeholder is filled in by offerUpdate(), as the folder does not exist
        // yet when the rows are made.
        return downloadError(QStringLiteral("Signature check failed for \"%TARGET%\": %1").arg(why));
    };
    // Minisign's own trusted comment, which names no update of ours.
    const QString minisignComment =
        QStringLiteral("the signature is for \"%1\", not for \"tessaly-update 1.6.08 setup.exe\"")
            .arg(QString::fromUtf8(readFile(m_root + QStringLiteral("/nocomment/setup.exe.minisig"))
                                       .split('\n')
                                       .value(2)
                                       .mid(int(qstrlen("trusted comment: ")))));

    QTest::newRow("signed update starts, program ends")
        << "newer.htm" << all << "NYY" << setup << true << 10000 << (offered + QStringList{kInstallAndClose}) << true
        << true << true << update;
    // The update is started as before, but the question does not speak of closing and the end of
    // the program is not requested.
    QTest::newRow("without exit the program stays")
        << "newer.htm" << quint8(ui | readMe | run) << "NYY" << setup << true << 10000
        << (offered + QStringList{kInstall}) << true << true << false << update;
    // The result is true once the update has been saved, whether or not it is started. The row
    // with the declined install shows the same.
    QTest::newRow("without run nothing more is asked")
        << "newer.htm" << quint8(ui | readMe) << "NY" << setup << true << 10000 << offered << true << false << false
        << update;
    QTest::newRow("without read-me no read-me question")
        << "newer.htm" << quint8(ui | run | exit) << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, kInstallAndClose} << true << true << true << update;
    QTest::newRow("install declined") << "newer.htm" << all << "NYN" << setup << true << 10000
                                      << (offered + QStringList{kInstallAndClose}) << true << false << false << update;
    // The page has no read-me, so the first Y accepts the download. The second would accept an
    // install, which makes the row fail if a refused file were offered after all.
    QTest::newRow("unsigned update refused")
        << "unsigned.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("Not Found")} << false << false << false << QByteArray();
    QTest::newRow("update changed after signing refused")
        << "tampered.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature does not match the file")} << false << false << false << QByteArray();
    QTest::newRow("update signed with another key refused")
        << "wrongkey.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature was made with another key")} << false << false << false << QByteArray();
    QTest::newRow("malformed signature refused")
        << "malformed.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature file is malformed")} << false << false << false << QByteArray();
    QTest::newRow("old update's signature refused")
        << "oldsigned.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-update 1.6.06 setup.exe\", not for \"tessaly-update 1.6.08 setup.exe\"")} << false << false << false << QByteArray();
    QTest::newRow("signature naming another file refused")
        << "othersigned.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-update 1.6.08 tool.exe\", not for \"tessaly-update 1.6.08 setup.exe\"")} << false << false << false << QByteArray();
    QTest::newRow("signature without our comment refused")
        << "nocomment.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused(minisignComment)} << false << false << false << QByteArray();
    // The file is saved as setup.exe, yet the comment asked for names notes.txt. The expected name
    // thus comes from the download address and not from the name the user chose.
    QTest::newRow("signed read-me refused as the update")
        << "readmeasupdate.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-readme 1.6.08 notes.txt\", not for \"tessaly-update 1.6.08 notes.txt\"")} << false << false << false << QByteArray();
    // Without a key the flow still asks its questions and then refuses the file, so a missing key
    // does not switch the check off.
    QTest::newRow("no public key set refused")
        << "newer.htm" << all << "NYY" << setup << false << 10000
        << (offered + QStringList{refused("No public key is set for checking signatures")}) << false << false << false
        << QByteArray();
    QTest::newRow("same version") << "same.htm" << all << "" << setup << true << 10000
                                  << QStringList{"No Update Found|There is no update available."} << false << false
                                  << false << QByteArray();
    // Two boxes for one failure: the bare status shown while reading the page, then the offer's
    // own message with the reason.
    QTest::newRow("page cannot be read")
        << "missing.htm" << all << "" << setup << true << 10000
        << QStringList{"Tessaly|404",
                       "Connection Error|Could not retrieve version information from the Internet.\rError: \"Not "
                       "Found.\""}
        << false << false << false << QByteArray();
    QTest::newRow("download declined") << "newer.htm" << all << "NN" << setup << true << 10000 << offered << false
                                       << false << false << QByteArray();
    // Cancelling the save dialog ends the flow quietly: no error box follows, and the result is
    // false.
    QTest::newRow("save dialog cancelled") << "newer.htm" << all << "NY" << "" << true << 10000 << offered << false
                                           << false << false << QByteArray();
    QTest::newRow("update file missing on the server")
        << "missingfile.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Not Found")} << false << false << false << QByteArray();
    QTest::newRow("transfer cut short")
        << "short.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Connection closed before the transfer completed")} << false
        << false << false << QByteArray();
    QTest::newRow("download trickling past the idle timeout completes")
        << "dripping.htm" << quint8(ui) << "Y" << setup << true << 1000 << QStringList{kDownloadQuestion} << true
        << false << false << QByteArray("0123456789abcdef");
    QTest::newRow("download answered 201") << "created.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("Created")} << false
                                           << false << false << QByteArray();
    QTest::newRow("download answered 204") << "nocontent.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("No Content")} << false
                                           << false << false << QByteArray();
    QTest::newRow("download answered 206") << "partial.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("Partial Content")}
                                           << false << false << false << QByteArray();
    QTest::newRow("download answered 302 without Location")
        << "found.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Found")} << false << false << false << QByteArray();
    QTest::newRow("stalled transfer times out")
        << "stalled.htm" << all << "Y" << setup << true << 300
        << QStringList{kDownloadQuestion, downloadError("Connection timed out")} << false << false << false
        << QByteArray();
}

void TestUpdateWeb::offerUpdate()
{
    QFETCH(QString, page);
    QFETCH(quint8, options);
    QFETCH(QString, answers);
    QFETCH(QString, saveAs);
    QFETCH(bool, withKey);
    QFETCH(int, idleTimeout);
    QFETCH(QStringList, messages);
    QFETCH(bool, result);
    QFETCH(bool, started);
    QFETCH(bool, ended);
    QFETCH(QByteArray, saved);

    FakePlatform platform;
    answerWith(platform.messages, answers);
    const QString folder = newFolder();
    // An empty path stands for the cancelled save dialog.
    platform.files.answerPath = saveAs.isEmpty() ? QString() : folder + QLatin1Char('/') + saveAs;

    UpdateChecker info;
    configure(info, base() + page);
    info.setOptions(UpdateOptions::fromInt(options));
    info.setIdleTimeout(idleTimeout);
    if (!withKey)
        info.setPublicKey(QString());
    bool endRequested = false;
    // Only notes the request, so the test can go on and compare it with the ended column.
    info.onEndApplication = [&] { endRequested = true; };

    const QString target = folder + QLatin1Char('/') + saveAs;
    QCOMPARE(UpdateOffer(info).run(), result);
    // The messages name the chosen file with the system's own separators, so the placeholder has
    // to be replaced by that spelling for the texts to match.
    messages.replaceInStrings(QStringLiteral("%TARGET%"), QDir::toNativeSeparators(target));
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(endRequested, ended);
    QVERIFY(errorTexts(*m_application).isEmpty());

    if (started) {
        QCOMPARE(platform.shell.started.size(), 1);
        QCOMPARE(platform.shell.started[0].first, target);
        // Each parameter on its own, nothing for a command interpreter.
        QCOMPARE(platform.shell.started[0].second,
                 (QStringList{"/S", "--dir=C:\\Tessaly;", "echo", "pwned"}));
        // A downloaded file has no execute permission by itself on Unix, so the component has to
        // add it before the start.
        QVERIFY(QFileInfo(target).isExecutable());
    } else {
        QVERIFY(platform.shell.started.isEmpty());
    }
    QVERIFY(platform.shell.openedDocuments.isEmpty());

    // Only the finished file, never a partial or temporary one.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The listing above includes hidden files so that a temporary file with a leading dot would be
    // noticed as well. An empty saved column asks for an empty folder.
    if (saved.isEmpty()) {
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(left, QStringList{saveAs});
        QCOMPARE(readFile(target), saved);
        QCOMPARE(info.targetFile(), target);
    }
}

void TestUpdateWeb::saveDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("savedAs");
    // The extension comes from the chosen filter, in the filter's capitals, and is added only to a
    // name without one. So "update" becomes update.EXE, while update.bin stays as it is even under
    // the same filter.
    QTest::newRow("application filter adds .EXE") << "update" << "Application (*.EXE)" << "update.EXE";
    QTest::newRow("zipped filter adds .ZIP") << "update" << "Zipped File (*.ZIP)" << "update.ZIP";
    QTest::newRow("all files adds nothing") << "update" << "All Files (*.*)" << "update";
    QTest::newRow("own extension stays") << "update.bin" << "Application (*.EXE)" << "update.bin";
}

void TestUpdateWeb::saveDialog()
{
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, savedAs);

    FakePlatform platform;
    answerWith(platform.messages, QStringLiteral("Y"));
    const QString folder = newFolder();
    platform.files.answerPath = folder + QLatin1Char('/') + answer;
    platform.files.answerFilter = filter;

    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // With DisplayUi alone there is one question, for which the single Y is enough.
    info.setOptions({UpdateOption::DisplayUi});
    QVERIFY(UpdateOffer(info).run());

    QCOMPARE(platform.files.asked.size(), 1);
    const ScriptedFileDialogs::Request &asked = platform.files.asked[0];
    QVERIFY(asked.caption.isEmpty());
    // The dialog proposes the file name from the download address, without a folder.
    QCOMPARE(asked.initialPath, QStringLiteral("setup.exe"));
    QCOMPARE(asked.filters, QStringLiteral("Application (*.EXE);;Zipped File (*.ZIP);;All Files (*.*)"));
    QCOMPARE(asked.selectedFilter, QStringLiteral("Application (*.EXE)"));
    // The complete listing also shows that no second file was left under the name without the
    // extension.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{savedAs});
    QCOMPARE(readFile(folder + QLatin1Char('/') + savedAs), m_update);
}

void TestUpdateWeb::oldFileKept_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<qint64>("diskTakes"); // bytes a file may grow to; -1: no limit
    QTest::addColumn<QString>("failure");  // the download's error, %TARGET% the chosen file; empty: it succeeds

    const QString full = QStringLiteral("Cannot write file \"%TARGET%\". File too large");
    QTest::newRow("disk takes nothing") << "full.htm" << qint64(0) << full;
    // The four limits surround the 10,000 bytes of the update: none, a part, one too few, and
    // exactly enough. With 9999 nearly everything is written, so the failure must be noticed even
    // at the very end.
    QTest::newRow("disk takes 4 KiB") << "full.htm" << qint64(4096) << full;
    QTest::newRow("disk takes all but one byte") << "full.htm" << qint64(9999) << full;
    QTest::newRow("disk takes it all") << "full.htm" << qint64(10000) << "";
    // The signature is genuine but belongs to another content. There is no limit here; the check
    // alone has to protect the old file.
    QTest::newRow("another file served with the update's signature")
        << "swapped.htm" << qint64(-1)
        << "Signature check failed for \"%TARGET%\": the signature does not match the file";
    QTest::newRow("update signed in the legacy form")
        << "legacy.htm" << qint64(-1)
        << "Signature check failed for \"%TARGET%\": the signature is of the legacy form, which is not accepted";
}

void TestUpdateWeb::oldFileKept()
{
    QFETCH(QString, page);
    QFETCH(qint64, diskTakes);
    QFETCH(QString, failure);

    FakePlatform platform;
    answerWith(platform.messages, QStringLiteral("YY"));
    const QString folder = newFolder();
    const QString target = folder + QStringLiteral("/setup.sh");
    // Differs from everything the server offers, so the comparison at the end can tell the old
    // file from any download.
    const QByteArray old = "#!/bin/sh\necho the user's own setup.sh\n";
    QVERIFY(writeFile(target, old));
    platform.files.answerPath = target;

    UpdateChecker info;
    configure(info, base() + page);
    info.setOptions({UpdateOption::DisplayUi, UpdateOption::RunUpdate, UpdateOption::ExitDuringUpdate});
    info.onEndApplication = [] {};
    bool result = false;
    {
        // The block keeps the limit to the run itself, so that it is lifted before the test goes
        // on. The result is declared outside to survive it.
        const FileSizeLimit limit(diskTakes);
        QVERIFY(limit.isSet());
        result = UpdateOffer(info).run();
    }

    failure.replace(QStringLiteral("%TARGET%"), QDir::toNativeSeparators(target));
    // Holds for success and failure alike: either the new file has taken the old one's place or
    // the old one is still there, with nothing beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.sh"});
    QVERIFY(errorTexts(*m_application).isEmpty());
    if (failure.isEmpty()) {
        QVERIFY(result);
        QCOMPARE(platform.messages.texts(), (QStringList{kDownloadQuestion, kInstallAndClose}));
        QCOMPARE(readFile(target), readFile(m_root + QStringLiteral("/full/setup.sh")));
        QCOMPARE(platform.shell.started.size(), 1);
        return;
    }
    // Told, naming the file; nothing offered to install; the old file as it was.
    QVERIFY(!result);
    QCOMPARE(platform.messages.texts(),
             (QStringList{kDownloadQuestion,
                          QStringLiteral("Download Error|Error occurred while downloading update.\rError: \"%1.\"")
                              .arg(failure)}));
    // The checker keeps the same text as the box showed, without the box's wording around it.
    QCOMPARE(info.lastError(), failure);
    QCOMPARE(readFile(target), old);
    QVERIFY(platform.shell.started.isEmpty());
}

void TestUpdateWeb::cancelDownload()
{
    FakePlatform platform;
    answerWith(platform.messages, QStringLiteral("Y"));
    const QString folder = newFolder();
    const QString target = folder + QStringLiteral("/setup.exe");
    QVERIFY(writeFile(target, "the file the user chose to replace"));
    platform.files.answerPath = target;

    UpdateChecker info;
    // This is the transfer that offerUpdate_data() expects to stall, so it cannot complete before
    // Cancel is clicked. The 10 seconds of configure() leave time for the click to come before the
    // timeout.
    configure(info, base() + QStringLiteral("stalled.htm"));

    // Each step pairs the numbers of one progress event with what the dialog showed at that
    // moment. They are compared after the run, when the dialog is gone.
    struct Step {
        qint64 received, size;
        int bar;
        QString label;
    };
    QList<Step> steps;
    QString caption, downloading;
    // The dialog has to be brought up to date before this event is raised, because its label is
    // read here and later compared with the numbers of the same event.
    info.onDownloadProgress = [&](QObject *sender, qint64 received, qint64 size) {
        QCOMPARE(sender, &info);
        auto *dialog = qobject_cast<DownloadProgress *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        downloading = dialog->captionLabel()->text();
        steps.append({received, size, dialog->progressBar()->value(), dialog->countLabel()->text()});
        // Reached at half of the 4096 bytes, hence the bar at 50 in the last step. No later event
        // may follow, as the last step must still be the one with 2048.
        if (received >= 2048)
            dialog->cancelButton()->click();
    };

    QVERIFY(!UpdateOffer(info).run());
    QCOMPARE(platform.messages.texts(),
             (QStringList{kDownloadQuestion, "Download Error|Error occurred while downloading update.\rError: "
                                             "\"Connection aborted on request.\""}));
    QCOMPARE(info.lastError(), QStringLiteral("Connection aborted on request"));
    QCOMPARE(caption, QStringLiteral("Download Progress"));
    QCOMPARE(downloading, QStringLiteral("Downloading Update"));

    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.last().received, qint64(2048));
    QCOMPARE(steps.last().bar, 50);
    QCOMPARE(steps.last().label, QStringLiteral("2,048 of 4,096 bytes received."));
    // How many steps there are depends on how the data arrives, so no number is required. The
    // total has to be right from the first step on, and neither the count nor the bar may go back.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QCOMPARE(steps[i].size, qint64(4096));
        QCOMPARE(steps[i].label, QStringLiteral("%1 of 4,096 bytes received.")
                                     .arg(formatThousands(steps[i].received)));
        if (i > 0) {
            QVERIFY(steps[i].received >= steps[i - 1].received);
            QVERIFY(steps[i].bar >= steps[i - 1].bar);
        }
    }
    // The old file stays as it was, and nothing partial lies beside it.
    QCOMPARE(readFile(target), QByteArray("the file the user chose to replace"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.exe"});
    QVERIFY(platform.shell.started.isEmpty());
}

void TestUpdateWeb::folderTarget()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // The closing slash marks the target as a folder; the file name is then taken from the
    // download address.
    const QString folder = newFolder() + QLatin1Char('/');
    // No page has been read before this call, so downloadUpdate() reads it first. That is where
    // the first "Please Wait" in the list below comes from.
    QVERIFY(info.downloadUpdate(folder));
    QCOMPARE(info.targetFile(), folder + QStringLiteral("setup.exe"));
    QCOMPARE(readFile(info.targetFile()), m_update);
    // The page, the file, then its signature, before the file is saved.
    QCOMPARE(m_windows, (QStringList{"Please Wait", "Download Progress", "Please Wait"}));
}

void TestUpdateWeb::uncreatableTarget()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // With the page read beforehand, the error that follows can only come from the download
    // itself.
    QVERIFY(info.readVersionPage());
    bool returned = false;
    guarded(nullptr, [&] {
        // A target that cannot be created is thrown as an exception, unlike a failed transfer,
        // which returns false. The missing progress window shows that it is noticed before the
        // transfer begins.
        info.downloadUpdate(m_dir.filePath(QStringLiteral("no/such/folder/setup.exe")));
        returned = true;
    });
    QVERIFY(!returned);
    QCOMPARE(errorTexts(*m_application).size(), 1);
    QVERIFY(errorTexts(*m_application)[0].startsWith(QStringLiteral("file: Cannot create file")));
    QVERIFY(!m_windows.contains(QStringLiteral("Download Progress")));
    QVERIFY(!info.client()->isBusy());
}

// ---- the read-me -------------------------------------------------------------

void TestUpdateWeb::readMe_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("opened");        // document name in the private temporary folder
    QTest::addColumn<QStringList>("readMeTexts"); // read-me windows shown
    QTest::addColumn<QString>("lastError");

    // The window's text has plain line feeds in place of CR LF, and the line break at the end is
    // gone. The tags are still there as characters.
    const QString text = QStringLiteral("<b>not bold</b>\nsecond line");
    const QStringList question{kReadMeQuestion};
    QTest::newRow("plain text, shown as plain text")
        << "rm-text.htm" << "Y" << true << question << "" << QStringList{text} << "";
    QTest::newRow("document opened, text not shown")
        << "rm-doc.htm" << "Y" << true << question << "notes.txt" << QStringList{} << "";
    // The refused document costs one error box and is not opened; the flow then falls back to the
    // plain text named on the same page.
    QTest::newRow("unsigned document refused, text shown")
        << "rm-unsigned.htm" << "Y" << true << (question + QStringList{kCanNotStart}) << "" << QStringList{text}
        << "";
    // This file's signature is valid, but its comment begins with tessaly-update. A signature for
    // an update must not pass for a read-me, just as the reverse is refused in offerUpdate_data().
    QTest::newRow("document signed as an update refused, text shown")
        << "rm-as-update.htm" << "Y" << true << (question + QStringList{kCanNotStart}) << "" << QStringList{text}
        << "";
    QTest::newRow("document folder parts dropped")
        << "rm-deep.htm" << "Y" << true << question << "deep.txt" << QStringList{} << "";
    // The result tells that the user said yes, not that something was shown. The failure is left
    // in lastError() without a box.
    QTest::newRow("text not found: nothing shown")
        << "rm-missing.htm" << "Y" << true << question << "" << QStringList{} << "Not Found";
    QTest::newRow("declined") << "rm-text.htm" << "N" << false << question << "" << QStringList{} << "";
    QTest::newRow("no read-me: not asked") << "rm-none.htm" << "Y" << false << QStringList{} << ""
                                           << QStringList{} << "";
}

void TestUpdateWeb::readMe()
{
    QFETCH(QString, page);
    QFETCH(QString, answers);
    QFETCH(bool, result);
    QFETCH(QStringList, messages);
    QFETCH(QString, opened);
    QFETCH(QStringList, readMeTexts);
    QFETCH(QString, lastError);

    FakePlatform platform;
    answerWith(platform.messages, answers);
    UpdateChecker info;
    configure(info, base() + page);
    // Names the tag in which the pages give the address of the document. It must be set before the
    // page is read.
    info.tags().readMeExt = QStringLiteral("readmeext");

    QStringList windowChecks;
    m_extraHook = [&](QDialog *window) {
        if (auto *readMe = qobject_cast<ReadMeWindow *>(window)) {
            QCOMPARE(readMe->windowTitle(), QStringLiteral("Read Me"));
            QVERIFY(readMe->textView()->isReadOnly());
            QCOMPARE(readMe->okButton()->text(), QStringLiteral("&Ok"));
            windowChecks << QStringLiteral("read me");
        } else if (window->windowTitle() == QLatin1String("Please Wait")) {
            windowChecks << window->findChild<QLabel *>(QStringLiteral("waitLabel"))->text();
        }
    };

    // Calls the read-me step alone, so no download question follows whatever the answer.
    QCOMPARE(UpdateOffer(info).offerReadMe(), result);
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(m_readMeTexts, readMeTexts);
    QCOMPARE(info.lastError(), lastError);
    if (opened.isEmpty()) {
        QVERIFY(platform.shell.openedDocuments.isEmpty());
    } else {
        const QString local = privateTempFolder() + opened;
        QCOMPARE(platform.shell.openedDocuments, QStringList{local});
        QVERIFY(!readFile(local).isEmpty());
        // The document must lie directly in the private folder. A part of the address kept as a
        // subfolder would change this path.
        QCOMPARE(QFileInfo(local).absolutePath() + QLatin1Char('/'), privateTempFolder());
    }
    if (!readMeTexts.isEmpty())
        QVERIFY(windowChecks.contains(QStringLiteral("Retrieving ReadMe...")));
    QVERIFY(platform.shell.started.isEmpty());
}

// ---- through a proxy -----------------------------------------------------------

void TestUpdateWeb::proxy_data()
{
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<bool>("proxyClosed");
    QTest::addColumn<bool>("tls"); // the page asked for over https, at the server's TLS port
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastError");
    // Each row differs in route or scheme, and the address reached is the same server throughout,
    // so the rows can be compared in pairs.
    QTest::newRow("through the proxy") << true << false << false << true << "";
    QTest::newRow("proxy port closed") << true << true << false << false << refused();
    QTest::newRow("direct") << false << false << false << true << "";
    // Through a tunnel of the proxy, up to the server's own certificate,
    // which nobody trusts.
    const QString untrusted = QStringLiteral("SSL handshake failed: The certificate is self-signed, and untrusted");
    QTest::newRow("https through the proxy") << true << false << true << false << untrusted;
    QTest::newRow("https direct") << false << false << true << false << untrusted;
}

void TestUpdateWeb::proxy()
{
    QFETCH(bool, useProxy);
    QFETCH(bool, proxyClosed);
    QFETCH(bool, tls);
    QFETCH(bool, ok);
    QFETCH(QString, lastError);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, tls ? QStringLiteral("https://127.0.0.1:%1/via.htm").arg(m_server.tlsPort())
                        : base() + QStringLiteral("via.htm"));
    if (useProxy) {
        info.setProxyHost(QStringLiteral("127.0.0.1"));
        info.setProxyPort(proxyClosed ? closedPort() : m_proxy.port());
    }
    // The proxy writes one log for the whole run. Its present length marks where this row's
    // entries begin, so a tunnel opened for an earlier row is not counted.
    const QByteArray proxyLog = readFile(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    QCOMPARE(info.readVersionPage(), ok);
    QCOMPARE(info.lastError(), lastError);
    if (ok) {
        // The server saw the proxy's Via header exactly when it was used.
        QCOMPARE(info.page().productName.contains(QStringLiteral("tinyproxy")), useProxy);
        // The page via.htm returns the Via header it was asked with as the product name, and
        // "none" where there was none. The two comparisons together rule out a third value.
        QCOMPARE(info.page().productName == QLatin1String("none"), !useProxy);
    }
    if (tls) {
        // The tunnel was asked of the proxy exactly when it was used.
        const QByteArray connect = "CONNECT 127.0.0.1:" + QByteArray::number(m_server.tlsPort());
        // The proxy writes its log on its own time, so the entry may appear a little after the
        // answer; the comparison is repeated until it holds or time runs out.
        QTRY_COMPARE(readFile(m_dir.filePath(QStringLiteral("tinyproxy.log"))).mid(proxyLog.size()).contains(connect),
                     useProxy);
    }
}

void TestUpdateWeb::environmentProxyIgnored()
{
    // Without a proxy of its own the check goes direct, even where the
    // environment names one (here one that nobody listens on).
    const QByteArray nobody = QStringLiteral("http://127.0.0.1:%1").arg(closedPort()).toUtf8();
    const QList<const char *> names{"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char *name : names)
        qputenv(name, nobody);
    // A failing comparison returns from the method at once. The guard removes the variables on
    // that way out too, so they do not reach later code in this process.
    const auto restore = qScopeGuard([&] {
        for (const char *name : names)
            qunsetenv(name);
    });

    FakePlatform platform;
    // A new checker for each scheme, so the second starts without a page and really connects. Had
    // a variable been obeyed, both would end with a refused connection, as nobody listens on that
    // port.
    for (const bool tls : {false, true}) {
        UpdateChecker info;
        configure(info, tls ? QStringLiteral("https://127.0.0.1:%1/via.htm").arg(m_server.tlsPort())
                            : base() + QStringLiteral("via.htm"));
        QCOMPARE(info.readVersionPage(), !tls);
        if (tls) {
            // Up to the server's own certificate, not refused by the proxy.
            QCOMPARE(info.lastError(),
                     QStringLiteral("SSL handshake failed: The certificate is self-signed, and untrusted"));
        } else {
            QCOMPARE(info.page().productName, QStringLiteral("none"));
        }
    }
}

// The tests open real windows, so they need the QApplication that this macro sets up; the
// signature test does without one.
QTEST_MAIN(TestUpdateWeb)
#include "tst_update_web.moc"
