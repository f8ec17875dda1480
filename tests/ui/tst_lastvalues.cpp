// The last-values file across runs of the main window.
#include "mainwindowfixture.h"

#include <QDir>
#include <QFileInfo>

using namespace tessaly;
using namespace tessaly::testing;

// Each test follows one path: writeIni puts a file in the fixture's folder if the case needs one,
// start() opens the main window, which reads it, close() writes the values back, and readIni gives
// the resulting bytes. The order matters, since a file written after start() would not be read.
// Messages the window shows are collected in the fixture's platform and are checked there.
class TestLastValues : public QObject {
    Q_OBJECT
private slots:
    void firstRun();
    void readBack_data();
    void readBack();
    void otherContentSurvives();
    void badValue_data();
    void badValue();
    void unwritableFolder();
    void unreadableFile();
    void typedButUnconfirmedNotSaved();
    void hiddenFieldSaved();
    void writeIsWholeFile();
};

void TestLastValues::firstRun()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // No file was written before the start, so these are the built-in values.
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("100000.00"));
    QCOMPARE(w.inputPanel()->field(LoanField::Term)->text(), QStringLiteral("30"));
    QCOMPARE(w.inputPanel()->field(LoanField::Interest)->text(), QStringLiteral("8.750"));
    QCOMPARE(w.inputPanel()->field(LoanField::Payment)->text(), QStringLiteral("786.70"));
    w.close();
    // Numbers are written without padding zeros. 786.7 has no exact binary form, and at 6-byte
    // precision the nearest value prints as 786.700000000186; 100000, 8.75 and 30 are exact and
    // stay short.
    QCOMPARE(f.readIni(), QByteArray("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n"));
    // A missing file is the normal first start and is not reported.
    QVERIFY(f.platform.messages.shown.isEmpty());
}

void TestLastValues::readBack_data()
{
    // Each row gives one line of the file, the field it feeds, the text shown there, the line
    // expected after the close and the number of messages.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("messages");

    QTest::newRow("payment at 6-byte precision")
        << QByteArray("Payment=786.700000000186") << "edtPayment" << "786.70" << QByteArray("Payment=786.700000000186") << 0;
    // The value is cut to the three decimals the field shows, and the cut value is what gets
    // saved: 8.12345 becomes 8.123, whose nearest 6-byte value prints as 8.12300000000687.
    QTest::newRow("rate cut to three decimals")
        << QByteArray("Interest=8.12345") << "edtInterest" << "8.123" << QByteArray("Interest=8.12300000000687") << 0;
    QTest::newRow("fractional term") << QByteArray("Term=30.6") << "edtTerm" << "31" << QByteArray("Term=31") << 0;
    // A zero term is reported once and the field shows 30, yet the line in the file stays Term=0
    // after the close.
    QTest::newRow("zero term") << QByteArray("Term=0") << "edtTerm" << "30" << QByteArray("Term=0") << 1;
    QTest::newRow("short values come out as typed")
        << QByteArray("Interest=7.125") << "edtInterest" << "7.125" << QByteArray("Interest=7.125") << 0;
    // A line whose value does not change is kept as the user wrote it.
    QTest::newRow("surrounding blanks") << QByteArray("Loan=  250000  ") << "edtLoan" << "250000.00"
                                        << QByteArray("Loan=  250000  ") << 0;
    QTest::newRow("quoted") << QByteArray("Loan=\"120000\"") << "edtLoan" << "120000.00"
                            << QByteArray("Loan=\"120000\"") << 0;
    // Quotes are kept only while the value stays the same. Here 30.6 becomes 31, so the line is
    // written anew without them.
    QTest::newRow("quoted, changed on the way") << QByteArray("Term=\"30.6\"") << "edtTerm" << "31"
                                                << QByteArray("Term=31") << 0;
    // Written under a comma locale, read under a point one.
    QTest::newRow("decimal comma") << QByteArray("Interest=7,125") << "edtInterest" << "7.125"
                                   << QByteArray("Interest=7.125") << 0;
}

void TestLastValues::readBack()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    QFETCH(int, messages);
    MainWindowFixture f;
    f.writeIni("[LastValues]\n" + line + "\n");
    MainWindow &w = f.start();
    QCOMPARE(w.findChild<NumericEdit *>(field)->text(), shown);
    QCOMPARE(f.platform.messages.shown.size(), messages);
    w.close();
    const QByteArray after = f.readIni();
    // Compares whole lines, so Term=31 is not satisfied by a longer number that merely starts with
    // it.
    QVERIFY2(after.split('\n').contains(written), after.constData());
}

void TestLastValues::otherContentSurvives()
{
    MainWindowFixture f;
    // Covers what the program does not own: a comment, a foreign section, a blank line, and an
    // unknown key inside its own section.
    f.writeIni("; written by hand\n[Other]\nColour=blue\n\n[LastValues]\nLoan=150000\nNote=keep me\n");
    MainWindow &w = f.start();
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("150000.00"));
    w.close();
    const QByteArray first = f.readIni();
    // Interest and Payment were not in the file; the close adds them with their built-in values
    // next to the entries kept.
    for (const char *kept : {"; written by hand", "[Other]", "Colour=blue", "Note=keep me", "Loan=150000",
                             "Interest=8.75", "Payment=786.700000000186"})
        QVERIFY2(first.contains(kept), first.constData());
    QVERIFY(first.indexOf("[Other]") < first.indexOf("[LastValues]"));
    // A second run leaves the file as the first one wrote it.
    MainWindowFixture again;
    again.writeIni(first);
    again.start().close();
    // Compared byte for byte, so blank lines, order or number formats that drift a little on every
    // run would show up here.
    QCOMPARE(again.readIni(), first);
}

void TestLastValues::badValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("loan"); // the loan field: a good value in the file is kept
    QTest::newRow("letters") << QByteArray("[LastValues]\nLoan=200000\nInterest=abc\n") << "Interest"
                             << "'abc' is not a valid floating point value." << "200000.00";
    // A key with nothing after the equals sign counts as a bad value, not as a missing key, and is
    // reported.
    QTest::newRow("empty value") << QByteArray("[LastValues]\nLoan=150000\nTerm=\n") << "Term"
                                 << "'' is not a valid floating point value." << "150000.00";
    // A lone comma is taken as the decimal sign, as in 7,125 in readBack_data, but a comma
    // together with a point is refused. Loan is the bad key in this row, so the loan column holds
    // the built-in amount.
    QTest::newRow("grouped") << QByteArray("[LastValues]\nInterest=8.5\nLoan=1,000.5\n") << "Loan"
                             << "'1,000.5' is not a valid floating point value." << "100000.00";
    // The 6-byte format ends near 1.7E38, so 1E39 is a well-formed number that cannot be held and
    // gets a message of its own.
    QTest::newRow("beyond the 6-byte range") << QByteArray("[LastValues]\nLoan=250000\nPayment=1E39\n") << "Payment"
                                             << "Floating point overflow." << "250000.00";
}

void TestLastValues::badValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, message);
    QFETCH(QString, loan);
    MainWindowFixture f;
    f.writeIni(content);
    MainWindow &w = f.start();
    // Exactly one message: the good keys and the missing ones are passed over in silence.
    QCOMPARE(f.platform.messages.shown.size(), 1);
    const ShownMessage &m = f.platform.messages.shown.first();
    // The message names the key and the file; only that key is reset.
    QCOMPARE(m.text, QStringLiteral("%1 in %2: %3\nThe built-in value is used instead.").arg(key, f.iniPath(), message));
    QCOMPARE(m.icon, MessageIcon::Information);
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), loan);
    const QHash<QString, NumericEdit *> fields{{"Loan", w.inputPanel()->field(LoanField::Loan)},
                                               {"Interest", w.inputPanel()->field(LoanField::Interest)},
                                               {"Term", w.inputPanel()->field(LoanField::Term)},
                                               {"Payment", w.inputPanel()->field(LoanField::Payment)}};
    const QHash<QString, QString> builtIn{{"Loan", "100000.00"}, {"Interest", "8.750"}, {"Term", "30"}, {"Payment", "786.70"}};
    QCOMPARE(fields[key]->text(), builtIn[key]);
    QVERIFY(f.printingEnabled());
    // Closing writes the built-in value of that key, the others as read.
    w.close();
    // The leading newline ties the key to the start of a line. The check is that the key is
    // present, whatever value follows it.
    QVERIFY2(f.readIni().contains(QStringLiteral("\n%1=").arg(key).toUtf8()), f.readIni().constData());
}

void TestLastValues::unwritableFolder()
{
    MainWindowFixture f;
    // A folder that does not exist cannot be written, even by root.
    const QString missing = f.appPath() + QStringLiteral("gone/");
    MainWindow &w = f.start(missing);
    w.close();
    // A failed save does not keep the window from closing.
    QVERIFY(!w.isVisible());
    // The missing file is not reported at the start, so the single message is the one from the
    // close.
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text,
             QStringLiteral("Unable to write to %1Vendax.Ini: No such file or directory. "
                            "The last values were not saved in %1Vendax.Ini.")
                 .arg(missing));
    QCOMPARE(f.platform.messages.shown[0].icon, MessageIcon::Information);
    // Saving must not create the folder either.
    QVERIFY(!QDir(missing).exists());
}

void TestLastValues::unreadableFile()
{
    MainWindowFixture f;
    // A folder in the file's place cannot be read as a file, even by root.
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Vendax.Ini")));
    // The file inside keeps the folder from being empty, so neither a plain removal nor a rename
    // over it can replace it. The last check of this test finds it still there.
    QFile kept(f.iniPath() + QStringLiteral("/kept"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    MainWindow &w = f.start();
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text, QStringLiteral("Unable to read %1.").arg(f.iniPath()));
    QCOMPARE(f.platform.messages.shown[0].icon, MessageIcon::Information);
    QCOMPARE(w.inputPanel()->field(LoanField::Loan)->text(), QStringLiteral("100000.00"));
    // The table is calculated from the built-in values, so the failed read does not leave it
    // blank.
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
    w.close();
    QVERIFY(!w.isVisible());
    // Told again at the close: the values are not kept, and where.
    QCOMPARE(f.platform.messages.shown.size(), 2);
    QCOMPARE(f.platform.messages.shown[1].text,
             QStringLiteral("Unable to read %1: it is a folder. The last values were not saved in %1.").arg(f.iniPath()));
    QVERIFY(QFileInfo(f.iniPath()).isDir());
    QCOMPARE(QDir(f.iniPath()).entryList(QDir::Files), QStringList{"kept"});
}

void TestLastValues::typedButUnconfirmedNotSaved()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    w.inputPanel()->field(LoanField::Loan)->setFocus();
    // Setting the text does not confirm it; that happens when the focus leaves the field, which is
    // what typeAndLeave adds in hiddenFieldSaved.
    w.inputPanel()->field(LoanField::Loan)->setText(QStringLiteral("555555.00"));
    w.close(); // the focus never left the field
    // The newline in the pattern keeps a longer number such as 1000000 from matching.
    QVERIFY(f.readIni().contains("Loan=100000\n"));
}

void TestLastValues::hiddenFieldSaved()
{
    MainWindowFixture f;
    MainWindow &w = f.start();
    // The payment can be typed in this mode; leaving the field confirms the 1000.00.
    f.chooseMode(CalcMode::Loan);
    f.typeAndLeave(w.inputPanel()->field(LoanField::Payment), QStringLiteral("1000.00"));
    f.chooseMode(CalcMode::Payment); // payment hidden again
    w.close();
    // The confirmed amount is saved although its field is hidden at the close, and not the 786.70
    // the window started with. It is written as 1000, without the decimals.
    QVERIFY2(f.readIni().contains("Payment=1000\n"), f.readIni().constData());
}

void TestLastValues::writeIsWholeFile()
{
    MainWindowFixture f;
    // Starting with an existing file makes the close replace one rather than create it. Three keys
    // are missing, so there is something to add.
    f.writeIni("[LastValues]\nLoan=120000\n");
    MainWindow &w = f.start();
    w.close();
    // Written beside the file, then renamed over it: no temporary is left.
    const QStringList files = QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{"Vendax.Ini"});
}

QTEST_MAIN(TestLastValues)
#include "tst_lastvalues.moc"
