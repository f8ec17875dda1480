// The update's save dialog as a user meets it: Qt's own widget dialog (the
// one the program opens, not a scripted stand-in), driven through its name
// field, its file-type box and its Save button, with the download it leads
// to from a real web server on 127.0.0.1.

#include "fakeplatform.h"
#include "localweb.h"
#include "refusal.h"

#include "app/updatesettings.h"
#include "platform/filedialogs.h"
#include "update/updatechecker.h"
#include "update/updateoffer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

const QString kDownloadQuestion =
    QStringLiteral("Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\rDownload the update?");

} // namespace

class TestUpdateSaveDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAs_data();
    void saveAs();
    void notAFile_data();
    void notAFile();
    void cancel();

private:
    // Runs the download flow with the real save dialog and hands that dialog
    // to script once it is up; returns what the flow returned. Whatever the script leaves open is
    // cancelled, so a failing check cannot hold the test.
    bool offerUpdate(const QString &file, FakePlatform &platform,
                     const std::function<void(SaveFileDialog *)> &script);

    QTemporaryDir m_dir;
    LocalWebServer m_server;
    QString m_makerPub;
    int m_folders = 0;
    bool m_driven = false; // the script ran on the save dialog
};

void TestUpdateSaveDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.filePath(QStringLiteral("www"));
    QVERIFY(QDir().mkpath(root));
    QVERIFY(m_server.start(root));
    m_makerPub = Minisign::generate(m_dir.path(), QStringLiteral("maker"));
    QVERIFY(!m_makerPub.isEmpty());
    for (const char *name : {"setup.zip", "update.sh", "setup.exe"}) {
        const QString file = QString::fromLatin1(name);
        const QString served = root + QLatin1Char('/') + file;
        QVERIFY(writeFile(served, "content of " + file.toUtf8()));
        QVERIFY(Minisign::sign(m_dir.filePath(QStringLiteral("maker.key")), served, served + QStringLiteral(".minisig"),
                               QStringLiteral("tessaly-update 1.6.08 ") + file));
        QVERIFY(writeFile(root + QLatin1Char('/') + file + QStringLiteral(".htm"),
                          versionPage({{"version", "1.6.08"}, {"url", m_server.url(file)}})));
    }
}

void TestUpdateSaveDialog::cleanupTestCase()
{
    m_server.stop();
}

bool TestUpdateSaveDialog::offerUpdate(const QString &file, FakePlatform &platform,
                                       const std::function<void(SaveFileDialog *)> &script)
{
    // The program's own dialog, not the scripted one of FakePlatform.
    Platform::setFileDialogs(nullptr);
    platform.messages.answerYesToAll();

    m_driven = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<SaveFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || m_driven)
            return;
        m_driven = true;
        const auto closeAnyway = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        script(dialog);
    });
    poll.start();

    UpdateChecker info;
    applyUpdateSettings(info);
    info.setHomeUrl(m_server.url(file + QStringLiteral(".htm")));
    info.setPublicKey(m_makerPub);
    info.setIdleTimeout(10000);
    info.setOptions({UpdateOption::DisplayUi}); // the save dialog, the download, nothing more
    return UpdateOffer(info).run();
}

void TestUpdateSaveDialog::saveAs_data()
{
    QTest::addColumn<QString>("file");     // the update's name on the server
    QTest::addColumn<QString>("typed");    // a name the user types over the proposed one
    QTest::addColumn<int>("filter");       // the file type the user picks (0-based), -1: none
    QTest::addColumn<bool>("missingFirst"); // first tries a folder that does not exist
    QTest::addColumn<QString>("savedAs");

    QTest::newRow("proposed .zip stays") << "setup.zip" << "" << -1 << false << "setup.zip";
    QTest::newRow("proposed .sh stays") << "update.sh" << "" << -1 << false << "update.sh";
    QTest::newRow("proposed .exe stays") << "setup.exe" << "" << -1 << false << "setup.exe";
    QTest::newRow("picking a type keeps the name's extension") << "update.sh" << "" << 1 << false << "update.sh";
    QTest::newRow("typed name without extension, application type")
        << "setup.zip" << "update" << -1 << false << "update.EXE";
    QTest::newRow("typed name without extension, zipped type") << "setup.zip" << "update" << 1 << false
                                                               << "update.ZIP";
    QTest::newRow("typed name without extension, all files") << "setup.zip" << "update" << 2 << false << "update";
    QTest::newRow("typed name with its own extension") << "setup.exe" << "notes.txt" << 0 << false << "notes.txt";
    QTest::newRow("folder that does not exist: asked again") << "setup.zip" << "" << -1 << true << "setup.zip";
}

void TestUpdateSaveDialog::saveAs()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(bool, missingFirst);
    QFETCH(QString, savedAs);

    const QString folder = m_dir.filePath(QStringLiteral("save%1").arg(++m_folders));
    QVERIFY(QDir().mkpath(folder));
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder"));
    FakePlatform platform;
    QStringList seenAfterRefusal;

    const bool result = offerUpdate(file, platform, [&](SaveFileDialog *dialog) {
        // The dialog the program opens: Qt's own widgets, asking before it
        // replaces a file, with the three file types, the first one chosen.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->options(), SaveFileDialog::kOptions);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{"Application (*.EXE)", "Zipped File (*.ZIP)", "All Files (*.*)"}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Application (*.EXE)"));

        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(name && types && buttons);
        QPushButton *save = buttons->button(QDialogButtonBox::Save);
        QVERIFY(save);
        QCOMPARE(name->text(), file);

        if (!typed.isEmpty()) {
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, typed);
        }
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        if (filter >= 0)
            QCOMPARE(types->currentIndex(), filter);
        const QString chosenName = name->text();
        QCOMPARE(chosenName, typed.isEmpty() ? file : typed);

        if (missingFirst) {
            QTest::keyClick(name, Qt::Key_Home);
            QTest::keyClicks(name, missing + QLatin1Char('/'));
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            seenAfterRefusal = platform.messages.texts();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, chosenName);
        }
        QTest::keyClick(name, Qt::Key_Home);
        QTest::keyClicks(name, folder + QLatin1Char('/'));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(m_driven);
    QVERIFY(result);

    QStringList messages{kDownloadQuestion};
    if (missingFirst) {
        messages << QStringLiteral("Save As|The folder \"%1\" does not exist.\rChoose a folder that exists.")
                        .arg(QDir::toNativeSeparators(missing));
        // Told while the dialog was still up, and nothing more after.
        QCOMPARE(seenAfterRefusal, messages);
        QCOMPARE(platform.messages.shown[1].icon, MessageIcon::Warning);
    }
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{savedAs});
    QCOMPARE(readFile(folder + QLatin1Char('/') + savedAs), "content of " + file.toUtf8());
    QVERIFY(!QFileInfo::exists(missing));
}

void TestUpdateSaveDialog::notAFile_data()
{
    QTest::addColumn<mode_t>("type"); // of the node at the chosen name
    QTest::newRow("FIFO") << mode_t(S_IFIFO);
    QTest::newRow("device") << mode_t(S_IFCHR);
}

void TestUpdateSaveDialog::notAFile()
{
    QFETCH(mode_t, type);

    const QString folder = m_dir.filePath(QStringLiteral("save%1").arg(++m_folders));
    QVERIFY(QDir().mkpath(folder));
    const QString node = folder + QStringLiteral("/setup.zip");
    const QByteArray nativeNode = QFile::encodeName(node);
    if (type == S_IFCHR && geteuid() != 0)
        QSKIP("only root can make a device node");
    // The same device as /dev/full, but a node of our own folder: nothing
    // outside the test is at stake if it were replaced.
    QCOMPARE(mknod(nativeNode.constData(), type | 0600, type == S_IFCHR ? makedev(1, 7) : 0), 0);

    FakePlatform platform;
    ErrorRecorder application;
    const qsizetype requests = m_server.requests().size();
    QString replaceQuestion;
    bool returned = false;
    guarded(nullptr, [&] {
        offerUpdate(QStringLiteral("setup.zip"), platform, [&](SaveFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QVERIFY(name && buttons);
            // The proposed name, in the folder where that name is taken.
            QCOMPARE(name->text(), QStringLiteral("setup.zip"));
            QTest::keyClick(name, Qt::Key_Home);
            QTest::keyClicks(name, folder + QLatin1Char('/'));
            // The dialog's own question whether to replace what is there:
            // the user says Yes.
            QTimer answer;
            answer.setInterval(20);
            connect(&answer, &QTimer::timeout, dialog, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    replaceQuestion = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            answer.start();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        });
        returned = true;
    });
    QVERIFY(m_driven);
    QCOMPARE(replaceQuestion, QStringLiteral("setup.zip already exists.\nDo you want to replace it?"));

    // Refused before any transfer, naming the target, through the
    // application's error handler.
    QVERIFY(!returned);
    QCOMPARE(fileCreateRefusal(application), notARegularFileRefusal(node));
    QCOMPARE(platform.messages.texts(), QStringList{kDownloadQuestion});
    QCOMPARE(m_server.requests().mid(requests), QStringList{"/setup.zip.htm"});

    // The node is what it was, alone in its folder.
    struct stat after {};
    QCOMPARE(lstat(nativeNode.constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, type);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"setup.zip"});
}

void TestUpdateSaveDialog::cancel()
{
    FakePlatform platform;
    const qsizetype requests = m_server.requests().size();
    const bool result = offerUpdate(QStringLiteral("setup.zip"), platform, [](SaveFileDialog *dialog) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(m_driven);
    QVERIFY(!result);
    QCOMPARE(platform.messages.texts(), QStringList{kDownloadQuestion});
    // The page was read, the update never asked for.
    QCOMPARE(m_server.requests().mid(requests), QStringList{"/setup.zip.htm"});
}

QTEST_MAIN(TestUpdateSaveDialog)
#include "tst_update_savedialog.moc"
