/*
 * Builds a small web site in a temporary folder, serves it beside a local proxy, and lets the
 * update tests drive an UpdateChecker against it. initTestCase() starts the server and makes the
 * keys, then writes and signs the files, then writes the version pages that link to them. Before
 * each test init() empties the records and starts watching modal windows; cleanup() ends the watch
 * before the error record goes. A test points its checker at one page with configure(), then reads
 * m_windows, m_readMeTexts and errorTexts() to see what came of it.
 */
#pragma once

// The update tests against a real web server (and a real proxy) on
// 127.0.0.1: one site of version pages and signed files, served for the
// whole test program, a maker's key to sign with, and the update's modal
// windows watched and answered. Each test class derives from the fixture,
// whose initTestCase(), cleanupTestCase(), init() and cleanup() Qt Test runs
// as the derived class's own.

#include "errorrecorder.h"
#include "fakeplatform.h"
#include "localweb.h"
#include "modalwatch.h"

#include "arith/converterror.h"
#include "app/updatesettings.h"
#include "update/filenames.h"
#include "update/httpclient.h"
#include "update/updatechecker.h"
#include "update/updatewindows.h"
#include "update/versionpage.h"

#include <QDialog>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace tessaly::testing {

// What reached the bottom of the chain (the main window's handler, in the
// program), each error by its kind and text.
inline QStringList errorTexts(const ErrorRecorder &chain)
{
    QStringList texts;
    for (const std::exception_ptr &error : chain.errors) {
        // An exception_ptr can't be looked into, so each error is thrown again and sorted by the
        // handler that catches it. The handlers are tried from the top: std::exception has to stay
        // below the named kinds, or it would take those of them that derive from it.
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
            // Gets an entry too, so the list has one text for each recorded error, in the same
            // order.
            texts << QStringLiteral("not a std::exception");
        }
    }
    return texts;
}

// Answers the Yes/No boxes in order from a script of 'Y' and 'N'; every
// other box is answered OK.
inline void answerWith(ScriptedMessageBoxes &boxes, const QString &script)
{
    // Shared, so that copies of the handler use up one and the same script. The handler also keeps
    // a reference to boxes, which must stay in place as long as the handler is set.
    auto remaining = std::make_shared<QString>(script);
    boxes.onShow = [&boxes, remaining](const ShownMessage &m) {
        // Other boxes use up no letter: with the script "YN", a Yes/No box, an OK box and another
        // Yes/No box are answered Yes, Ok and No.
        if (m.buttons != MessageButtons::YesNo) {
            boxes.answers.enqueue(MessageResult::Ok);
            return;
        }
        // A script that has run out answers No, so an empty script declines every question.
        const QChar next = remaining->isEmpty() ? QLatin1Char('N') : remaining->at(0);
        if (!remaining->isEmpty())
            remaining->remove(0, 1);
        boxes.answers.enqueue(next == QLatin1Char('Y') ? MessageResult::Yes : MessageResult::No);
    };
}

// The text of a refused connection. The wording and the number of ECONNREFUSED differ between
// systems, so both are taken from the one the test runs on.
inline QString refused()
{
    return QStringLiteral("can't connect: %1 (Error #%2)")
        .arg(QString::fromStdString(std::generic_category().message(ECONNREFUSED)))
        .arg(ECONNREFUSED);
}

// The expected boxes, title and text joined by '|'. They hold only while the program's own version
// is 1.6.07 and the page offers 1.6.08, as the tag "newer" in initTestCase() does.
inline const QString kReadMeQuestion =
    QStringLiteral("Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                   "Would you like to view the ReadMe file?");
inline const QString kDownloadQuestion =
    QStringLiteral("Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\rDownload the update?");
inline const QString kInstallAndClose =
    QStringLiteral("Install Update|Do you want to install the update now?\rThis will close Tessaly.");
inline const QString kInstall = QStringLiteral("Install Update|Do you want to install the update now?");
inline const QString kCanNotStart = QStringLiteral("Error|Can not start program.");
// The runparams tag of newer.htm; the spaces, the backslash and the semicolon all belong to this
// one value.
inline const QString kRunParams = QStringLiteral("/S --dir=C:\\Tessaly; echo pwned");

class UpdateWebFixture : public QObject {
    Q_OBJECT
private slots:
    // The site: its pages, its files signed by the maker, the server and
    // the proxy, for the whole test program.
    void initTestCase();
    void cleanupTestCase();
    // Each test's own record of the error chain and of the windows it saw.
    void init();
    void cleanup();

protected:
    // The pages append file names directly to this, so it has to end in a slash.
    QString base() const { return m_server.url(QString()); }
    void page(const QString &name, const QList<QPair<QString, QString>> &tags);
    // Signs as the maker would: by default as the update 1.6.08 under the
    // file's own name.
    void signedFile(const QString &name, const QByteArray &content, const QString &comment = QString());
    void configure(UpdateChecker &info, const QString &home);
    QString newFolder();

    // Holds the site, the keys and the save folders, and removes them when the fixture is
    // destroyed. Declared before the server and the proxy, it is destroyed after them.
    QTemporaryDir m_dir;
    // The folder www inside m_dir. The keys lie in m_dir itself, outside what the server is given
    // as its root.
    QString m_root;
    LocalWebServer m_server;
    LocalProxy m_proxy;
    QString m_makerPub;
    QString m_makerKey;
    // The content of setup.exe, kept for comparing with what was downloaded.
    QByteArray m_update;
    // Not reset by init(), so a later test never gets the folder of an earlier one.
    int m_folders = 0;

    // Per test
    std::optional<ErrorRecorder> m_application; // the bottom of the error chain
    QStringList m_windows;      // titles of the update's modal windows, as they came up
    QStringList m_readMeTexts;  // what each read-me window showed
    // Called for each modal window once its title is recorded, and before a read-me window is
    // closed. init() clears it, so a test sets it anew.
    std::function<void(QDialog *)> m_extraHook;
};

inline void UpdateWebFixture::page(const QString &name, const QList<QPair<QString, QString>> &tags)
{
    // A QVERIFY that fails in a helper returns from the helper only; the test is marked as failed,
    // but its caller runs on.
    QVERIFY(writeFile(m_root + QLatin1Char('/') + name, versionPage(tags)));
}

inline void UpdateWebFixture::signedFile(const QString &name, const QByteArray &content, const QString &comment)
{
    const QString path = m_root + QLatin1Char('/') + name;
    // No folder is made here for names such as docs/notes.txt, so writeFile() has to make it.
    QVERIFY(writeFile(path, content));
    // An empty comment stands for the default: full/setup.sh is signed as "tessaly-update 1.6.08
    // setup.sh". A file signed with no comment at all therefore has to go to Minisign::sign()
    // directly.
    const QString signedAs =
        comment.isEmpty() ? QStringLiteral("tessaly-update 1.6.08 ") + lastPathSegment(name) : comment;
    QVERIFY(Minisign::sign(m_makerKey, path, path + QStringLiteral(".minisig"), signedAs));
}

inline void UpdateWebFixture::configure(UpdateChecker &info, const QString &home)
{
    // The program's settings come first, so that the page and key of the test replace whatever
    // they set.
    applyUpdateSettings(info);
    info.setHomeUrl(home);
    info.setPublicKey(m_makerPub);
    info.setIdleTimeout(10000);
}

inline QString UpdateWebFixture::newFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("save%1").arg(++m_folders));
    QDir().mkpath(folder);
    return folder;
}

inline void UpdateWebFixture::initTestCase()
{
    // Sends the standard locations to Qt's test folders, so that the user's own settings and files
    // are left alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("www"));
    QVERIFY(QDir().mkpath(m_root));
    QVERIFY(m_server.start(m_root, true));
    QVERIFY(m_proxy.start(m_dir.path()));

    // generate() returns the public key, which configure() hands to the checker, and leaves the
    // secret key in maker.key. signedFile() can't be used before both lines have run.
    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    m_makerKey = m_dir.filePath(QStringLiteral("maker.key"));
    QVERIFY(!m_makerPub.isEmpty());
    // A second key pair, for a well-formed signature made with a key the checker isn't given.
    const QString otherPub = Minisign::generate(m_dir.path(), QStringLiteral("other"));
    QVERIFY(!otherPub.isEmpty());

    m_update.resize(4096);
    // Byte i is (31 * i + 7) mod 256: 7, 38, 69 and so on. As 31 is odd, the pattern repeats only
    // after 256 bytes, so a piece lost or shifted by less shows in a comparison.
    for (int i = 0; i < m_update.size(); ++i)
        m_update[i] = char((i * 31 + 7) & 0xff);
    signedFile(QStringLiteral("setup.exe"), m_update);
    QVERIFY(writeFile(m_root + QStringLiteral("/unsigned.exe"), "unsigned"));
    signedFile(QStringLiteral("small.exe"), "0123456789abcdef");
    // Signed first and overwritten afterwards, so the signature stays that of the earlier bytes.
    // Both texts have 9 characters, so the size alone doesn't tell them apart.
    signedFile(QStringLiteral("tampered.exe"), "as signed");
    QVERIFY(writeFile(m_root + QStringLiteral("/tampered.exe"), "as served"));
    QVERIFY(writeFile(m_root + QStringLiteral("/wrongkey.exe"), "wrong key"));
    QVERIFY(Minisign::sign(m_dir.filePath(QStringLiteral("other.key")), m_root + QStringLiteral("/wrongkey.exe"),
                           m_root + QStringLiteral("/wrongkey.exe.minisig"),
                           QStringLiteral("tessaly-update 1.6.08 wrongkey.exe")));
    QVERIFY(writeFile(m_root + QStringLiteral("/malformed.exe"), "malformed"));
    QVERIFY(writeFile(m_root + QStringLiteral("/malformed.exe.minisig"), "untrusted comment: x\nnonsense\n"));
    // Unsigned, with markup in it: if the window took the text for HTML, the tags would be missing
    // from m_readMeTexts.
    QVERIFY(writeFile(m_root + QStringLiteral("/readme.txt"), "<b>not bold</b>\r\nsecond line\r\n"));
    signedFile(QStringLiteral("docs/notes.txt"), "the notes", QStringLiteral("tessaly-readme 1.6.08 notes.txt"));
    // Where a backslash is an ordinary character, this is one file named "sub\deep.txt" in docs;
    // the signed comment names only the part after the backslash.
    signedFile(QStringLiteral("docs/sub\\deep.txt"), "deep notes", QStringLiteral("tessaly-readme 1.6.08 deep.txt"));
    // Files the maker really signed, but not as this update.
    signedFile(QStringLiteral("old/setup.exe"), "the old installer", QStringLiteral("tessaly-update 1.6.06 setup.exe"));
    // The version is right and the signature fits the content; only the signed name, tool.exe,
    // differs from the setup.exe of the address.
    signedFile(QStringLiteral("other/setup.exe"), "another file", QStringLiteral("tessaly-update 1.6.08 tool.exe"));
    QVERIFY(writeFile(m_root + QStringLiteral("/nocomment/setup.exe"), "no comment"));
    QVERIFY(Minisign::sign(m_makerKey, m_root + QStringLiteral("/nocomment/setup.exe"),
                           m_root + QStringLiteral("/nocomment/setup.exe.minisig"), QString()));
    signedFile(QStringLiteral("docs/update-notes.txt"), "notes signed as an update");
    QVERIFY(writeFile(m_root + QStringLiteral("/docs/unsigned-notes.txt"), "unsigned notes"));

    // A 10,000-byte update as the maker signs it; the same signature beside
    // another file; the same update signed in minisign's legacy form.
    QByteArray script(10000, '\0');
    // The line has 10 characters, so i % 10 repeats it 1000 times without reaching the literal's
    // closing zero.
    for (int i = 0; i < script.size(); ++i)
        script[i] = char("#!/bin/sh\n"[i % 10]);
    signedFile(QStringLiteral("full/setup.sh"), script);
    // Written before the copy, because QFile::copy() makes no folders; the signature it copies
    // comes from signing full/setup.sh just above.
    QVERIFY(writeFile(m_root + QStringLiteral("/swapped/setup.sh"), "#!/bin/sh\necho something else\n"));
    QVERIFY(QFile::copy(m_root + QStringLiteral("/full/setup.sh.minisig"),
                        m_root + QStringLiteral("/swapped/setup.sh.minisig")));
    QVERIFY(writeFile(m_root + QStringLiteral("/legacy/setup.sh"), script));
    QVERIFY(Minisign::sign(m_makerKey, m_root + QStringLiteral("/legacy/setup.sh"),
                           m_root + QStringLiteral("/legacy/setup.sh.minisig"),
                           QStringLiteral("tessaly-update 1.6.08 setup.sh"), true));

    // The pages hold full addresses, so the server must be running before they are written.
    const QString P = base();
    const QPair<QString, QString> newer{"version", "1.6.08"};
    page("full.htm", {newer, {"url", P + "full/setup.sh"}});
    page("swapped.htm", {newer, {"url", P + "swapped/setup.sh"}});
    page("legacy.htm", {newer, {"url", P + "legacy/setup.sh"}});
    page("newer.htm", {{"name", "Tessaly"}, newer, {"date", "March 3, 1999"}, {"url", P + "setup.exe"},
                       {"readme", P + "readme.txt"}, {"runparams", kRunParams}, {"author", "Orvanta Software"}});
    page("same.htm", {{"version", "1.6.07"}, {"url", P + "setup.exe"}});
    // The version shows which page was read: 1.6.01 is older than the program, 1.6.09 on the page
    // redirected to is newer.
    page("pageA.htm", {{"version", "1.6.01"}, {"author", "first page"}, {"redirect", P + "pageB.htm"}});
    page("pageB.htm", {{"version", "1.6.09"}, {"name", "second page"}});
    page("loopA.htm", {{"version", "1.6.08"}, {"redirect", P + "loopB.htm"}});
    page("loopB.htm", {{"version", "1.6.08"}, {"redirect", P + "loopA.htm"}});
    // The added "./" makes the address differ as text from the page's own, though it resolves to
    // the same page.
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
    // Nothing is written under short/, slow/, drip/ or status/, so these addresses depend on the
    // server answering such paths itself.
    page("short.htm", {newer, {"url", P + "short/setup.exe"}});
    page("stalled.htm", {newer, {"url", P + "slow/setup.exe"}});
    // 16 bytes, one every 150 ms: 2.4 s in all, far past an idle timeout of 1 s.
    page("dripping.htm", {newer, {"url", P + "drip/150/small.exe"}});
    page("created.htm", {newer, {"url", P + "status/201/Created"}});
    page("nocontent.htm", {newer, {"url", P + "status/204/No%20Content"}});
    page("partial.htm", {newer, {"url", P + "status/206/Partial%20Content"}});
    page("found.htm", {newer, {"url", P + "status/302/Found"}});
    page("rm-text.htm", {newer, {"readme", P + "readme.txt"}});
    // Offers both a signed document and a plain text; the texts differ, so m_readMeTexts tells
    // which one was shown.
    page("rm-doc.htm", {newer, {"readmeext", P + "docs/notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-unsigned.htm", {newer, {"readmeext", P + "docs/unsigned-notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-deep.htm", {newer, {"readmeext", P + "docs/sub\\deep.txt"}});
    page("rm-as-update.htm", {newer, {"readmeext", P + "docs/update-notes.txt"}, {"readme", P + "readme.txt"}});
    page("rm-missing.htm", {newer, {"readme", P + "missing.txt"}});
    page("rm-none.htm", {newer});
}

inline void UpdateWebFixture::cleanupTestCase()
{
    m_proxy.stop();
    m_server.stop();
}

inline void UpdateWebFixture::init()
{
    m_windows.clear();
    m_readMeTexts.clear();
    m_extraHook = nullptr;
    // Replaces the recorder with a new one, so errors of an earlier test don't count in this one.
    m_application.emplace();
    watchModalWindows([this](QDialog *window) {
        m_windows << window->windowTitle();
        // The hook runs before the click below, while a read-me window is still open and can be
        // examined.
        if (m_extraHook)
            m_extraHook(window);
        if (auto *readMe = qobject_cast<ReadMeWindow *>(window)) {
            m_readMeTexts << readMe->textView()->toPlainText();
            // Closes the window, which would otherwise hold up the test in its modal loop. Windows
            // of other classes are left to the hook or to the test.
            readMe->okButton()->click();
        }
    });
}

inline void UpdateWebFixture::cleanup()
{
    // The watcher holds a pointer to this fixture, so it is taken away when the test ends, before
    // the records it belongs with.
    watchModalWindows(nullptr);
    m_application.reset();
}

} // namespace tessaly::testing
