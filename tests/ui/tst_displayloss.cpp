// The save when the display goes away: which of Qt's warnings start it, that
// it runs once and on the GUI thread, also when another thread warns first;
// and what the main window writes then, without a word.
#include "mainwindowfixture.h"

#include "platform/displayloss.h"
#include "ui/inputpanel.h"
#include "ui/numericedit.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace tessaly;
using namespace tessaly::testing;

// The tests of the warnings install a callback with saveOnDisplayLoss and then say the warning
// themselves through qWarning, so the text alone decides whether the callback runs. The window
// test leaves the handler out and calls saveLastValuesSilently directly.
class TestDisplayLoss : public QObject {
    Q_OBJECT
private slots:
    void warningsThatSave_data();
    void warningsThatSave();
    void otherThreadWaitsForTheSave();
    void mainWindowSavesSilently_data();
    void mainWindowSavesSilently();
};

void TestDisplayLoss::warningsThatSave_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("saves");
    QTest::newRow("compositor gone") << "The Wayland connection broke. Did the Wayland compositor die?" << true;
    QTest::newRow("protocol error") << "The Wayland connection experienced a fatal error: Protocol error" << true;
    QTest::newRow("X server gone") << "The X11 connection broke (error 1). Did the X11 server die?" << true;
    QTest::newRow("other warning") << "QWidget::setTabOrder: 'first' and 'second' must be in the same window" << false;
    // The same words as in the first row, but behind "Note: ": a text that quotes the warning does
    // not start with it and must not save.
    QTest::newRow("quoted later") << "Note: The Wayland connection broke." << false;
}

void TestDisplayLoss::warningsThatSave()
{
    QFETCH(QString, message);
    QFETCH(bool, saves);
    int saved = 0;
    // Three rows in one process each expect a save, so installing a callback must also start the
    // once-only count afresh.
    saveOnDisplayLoss([&saved] { ++saved; });
    qWarning("%s", qPrintable(message));
    qWarning("%s", qPrintable(message)); // once, however often it is said
    QCOMPARE(saved, saves ? 1 : 0);
    // The callback holds a reference to the local counter, so it is taken out before the counter
    // goes.
    saveOnDisplayLoss({});
}

void TestDisplayLoss::otherThreadWaitsForTheSave()
{
    std::atomic<bool> onGuiThread = false;
    std::atomic<bool> saveDone = false;
    std::atomic<bool> doneBeforeReturn = false;
    saveOnDisplayLoss([&] {
        onGuiThread = QThread::currentThread() == qApp->thread();
        saveDone = true;
    });
    std::atomic<bool> finished = false;
    // A reading thread of Qt's says it first and ends the process as soon
    // as the warning returns: by then the GUI thread has saved.
    QThread *reader = QThread::create([&] {
        qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        doneBeforeReturn = saveDone.load();
        finished = true;
    });
    reader->start();
    // This wait has to keep the event loop turning. The callback must run on the GUI thread while
    // the reader stands inside qWarning; a plain wait for the thread here would leave both waiting
    // for each other.
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 10000);
    // The flag is set inside the thread's function, so the thread may still be ending; a QThread
    // must not be deleted while it runs.
    reader->wait();
    delete reader;
    QVERIFY(saveDone);
    QVERIFY(onGuiThread);
    QVERIFY(doneBeforeReturn);
    saveOnDisplayLoss({});
}

void TestDisplayLoss::mainWindowSavesSilently_data()
{
    QTest::addColumn<QString>("place"); // of the settings file
    QTest::addColumn<bool>("written");
    QTest::newRow("the program's folder") << "folder" << true;
    QTest::newRow("a folder that is gone") << "gone" << false;
    QTest::newRow("a folder in the file's place") << "unreadable" << false;
}

void TestDisplayLoss::mainWindowSavesSilently()
{
    QFETCH(QString, place);
    QFETCH(bool, written);
    MainWindowFixture f;
    QString folder = f.appPath();
    if (place == QLatin1String("gone"))
        folder += QStringLiteral("gone/");
    // A folder with the settings file's name stops the write whatever rights the user has. It is
    // made before the start, so the window meets it from the beginning.
    if (place == QLatin1String("unreadable"))
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Vendax.Ini")));
    MainWindow &w = f.start(folder);
    // The start may have messages of its own in these rows, so the save is judged by the count not
    // growing.
    const qsizetype toldAtStart = f.platform.messages.shown.size();
    w.inputPanel()->field(LoanField::Loan)->setText(QStringLiteral("250000"));
    QVERIFY(w.inputPanel()->field(LoanField::Loan)->leave());
    w.saveLastValuesSilently();
    QCOMPARE(f.platform.messages.shown.size(), toldAtStart);
    const QString path = folder + QStringLiteral("Vendax.Ini");
    QCOMPARE(QFileInfo(path).isFile(), written);
    if (written) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Loan=250000"));
    }
    // The save must not have removed the folder to make room for its file.
    if (place == QLatin1String("unreadable"))
        QVERIFY(QFileInfo(path).isDir());
}

QTEST_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
