// The Update Center offscreen, over a real web server on 127.0.0.1.

#include "fakeplatform.h"
#include "localweb.h"
#include "modalwatch.h"

#include "app/updatesettings.h"
#include "update/updatecenter.h"
#include "update/updatechecker.h"
#include "update/updatewindows.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFontInfo>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <memory>
#include <system_error>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Reads the WindowText role of the label's palette. The tests compare the result with exact RGB
// values, so one step in one channel is enough to fail them.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Drives a real UpdateCenter against one web server and one folder of pages, both set up once in
// initTestCase() and shared by all tests. Each test makes its own FakePlatform, UpdateChecker and
// dialog, in that order, so the dialog is destroyed before the checker it refers to. Qt Test calls
// init() and cleanup() around each test function and each data row, which is where the modal
// window hook is put in and taken out.
class TestUpdateCenter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void beforeCheck();
    void afterCheck_data();
    void afterCheck();
    void failedCheck_data();
    void failedCheck();
    void reopenReadsNothing();
    void retrieveUpdateAsksReadMeFirst();
    void closeButton();
    void keysComeBackAfterWaitWindow_data();
    void keysComeBackAfterWaitWindow();
    void updateWindowsSpeakWhatTheyShow_data();
    void updateWindowsSpeakWhatTheyShow();

private:
    // Looks the label up by its objectName. A name without a QLabel behind it gives null, and the
    // callers use the result directly, so a widget renamed in the dialog must be renamed here too.
    QLabel *label(QWidget &dialog, const char *name) { return dialog.findChild<QLabel *>(QString::fromLatin1(name)); }
    QToolButton *button(QWidget &dialog, const char *name)
    {
        return dialog.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // Shows the dialog as the program does and lets its first activation
    // (the check) run to its end.
    void showAndCheck(UpdateCenter &dialog)
    {
        dialog.show();
        // One call is enough although the check talks to the network: the wait window's exec()
        // runs an event loop of its own inside it, so control comes back when the check is over
        // and the tests can read the labels straight away.
        QCoreApplication::processEvents();
    }
    void configure(UpdateChecker &info, const QString &page)
    {
        // The program's settings go in first, so that the test's own home address and idle timeout
        // replace whatever they set.
        applyUpdateSettings(info);
        info.setHomeUrl(m_server.url(page));
        info.setIdleTimeout(10000);
    }

    QTemporaryDir m_dir;
    LocalWebServer m_server;
    // Counts how often a "Please Wait" window was run, not how many window objects there were: a
    // check that follows several pages runs it once for each page. The pages used with this
    // counter name no further page, so one check gives 1.
    int m_waitWindows = 0;
    // The window system's activation goes with each wait window.
    bool m_activationGoesWithWaitWindow = false;
};

// When a check in this function fails, Qt Test runs none of the test functions, so the later tests
// can rely on the server and the pages being there. The server has to start before the pages are
// written, because they contain its port.
void TestUpdateCenter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The second argument asks for the TLS port as well, which the relocation row of failedCheck()
    // needs.
    QVERIFY(m_server.start(m_dir.path(), true));
    const QString P = m_server.url(QString());
    for (const char *version : {"1.6.08", "1.6.07", "1.6.7", "1.7", "<b>2.0</b>"}) {
        // The file name keeps just the digits and dots of the version, while the tag inside keeps
        // the version as it is: "<b>2.0</b>" is served as v2.0.htm but announces itself with its
        // markup. The setup.exe and readme.txt addresses are only shown or offered by these tests,
        // so no such files are written.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("v%1.htm").arg(QString::fromLatin1(version).remove(QRegularExpression("[^0-9.]")))),
                          versionPage({{"version", version},
                                       {"date", "March 3, 1999"},
                                       {"url", P + "setup.exe"},
                                       {"readme", P + "readme.txt"}})));
    }
}

void TestUpdateCenter::cleanupTestCase()
{
    // The server's destructor calls stop() too; that is harmless, since stop() returns at once
    // when the process is no longer running.
    m_server.stop();
}

void TestUpdateCenter::init()
{
    // Both members are reset for each data row, so a count or a lost activation from one row can't
    // reach the next.
    m_waitWindows = 0;
    m_activationGoesWithWaitWindow = false;
    // The hook runs inside the window's own event loop, once it is visible. It only observes: the
    // wait window is not closed from here, the check ends it.
    watchModalWindows([this](QDialog *window) {
        if (window->windowTitle() != QLatin1String("Please Wait"))
            return;
        ++m_waitWindows;
        // Leaves the application without an active window while the wait window is still up, which
        // imitates a window system whose activation went elsewhere.
        if (m_activationGoesWithWaitWindow)
            QApplication::setActiveWindow(nullptr);
    });
}

void TestUpdateCenter::cleanup()
{
    // The watcher behind this call is static and outlives the test object, while the hook holds a
    // pointer to that object, so the hook must not stay in place after the test.
    watchModalWindows(nullptr);
}

// Looks at the dialog after construction and never shows it, so no check runs. The server's page
// is set as the home address, yet the labels must still say that the status is unknown and the
// checker must not even have made its HTTP client.
void TestUpdateCenter::beforeCheck()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, QStringLiteral("v1.6.08.htm"));
    UpdateCenter dialog(info);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvanta Software Update Center"));
    QCOMPARE(dialog.size(), QSize(428, 231));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    // Arial where installed, otherwise its metric twin, never another face.
    const QString face = QFontInfo(dialog.font()).family();
    // QFontInfo names the face that is really used after font matching, whereas the dialog's QFont
    // would just repeat the family that was asked for.
    QVERIFY2(face == QLatin1String("Arial") || face == QLatin1String("Liberation Sans"), qPrintable(face));
    QCOMPARE(dialog.font().pixelSize(), 11);

    QCOMPARE(label(dialog, "lblCurrentVersion")->text(), QStringLiteral("1.6.07"));
    QCOMPARE(label(dialog, "lblCurrentCompileDate")->text(), QStringLiteral("February 28, 1999"));
    QCOMPARE(label(dialog, "lblApplicationName")->text(), QStringLiteral(" Tessaly"));
    QCOMPARE(label(dialog, "lblDeveloper")->text(), QStringLiteral(" Orvanta Software"));
    QCOMPARE(label(dialog, "lblUpdateStatus")->text(), QStringLiteral("Update Status:  Unknown"));
    QCOMPARE(label(dialog, "Label4")->text(), QStringLiteral("Version on Server:"));
    // alignment() also carries the vertical flags; the mask leaves the horizontal part for the
    // comparison.
    QCOMPARE(label(dialog, "Label4")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Captions take their text's width and stay lined up on the right.
    for (const char *name : {"Label1", "Label2", "Label8", "Label10", "Label4"}) {
        // QRect::right() is left + width - 1, so 117 means that each caption's last pixel column
        // is 117, whatever the caption's width.
        QCOMPARE(label(dialog, name)->geometry().right(), 117);
        QVERIFY(label(dialog, name)->width() >= label(dialog, name)->sizeHint().width());
    }
    QCOMPARE(label(dialog, "Label4")->y(), 153);
    QCOMPARE(label(dialog, "lblURL")->geometry(), QRect(339, 115, 250, 14));
    QVERIFY(label(dialog, "Label7")->font().bold());
    for (const char *name : {"lblVersion", "lblDate", "lblReadMe", "lblURL"}) {
        QCOMPARE(label(dialog, name)->text(), QStringLiteral("Status Unknown"));
        QCOMPARE(textColour(label(dialog, name)), QColor(0x70, 0x70, 0x70)); // grey that reads on white
    }
    QCOMPARE(textColour(label(dialog, "lblCurrentVersion")), QColor(0, 128, 0));
    // isHidden() is true for a widget that was hidden explicitly. As the dialog itself is not
    // shown here, isVisible() would be false for every control and prove nothing.
    for (const char *name : {"Label3", "lblDate", "Label5", "lblReadMe", "Label6", "lblURL"})
        QVERIFY(label(dialog, name)->isHidden());
    QVERIFY(button(dialog, "btnCheckForUpdate")->isHidden());
    QVERIFY(!button(dialog, "btnRetrieveUpdate")->isEnabled());
    QCOMPARE(button(dialog, "btnRetrieveUpdate")->text(), QStringLiteral("Retrieve Update"));
    QCOMPARE(button(dialog, "btnClose")->text(), QStringLiteral("Close"));
    // Screen readers hear what a control shows, never its identifier.
    const QList<QPair<const char *, QString>> heard{
        {"btnClose", "Close"},
        {"btnRetrieveUpdate", "Retrieve Update"},
        {"Label7", "Current Application"},
        {"lblCurrentVersion", "1.6.07"},
        {"Label10", "Current Compile Date:"},
        {"lblUpdateStatus", "Update Status:  Unknown"},
        {"Panel1", "Version information"},
        {"Image1", "Orvanta Software logo"}};
    // The lookup is for QWidget because the list mixes buttons, labels and a panel. The object
    // name is also the failure message, so a failing entry can be told from the others.
    for (const auto &[name, text] : heard) {
        auto *control = dialog.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible, name);
        QCOMPARE(accessible->text(QAccessible::Name), text);
    }
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size() == QSize(144, 155));
    // Nothing is read before the dialog is shown.
    QVERIFY(info.client() == nullptr);
    QVERIFY(platform.messages.shown.isEmpty());
}

// The running program is 1.6.07. Version parts compare as numbers, so 1.6.7 equals it and offers
// nothing, while 1.6.08 and 1.7 are newer. The last version starts with markup instead of a
// number: it is displayed as it stands and does not count as newer.
void TestUpdateCenter::afterCheck_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1.6.08 is newer") << "v1.6.08.htm" << "1.6.08" << "Update Information" << true;
    QTest::newRow("1.6.07 is ours") << "v1.6.07.htm" << "1.6.07" << "No Update Available" << false;
    QTest::newRow("1.6.7 is ours too") << "v1.6.7.htm" << "1.6.7" << "No Update Available" << false;
    QTest::newRow("1.7 is newer") << "v1.7.htm" << "1.7" << "Update Information" << true;
    QTest::newRow("markup stays text") << "v2.0.htm" << "<b>2.0</b>" << "No Update Available" << false;
}

void TestUpdateCenter::afterCheck()
{
    QFETCH(QString, page);
    QFETCH(QString, version);
    QFETCH(QString, status);
    QFETCH(bool, enabled);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, page);
    UpdateCenter dialog(info);
    showAndCheck(dialog);

    QVERIFY(info.isActive());
    // Exactly one wait window shows that the page was read once and that showing the dialog did
    // not start a second check.
    QCOMPARE(m_waitWindows, 1);
    QVERIFY(platform.messages.shown.isEmpty());
    QCOMPARE(label(dialog, "lblUpdateStatus")->text(), status);
    QCOMPARE(textColour(label(dialog, "lblUpdateStatus")), QColor(0xc0, 0x00, 0x00)); // red that reads on white
    QCOMPARE(label(dialog, "lblVersion")->text(), version);
    // text() returns the same string whether or not the label renders markup, so the format needs
    // a check of its own. Plain text is what keeps "<b>2.0</b>" from appearing as a bold 2.0.
    QCOMPARE(label(dialog, "lblVersion")->textFormat(), Qt::PlainText);
    QCOMPARE(textColour(label(dialog, "lblVersion")), QColor(0, 0, 255));
    QCOMPARE(label(dialog, "lblDate")->text(), QStringLiteral("March 3, 1999"));
    QCOMPARE(label(dialog, "lblURL")->text(), m_server.url(QStringLiteral("setup.exe")));
    QCOMPARE(label(dialog, "lblReadMe")->text(), m_server.url(QStringLiteral("readme.txt")));
    // The address is filled in by the check, but its label stays hidden from the user.
    QVERIFY(label(dialog, "lblURL")->isHidden());
    QCOMPARE(button(dialog, "btnRetrieveUpdate")->isEnabled(), enabled);
    QCOMPARE(dialog.isUpdateAvailable(), enabled);
    // A null override cursor means that each cursor set during the check has been restored.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestUpdateCenter::failedCheck_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("reason");

    // closedPort() takes a free port and releases it again, so a connection there is refused. The
    // expected text is put together from the system's own message and number for ECONNREFUSED, as
    // both differ between platforms.
    QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/Vendax.htm").arg(closedPort())
                                 << QStringLiteral("can't connect: %1 (Error #%2)")
                                        .arg(QString::fromStdString(std::generic_category().message(ECONNREFUSED)))
                                        .arg(ECONNREFUSED);
    // The failure is the one at the relocation's target, not the relocation.
    QTest::newRow("relocated to https, certificate not trusted")
        << m_server.url(QStringLiteral("tls/v1.6.08.htm"))
        << "SSL handshake failed: The certificate is self-signed, and untrusted";
}

void TestUpdateCenter::failedCheck()
{
    QFETCH(QString, home);
    QFETCH(QString, reason);

    FakePlatform platform;
    UpdateChecker info;
    // configure() is not used here because the row holds a complete address, not a page name on
    // the test server.
    applyUpdateSettings(info);
    info.setHomeUrl(home);
    UpdateCenter dialog(info);
    showAndCheck(dialog);

    // A failure gives two messages in a fixed order: the checker shows the bare status, 404 when
    // no server answered with one, and then the Update Center shows the reason.
    QCOMPARE(platform.messages.texts(), (QStringList{"Tessaly|404", "Tessaly|Get Info failed due to:\r\n" + reason}));
    QCOMPARE(platform.messages.shown[1].icon, MessageIcon::None);
    QCOMPARE(label(dialog, "lblUpdateStatus")->text(), QStringLiteral("Update Status:  Unknown"));
    QCOMPARE(label(dialog, "lblVersion")->text(), QStringLiteral("Status Unknown"));
    QVERIFY(!button(dialog, "btnRetrieveUpdate")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Shown once more (another activation) does not check again.
    dialog.hide();
    // The failed check had shown two messages. A second check would fail in the same way and bring
    // the number to four, so a size of 2 proves that none took place.
    showAndCheck(dialog);
    QCOMPARE(platform.messages.shown.size(), 2);
}

// The result of a check lives in the UpdateChecker, not in the dialog, so a second dialog on the
// same checker has to show it without a request or a wait window.
void TestUpdateCenter::reopenReadsNothing()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, QStringLiteral("v1.6.08.htm"));
    {
        // The inner block destroys the first dialog before the second one is made, so that nothing
        // but the checker carries over.
        UpdateCenter first(info);
        showAndCheck(first);
        QVERIFY(button(first, "btnRetrieveUpdate")->isEnabled());
        button(first, "btnClose")->click();
    }
    // The count comes from the server's own request log, so it would show a request even if the
    // client kept quiet about it.
    const qsizetype requests = m_server.requests().size();
    QCOMPARE(m_waitWindows, 1);

    UpdateCenter second(info);
    showAndCheck(second);
    QCOMPARE(m_server.requests().size(), requests);
    QCOMPARE(m_waitWindows, 1);
    QCOMPARE(label(second, "lblVersion")->text(), QStringLiteral("1.6.08"));
    QCOMPARE(label(second, "lblUpdateStatus")->text(), QStringLiteral("Update Information"));
    QVERIFY(button(second, "btnRetrieveUpdate")->isEnabled());
}

void TestUpdateCenter::retrieveUpdateAsksReadMeFirst()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, QStringLiteral("v1.6.08.htm"));
    UpdateCenter dialog(info);
    showAndCheck(dialog);
    // The answers are given in the order of the questions: the first No declines the ReadMe file,
    // the second the download. They have to be queued before the click, because the questions are
    // asked while click() is still running.
    platform.messages.answers << MessageResult::No << MessageResult::No;
    button(dialog, "btnRetrieveUpdate")->click();
    QCOMPARE(platform.messages.texts(),
             (QStringList{"Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                          "Would you like to view the ReadMe file?",
                          "Update Available|Current version is 1.6.07.\rVersion 1.6.08 is available.\r"
                          "Download the update?"}));
    QVERIFY(dialog.isVisible()); // stays open
    // Declining the download means that the file dialogs were never reached.
    QVERIFY(platform.files.asked.isEmpty());
}

void TestUpdateCenter::closeButton()
{
    FakePlatform platform;
    UpdateChecker info;
    configure(info, QStringLiteral("v1.6.07.htm"));
    UpdateCenter dialog(info);
    showAndCheck(dialog);
    button(dialog, "btnClose")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Once the check's wait window has gone, the Update Center is the active
// window again with Close focused, however long the wait window stood and
// wherever the window system's activation went meanwhile.
void TestUpdateCenter::keysComeBackAfterWaitWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("activationLost");
    QTest::newRow("quick page") << "v1.6.08.htm" << false;
    QTest::newRow("dripping page") << "drip/2/v1.6.08.htm" << false;
    // The window manager activated the Update Center while the wait window
    // blocked it: the activation was handed to the wait window and went
    // with it, and no other is to come.
    QTest::newRow("quick page, activation gone with the wait window") << "v1.6.08.htm" << true;
    QTest::newRow("dripping page, activation gone with the wait window") << "drip/2/v1.6.08.htm" << true;
}

void TestUpdateCenter::keysComeBackAfterWaitWindow()
{
    QFETCH(QString, page);
    QFETCH(bool, activationLost);

    FakePlatform platform;
    UpdateChecker info;
    configure(info, page);
    UpdateCenter dialog(info);
    // Has to be set before the dialog is shown, since the hook reads it as soon as the wait window
    // is up.
    m_activationGoesWithWaitWindow = activationLost;
    // Modal, as the program runs it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // Waits for the state that a finished check leaves for a newer version, instead of relying on
    // one round of events. QTRY_VERIFY keeps the event loop running, which the check needs to
    // start and the activation needs to return.
    QTRY_VERIFY(button(dialog, "btnRetrieveUpdate")->isEnabled());
    QCOMPARE(m_waitWindows, 1);
    // Activation arrives through events, so it is polled for. focusWidget() is null while no
    // window is active, which is why the focus is compared after this line.
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QCOMPARE(QApplication::focusWidget(), button(dialog, "btnClose"));
    QVERIFY(platform.messages.shown.isEmpty());
}

// The download's progress window and the read-me window: every control is
// heard by what it shows or is, never by its identifier.
void TestUpdateCenter::updateWindowsSpeakWhatTheyShow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("names"); // objectName=heard
    QTest::newRow("download progress")
        << "progress"
        << QStringList{"lblDownloading=Downloading setup.exe", "pbarProgress=Download progress",
                       "lblProgress=1,024 of 4,096 bytes received.", "btnCancel=Cancel"};
    QTest::newRow("read-me") << "readme" << QStringList{"readMeText=Read Me", "readMeOkButton=Ok"};
}

void TestUpdateCenter::updateWindowsSpeakWhatTheyShow()
{
    QFETCH(QString, window);
    QFETCH(QStringList, names);
    // Either window is held as a plain QDialog so that the loop below can serve both. Neither is
    // shown; the accessible names have to be right without that.
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("progress")) {
        auto progress = std::make_unique<DownloadProgress>(nullptr, QFont());
        progress->findChild<QLabel *>(QStringLiteral("lblDownloading"))->setText(QStringLiteral("Downloading setup.exe"));
        // The byte counts are chosen above 999 so that the expected "1,024 of 4,096 bytes
        // received." also covers the thousands separators.
        progress->showProgress(1024, 4096);
        dialog = std::move(progress);
    } else {
        dialog = std::make_unique<ReadMeWindow>(QStringLiteral("What is new"), QFont());
    }
    for (const QString &pair : std::as_const(names)) {
        // Splits at the first equals sign: "btnCancel=Cancel" gives the object name btnCancel and
        // the heard text Cancel. The second section() call takes everything after that sign, so a
        // heard text may contain one itself.
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        auto *control = dialog->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible, qPrintable(name));
        QCOMPARE(accessible->text(QAccessible::Name), pair.section(QLatin1Char('='), 1));
    }
}

// Makes the QApplication that the widgets need and runs the slots. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUpdateCenter)
#include "tst_update_center.moc"
