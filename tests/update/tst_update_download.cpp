// The update's download and install flow against a real web server on
// 127.0.0.1: the questions, the save dialog, progress and Cancel, the
// signature check, a full disk, and starting the update.

#include "updateweb.h"

#include "filesizelimit.h"
#include "update/updateoffer.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

using namespace tessaly;
using namespace tessaly::testing;

// Runs the update flow end to end with scripted answers and checks what it leaves behind. Each
// _data method fills a table whose rows Qt Test hands one by one to the slot of the same name. A
// slot sets up a FakePlatform, points an UpdateChecker at a page under base(), and runs it, mostly
// through UpdateOffer. It then compares the recorded messages, the programs started and the files
// left in a new folder. Ordinary failures come back as false with a reason in lastError(), while a
// target that cannot be created makes downloadUpdate() throw, which guarded() turns into an entry
// in errorTexts().
class TestUpdateDownload : public UpdateWebFixture {
    Q_OBJECT
private slots:
    void offerUpdate_data();
    void offerUpdate();
    void saveDialog_data();
    void saveDialog();
    void oldFileKept_data();
    void oldFileKept();
    void cancelDownload();
    void folderTarget();
    void uncreatableTarget();
};

void TestUpdateDownload::offerUpdate_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<quint8>("options");
    // One letter per question, in the order asked: "NYY" declines the read-me, accepts the
    // download and accepts the install. Plain error boxes need no letter.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("saveAs");  // empty: the user cancels the save dialog
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("idleTimeout");
    QTest::addColumn<QStringList>("messages");
    // What run() returns: whether the update was downloaded and saved, not whether it was started.
    // A declined install still gives true.
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("saved"); // what the saved file holds; empty: no file

    const quint8 ui = quint8(UpdateOption::DisplayUi), readMe = quint8(UpdateOption::DisplayReadMe), run = quint8(UpdateOption::RunUpdate),
                 exit = quint8(UpdateOption::ExitDuringUpdate);
    // Combined as plain numbers because a table column carries them; offerUpdate() turns them back
    // with UpdateOptions::fromInt().
    const quint8 all = ui | readMe | run | exit;
    const QByteArray update = m_update;
    const QString setup = QStringLiteral("setup.exe");
    const QStringList offered{kReadMeQuestion, kDownloadQuestion};
    // The full stop is added here, so a reason is passed without one: "Not Found" becomes Error:
    // "Not Found."
    auto downloadError = [](const QString &why) {
        return QStringLiteral("Download Error|Error occurred while downloading update.\rError: \"%1.\"").arg(why);
    };
    // A download that fails its signature check is not saved; %TARGET%
    // stands for the file the user chose.
    auto refused = [&](const QString &why) {
        // arg() replaces only markers with a number, such as %1, so %TARGET% survives both calls
        // until offerUpdate() puts in the real path.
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
    QTest::newRow("without exit the program stays")
        << "newer.htm" << quint8(ui | readMe | run) << "NYY" << setup << true << 10000
        << (offered + QStringList{kInstall}) << true << true << false << update;
    // With nothing to run, the flow ends after saving, so the result is true although no program
    // was started.
    QTest::newRow("without run nothing more is asked")
        << "newer.htm" << quint8(ui | readMe) << "NY" << setup << true << 10000 << offered << true << false << false
        << update;
    QTest::newRow("without read-me no read-me question")
        << "newer.htm" << quint8(ui | run | exit) << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, kInstallAndClose} << true << true << true << update;
    // Saying no at the last question keeps the verified file where the user saved it.
    QTest::newRow("install declined") << "newer.htm" << all << "NYN" << setup << true << 10000
                                      << (offered + QStringList{kInstallAndClose}) << true << false << false << update;
    // The signature is what the server lacks here, so its "Not Found" is wrapped in the signature
    // check's message. Unlike newer.htm, this page brings no read-me question even with that
    // option set, so the first Y accepts the download. The second Y would accept an install,
    // should a refused file ever get that far.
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
    // The trusted comment ties a signature to one version: 1.6.06 does not match the 1.6.08 on
    // offer, so an older signed update cannot be passed off as the new one.
    QTest::newRow("old update's signature refused")
        << "oldsigned.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-update 1.6.06 setup.exe\", not for \"tessaly-update 1.6.08 setup.exe\"")} << false << false << false << QByteArray();
    // The version agrees, but tool.exe is not setup.exe: the file name is compared too.
    QTest::newRow("signature naming another file refused")
        << "othersigned.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-update 1.6.08 tool.exe\", not for \"tessaly-update 1.6.08 setup.exe\"")} << false << false << false << QByteArray();
    // The expected text is built from the third line of the .minisig file itself, less its
    // "trusted comment: " prefix, so the row does not depend on what minisign wrote there.
    QTest::newRow("signature without our comment refused")
        << "nocomment.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused(minisignComment)} << false << false << false << QByteArray();
    // Version and file name both agree, 1.6.08 and notes.txt. Only the first word, tessaly-readme
    // against tessaly-update, keeps a signed read-me from being accepted as a program.
    QTest::newRow("signed read-me refused as the update")
        << "readmeasupdate.htm" << all << "YY" << setup << true << 10000
        << QStringList{kDownloadQuestion, refused("the signature is for \"tessaly-readme 1.6.08 notes.txt\", not for \"tessaly-update 1.6.08 notes.txt\"")} << false << false << false << QByteArray();
    // The missing key is reported only after the download question has been answered and the file
    // fetched, so both questions come first.
    QTest::newRow("no public key set refused")
        << "newer.htm" << all << "NYY" << setup << false << 10000
        << (offered + QStringList{refused("No public key is set for checking signatures")}) << false << false << false
        << QByteArray();
    QTest::newRow("same version") << "same.htm" << all << "" << setup << true << 10000
                                  << QStringList{"No Update Found|There is no update available."} << false << false
                                  << false << QByteArray();
    // Two messages are expected: the first comes from reading the version page, the second from
    // the offer that needed it.
    QTest::newRow("page cannot be read")
        << "missing.htm" << all << "" << setup << true << 10000
        << QStringList{"Tessaly|404",
                       "Connection Error|Could not retrieve version information from the Internet.\rError: \"Not "
                       "Found.\""}
        << false << false << false << QByteArray();
    QTest::newRow("download declined") << "newer.htm" << all << "NN" << setup << true << 10000 << offered << false
                                       << false << false << QByteArray();
    // Cancelling the dialog counts as a decision, not a failure: the result is false, but no error
    // is shown.
    QTest::newRow("save dialog cancelled") << "newer.htm" << all << "NY" << "" << true << 10000 << offered << false
                                           << false << false << QByteArray();
    // Here the update itself is missing, so the bare server reason appears, without the signature
    // check's wording.
    QTest::newRow("update file missing on the server")
        << "missingfile.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Not Found")} << false << false << false << QByteArray();
    QTest::newRow("transfer cut short")
        << "short.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Connection closed before the transfer completed")} << false
        << false << false << QByteArray();
    // The idle timeout runs from the last data received, not from the start: a slow transfer may
    // take longer than 1000 ms in all, as long as no single pause does.
    QTest::newRow("download trickling past the idle timeout completes")
        << "dripping.htm" << quint8(ui) << "Y" << setup << true << 1000 << QStringList{kDownloadQuestion} << true
        << false << false << QByteArray("0123456789abcdef");
    // Success statuses other than 200 do not count as a finished download. This row and the next
    // two expect the status text itself as the error, and no file.
    QTest::newRow("download answered 201") << "created.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("Created")} << false
                                           << false << false << QByteArray();
    QTest::newRow("download answered 204") << "nocontent.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("No Content")} << false
                                           << false << false << QByteArray();
    QTest::newRow("download answered 206") << "partial.htm" << all << "Y" << setup << true << 10000
                                           << QStringList{kDownloadQuestion, downloadError("Partial Content")}
                                           << false << false << false << QByteArray();
    // A redirect that names no destination cannot be followed, so it ends as an error like the
    // other statuses.
    QTest::newRow("download answered 302 without Location")
        << "found.htm" << all << "Y" << setup << true << 10000
        << QStringList{kDownloadQuestion, downloadError("Found")} << false << false << false << QByteArray();
    // The short timeout of 300 ms only keeps the row quick; the other rows that expect a full
    // transfer or a server error get 10 seconds.
    QTest::newRow("stalled transfer times out")
        << "stalled.htm" << all << "Y" << setup << true << 300
        << QStringList{kDownloadQuestion, downloadError("Connection timed out")} << false << false << false
        << QByteArray();
}

// Plays one table row through UpdateOffer::run(), then checks messages, program start and folder
// contents separately, so a correct return value cannot hide a file left behind or a program
// wrongly started.
void TestUpdateDownload::offerUpdate()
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

    // Declared before the checker, and so destroyed after it. Keep this order in each test.
    FakePlatform platform;
    answerWith(platform.messages, answers);
    const QString folder = newFolder();
    // An empty name must give an empty path, which stands for a cancelled dialog. Joined to the
    // folder it would give "folder/", which looks like an answer.
    platform.files.answerPath = saveAs.isEmpty() ? QString() : folder + QLatin1Char('/') + saveAs;

    UpdateChecker info;
    configure(info, base() + page);
    info.setOptions(UpdateOptions::fromInt(options));
    info.setIdleTimeout(idleTimeout);
    if (!withKey)
        info.setPublicKey(QString());
    // Only noted, not acted on: the test has to go on running after the flow asks the program to
    // end.
    bool endRequested = false;
    info.onEndApplication = [&] { endRequested = true; };

    const QString target = folder + QLatin1Char('/') + saveAs;
    QCOMPARE(UpdateOffer(info).run(), result);
    // The folder is known only at run time, so the table's placeholder is filled in here. Messages
    // show the path with native separators, while the shell is compared with the plain target
    // below.
    messages.replaceInStrings(QStringLiteral("%TARGET%"), QDir::toNativeSeparators(target));
    // Compares the whole list, so an additional, missing or reordered question fails the row.
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(endRequested, ended);
    QVERIFY(errorTexts(*m_application).isEmpty());

    if (started) {
        QCOMPARE(platform.shell.started.size(), 1);
        QCOMPARE(platform.shell.started[0].first, target);
        // Each parameter on its own, nothing for a command interpreter.
        QCOMPARE(platform.shell.started[0].second,
                 (QStringList{"/S", "--dir=C:\\Tessaly;", "echo", "pwned"}));
        // A newly written file normally has no execute permission on Unix, so the flow must have
        // set it before starting the update.
        QVERIFY(QFileInfo(target).isExecutable());
    } else {
        QVERIFY(platform.shell.started.isEmpty());
    }
    // Every row that asks about the read-me answers no, so no document may be opened.
    QVERIFY(platform.shell.openedDocuments.isEmpty());

    // Only the finished file, never a partial or temporary one.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The listing includes hidden files, so a leftover temporary file with a leading dot is caught
    // as well.
    if (saved.isEmpty()) {
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(left, QStringList{saveAs});
        QCOMPARE(readFile(target), saved);
        QCOMPARE(info.targetFile(), target);
    }
}

void TestUpdateDownload::saveDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("savedAs");
    // The extension is taken from the chosen filter as written there, capitals included: "update"
    // with (*.EXE) becomes "update.EXE".
    QTest::newRow("application filter adds .EXE") << "update" << "Application (*.EXE)" << "update.EXE";
    QTest::newRow("zipped filter adds .ZIP") << "update" << "Zipped File (*.ZIP)" << "update.ZIP";
    QTest::newRow("all files adds nothing") << "update" << "All Files (*.*)" << "update";
    // A name that already has an extension is left alone, even when it differs from the filter's.
    QTest::newRow("own extension stays") << "update.bin" << "Application (*.EXE)" << "update.bin";
}

// Checks both directions of the save dialog: what the flow asks it for, and what it makes of the
// name and filter that come back.
void TestUpdateDownload::saveDialog()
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
    // With the interface alone there is neither a read-me nor an install question, so the single Y
    // is enough.
    info.setOptions({UpdateOption::DisplayUi});
    QVERIFY(UpdateOffer(info).run());

    QCOMPARE(platform.files.asked.size(), 1);
    const ScriptedFileDialogs::Request &asked = platform.files.asked[0];
    QVERIFY(asked.caption.isEmpty());
    // The suggestion is a bare file name, without a folder.
    QCOMPARE(asked.initialPath, QStringLiteral("setup.exe"));
    QCOMPARE(asked.filters, QStringLiteral("Application (*.EXE);;Zipped File (*.ZIP);;All Files (*.*)"));
    QCOMPARE(asked.selectedFilter, QStringLiteral("Application (*.EXE)"));
    // The exact list also shows that no second file was left under the name without its extension.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{savedAs});
    QCOMPARE(readFile(folder + QLatin1Char('/') + savedAs), m_update);
}

void TestUpdateDownload::oldFileKept_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<qint64>("diskTakes"); // bytes a file may grow to; -1: no limit
    QTest::addColumn<QString>("failure");  // the download's error, %TARGET% the chosen file; empty: it succeeds

    const QString full = QStringLiteral("Cannot write file \"%TARGET%\". File too large");
    // The limits close in on the served file's size: 9999 bytes fail and 10000 succeed. The last
    // failing step catches a write error that shows up only at the very end.
    QTest::newRow("disk takes nothing") << "full.htm" << qint64(0) << full;
    QTest::newRow("disk takes 4 KiB") << "full.htm" << qint64(4096) << full;
    QTest::newRow("disk takes all but one byte") << "full.htm" << qint64(9999) << full;
    QTest::newRow("disk takes it all") << "full.htm" << qint64(10000) << "";
    // Without a limit the whole file arrives, so only the signature check can stop it from
    // replacing the old one.
    QTest::newRow("another file served with the update's signature")
        << "swapped.htm" << qint64(-1)
        << "Signature check failed for \"%TARGET%\": the signature does not match the file";
    QTest::newRow("update signed in the legacy form")
        << "legacy.htm" << qint64(-1)
        << "Signature check failed for \"%TARGET%\": the signature is of the legacy form, which is not accepted";
}

// Downloads over a file the user already has. The old one may be replaced only by a complete,
// verified update; after any failure it must hold its former bytes.
void TestUpdateDownload::oldFileKept()
{
    QFETCH(QString, page);
    QFETCH(qint64, diskTakes);
    QFETCH(QString, failure);

    FakePlatform platform;
    answerWith(platform.messages, QStringLiteral("YY"));
    const QString folder = newFolder();
    const QString target = folder + QStringLiteral("/setup.sh");
    const QByteArray old = "#!/bin/sh\necho the user's own setup.sh\n";
    QVERIFY(writeFile(target, old));
    platform.files.answerPath = target;

    UpdateChecker info;
    configure(info, base() + page);
    info.setOptions({UpdateOption::DisplayUi, UpdateOption::RunUpdate, UpdateOption::ExitDuringUpdate});
    // The successful row accepts the install and so reaches this handler; it does nothing, so the
    // checks below can still run.
    info.onEndApplication = [] {};
    bool result = false;
    {
        // Kept in a block of its own so the limit covers just the run and not the checks after it;
        // result is declared outside for that reason.
        const FileSizeLimit limit(diskTakes);
        // A limit that was not applied would let the "takes it all" row pass without testing
        // anything.
        QVERIFY(limit.isSet());
        result = UpdateOffer(info).run();
    }

    failure.replace(QStringLiteral("%TARGET%"), QDir::toNativeSeparators(target));
    // Holds for success and failure alike: one file under the chosen name, with no temporary
    // beside it.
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
    // lastError() keeps the bare reason; the title, the introduction and the closing full stop
    // belong to the message box.
    QCOMPARE(info.lastError(), failure);
    QCOMPARE(readFile(target), old);
    QVERIFY(platform.shell.started.isEmpty());
}

// Presses Cancel from inside the progress callback, halfway through a transfer, and checks both
// what the window showed until then and that the existing file survives.
void TestUpdateDownload::cancelDownload()
{
    FakePlatform platform;
    answerWith(platform.messages, QStringLiteral("Y"));
    const QString folder = newFolder();
    const QString target = folder + QStringLiteral("/setup.exe");
    QVERIFY(writeFile(target, "the file the user chose to replace"));
    platform.files.answerPath = target;

    UpdateChecker info;
    // This server stops sending halfway, so the download cannot finish before Cancel is pressed.
    configure(info, base() + QStringLiteral("stalled.htm"));

    struct Step {
        qint64 received, size;
        int bar;
        QString label;
    };
    QList<Step> steps;
    QString caption, downloading;
    // A failing QCOMPARE or QVERIFY in here leaves only the lambda; the failure is recorded, but
    // the download goes on.
    info.onDownloadProgress = [&](QObject *sender, qint64 received, qint64 size) {
        QCOMPARE(sender, &info);
        auto *dialog = qobject_cast<DownloadProgress *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        downloading = dialog->captionLabel()->text();
        // Reads the window's own bar and label, so the window must already show the new count when
        // the callback is called.
        steps.append({received, size, dialog->progressBar()->value(), dialog->countLabel()->text()});
        // At or above, not equal: data arrives in pieces of any size, and a count may step over an
        // exact value.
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
    // The last report is the one that pressed Cancel; none may follow it. 2,048 of 4,096 bytes
    // puts the bar at 50.
    QCOMPARE(steps.last().received, qint64(2048));
    QCOMPARE(steps.last().bar, 50);
    QCOMPARE(steps.last().label, QStringLiteral("2,048 of 4,096 bytes received."));
    // How many reports arrive is up to the network, so only the rules are checked: the total stays
    // fixed, the label matches the count, and neither count nor bar goes backwards.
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

// Calls downloadUpdate() directly, without reading the page first: the call fetches the page
// itself, as the first "Please Wait" window shows.
void TestUpdateDownload::folderTarget()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // The closing slash marks the target as a folder, so the file name, setup.exe, is filled in by
    // the download.
    const QString folder = newFolder() + QLatin1Char('/');
    QVERIFY(info.downloadUpdate(folder));
    QCOMPARE(info.targetFile(), folder + QStringLiteral("setup.exe"));
    QCOMPARE(readFile(info.targetFile()), m_update);
    // The page, the file, then its signature, before the file is saved.
    QCOMPARE(m_windows, (QStringList{"Please Wait", "Download Progress", "Please Wait"}));
}

void TestUpdateDownload::uncreatableTarget()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, base() + QStringLiteral("newer.htm"));
    // Read beforehand, so that the only thing left to fail below is creating the file.
    QVERIFY(info.readVersionPage());
    bool returned = false;
    // The error leaves downloadUpdate() as an exception, so returned stays false; guarded()
    // catches it and the text ends up in errorTexts().
    guarded(nullptr, [&] {
        info.downloadUpdate(m_dir.filePath(QStringLiteral("no/such/folder/setup.exe")));
        returned = true;
    });
    QVERIFY(!returned);
    QCOMPARE(errorTexts(*m_application).size(), 1);
    QVERIFY(errorTexts(*m_application)[0].startsWith(QStringLiteral("file: Cannot create file")));
    // The target is tried before the transfer begins, so the user does not wait for a download
    // that could not be saved.
    QVERIFY(!m_windows.contains(QStringLiteral("Download Progress")));
    // The exception must not leave the client marked as busy, which would stand in the way of the
    // next check.
    QVERIFY(!info.client()->isBusy());
}

// The .moc file is included because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestUpdateDownload)
#include "tst_update_download.moc"
