// The update's read-me against a real web server on 127.0.0.1: shown as
// plain text, or a signed document opened from the private temporary
// folder.

#include "updateweb.h"

#include "platform/tempfolder.h"
#include "update/updateoffer.h"

#include <QLabel>

using namespace tessaly;
using namespace tessaly::testing;

// Takes the update's read-me offer through the page each row names and checks the whole outcome:
// what offerReadMe returns, the message boxes, the texts of the read-me windows, the document
// opened and the last error. The row's answers are scripted and the checker is pointed at the page
// before the offer runs. Windows are inspected through m_extraHook while the offer is under way,
// the rest after it has returned.
class TestUpdateReadMe : public UpdateWebFixture {
    Q_OBJECT
private slots:
    void readMe_data();
    void readMe();
};

void TestUpdateReadMe::readMe_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("opened");        // document name in the private temporary folder
    QTest::addColumn<QStringList>("readMeTexts"); // read-me windows shown
    QTest::addColumn<QString>("lastError");

    // The rows expect the tags and the line break unchanged: plain text keeps them, while HTML
    // would consume them.
    const QString text = QStringLiteral("<b>not bold</b>\nsecond line");
    const QStringList question{kReadMeQuestion};
    QTest::newRow("plain text, shown as plain text")
        << "rm-text.htm" << "Y" << true << question << "" << QStringList{text} << "";
    QTest::newRow("document opened, text not shown")
        << "rm-doc.htm" << "Y" << true << question << "notes.txt" << QStringList{} << "";
    QTest::newRow("unsigned document refused, text shown")
        << "rm-unsigned.htm" << "Y" << true << (question + QStringList{kCanNotStart}) << "" << QStringList{text}
        << "";
    // Same outcome as with no signature: a second message, the text in place of the document, and
    // still a result of true.
    QTest::newRow("document signed as an update refused, text shown")
        << "rm-as-update.htm" << "Y" << true << (question + QStringList{kCanNotStart}) << "" << QStringList{text}
        << "";
    QTest::newRow("document folder parts dropped")
        << "rm-deep.htm" << "Y" << true << question << "deep.txt" << QStringList{} << "";
    // The result is true although nothing is shown; the failure appears only in lastError. False
    // is left for the two rows below, where the user declines or there is nothing to ask.
    QTest::newRow("text not found: nothing shown")
        << "rm-missing.htm" << "Y" << true << question << "" << QStringList{} << "Not Found";
    QTest::newRow("declined") << "rm-text.htm" << "N" << false << question << "" << QStringList{} << "";
    QTest::newRow("no read-me: not asked") << "rm-none.htm" << "Y" << false << QStringList{} << ""
                                           << QStringList{} << "";
}

void TestUpdateReadMe::readMe()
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
    info.tags().readMeExt = QStringLiteral("readmeext");

    QStringList windowChecks;
    // A failing check in here leaves only the lambda, not readMe(), but it still marks the row as
    // failed.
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

    QCOMPARE(UpdateOffer(info).offerReadMe(), result);
    QCOMPARE(platform.messages.texts(), messages);
    QCOMPARE(m_readMeTexts, readMeTexts);
    QCOMPARE(info.lastError(), lastError);
    if (opened.isEmpty()) {
        QVERIFY(platform.shell.openedDocuments.isEmpty());
    } else {
        // Plain concatenation, so privateTempFolder() has to end in a slash. For rm-deep.htm, this
        // expects deep.txt directly in that folder.
        const QString local = privateTempFolder() + opened;
        QCOMPARE(platform.shell.openedDocuments, QStringList{local});
        QVERIFY(!readFile(local).isEmpty());
        QCOMPARE(QFileInfo(local).absolutePath() + QLatin1Char('/'), privateTempFolder());
    }
    if (!readMeTexts.isEmpty())
        QVERIFY(windowChecks.contains(QStringLiteral("Retrieving ReadMe...")));
    // Holds for each row: a read-me may be opened as a document, but is not started as a program.
    QVERIFY(platform.shell.started.isEmpty());
}

QTEST_MAIN(TestUpdateReadMe)
#include "tst_update_readme.moc"
