// The last-values file across runs of the main window.
#include "mainwindowfixture.h"

#include <QDir>
#include <QFileInfo>

using namespace tessaly;
using namespace tessaly::testing;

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
    TfrmMain &w = f.start();
    QCOMPARE(w.edtLoan->text(), QStringLiteral("100000.00"));
    QCOMPARE(w.edtTerm->text(), QStringLiteral("30"));
    QCOMPARE(w.edtInterest->text(), QStringLiteral("8.750"));
    QCOMPARE(w.edtPayment->text(), QStringLiteral("786.70"));
    w.close();
    QCOMPARE(f.readIni(), QByteArray("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=30\nPayment=786.700000000186\n"));
    QVERIFY(f.platform.messages.shown.isEmpty());
}

void TestLastValues::readBack_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("messages");

    QTest::newRow("payment at 6-byte precision")
        << QByteArray("Payment=786.700000000186") << "edtPayment" << "786.70" << QByteArray("Payment=786.700000000186") << 0;
    QTest::newRow("rate cut to three decimals")
        << QByteArray("Interest=8.12345") << "edtInterest" << "8.123" << QByteArray("Interest=8.12300000000687") << 0;
    QTest::newRow("fractional term") << QByteArray("Term=30.6") << "edtTerm" << "31" << QByteArray("Term=31") << 0;
    QTest::newRow("zero term") << QByteArray("Term=0") << "edtTerm" << "30" << QByteArray("Term=0") << 1;
    QTest::newRow("short values come out as typed")
        << QByteArray("Interest=7.125") << "edtInterest" << "7.125" << QByteArray("Interest=7.125") << 0;
    // A line whose value does not change is kept as the user wrote it.
    QTest::newRow("surrounding blanks") << QByteArray("Loan=  250000  ") << "edtLoan" << "250000.00"
                                        << QByteArray("Loan=  250000  ") << 0;
    QTest::newRow("quoted") << QByteArray("Loan=\"120000\"") << "edtLoan" << "120000.00"
                            << QByteArray("Loan=\"120000\"") << 0;
    QTest::newRow("quoted, changed on the way") << QByteArray("Term=\"30.6\"") << "edtTerm" << "31"
                                                << QByteArray("Term=31") << 0;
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
    TfrmMain &w = f.start();
    QCOMPARE(w.findChild<TFnpNumericEdit *>(field)->text(), shown);
    QCOMPARE(f.platform.messages.shown.size(), messages);
    w.close();
    const QByteArray after = f.readIni();
    QVERIFY2(after.split('\n').contains(written), after.constData());
}

void TestLastValues::otherContentSurvives()
{
    MainWindowFixture f;
    f.writeIni("; written by hand\n[Other]\nColour=blue\n\n[LastValues]\nLoan=150000\nNote=keep me\n");
    TfrmMain &w = f.start();
    QCOMPARE(w.edtLoan->text(), QStringLiteral("150000.00"));
    w.close();
    const QByteArray first = f.readIni();
    for (const char *kept : {"; written by hand", "[Other]", "Colour=blue", "Note=keep me", "Loan=150000",
                             "Interest=8.75", "Payment=786.700000000186"})
        QVERIFY2(first.contains(kept), first.constData());
    QVERIFY(first.indexOf("[Other]") < first.indexOf("[LastValues]"));
    // A second run leaves the file as the first one wrote it.
    MainWindowFixture again;
    again.writeIni(first);
    again.start().close();
    QCOMPARE(again.readIni(), first);
}

void TestLastValues::badValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << QByteArray("[LastValues]\nLoan=200000\nInterest=abc\n")
                             << "'abc' is not a valid floating point value.";
    QTest::newRow("empty value") << QByteArray("[LastValues]\nTerm=\n") << "'' is not a valid floating point value.";
    QTest::newRow("other decimal separator") << QByteArray("[LastValues]\nInterest=8,75\n")
                                             << "'8,75' is not a valid floating point value.";
    QTest::newRow("beyond the 6-byte range") << QByteArray("[LastValues]\nPayment=1E39\n") << "Floating point overflow.";
}

void TestLastValues::badValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    MainWindowFixture f;
    f.writeIni(content);
    TfrmMain &w = f.start();
    QCOMPARE(f.platform.messages.shown.size(), 1);
    const ShownMessage &m = f.platform.messages.shown.first();
    QCOMPARE(m.text, message);
    QCOMPARE(m.caption, QStringLiteral("Tessaly"));
    QCOMPARE(m.icon, MessageIcon::Stop);
    // No value of the file reaches the fields, and the window still computes.
    QCOMPARE(w.edtLoan->text(), QStringLiteral("100000.00"));
    QCOMPARE(w.edtInterest->text(), QStringLiteral("8.750"));
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
    QVERIFY(f.printingEnabled());
}

void TestLastValues::unwritableFolder()
{
    MainWindowFixture f;
    // A folder that does not exist cannot be written, even by root.
    const QString missing = f.appPath() + QStringLiteral("gone/");
    TfrmMain &w = f.start(missing);
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text, QStringLiteral("Unable to write to %1Vendax.Ini.").arg(missing));
    QCOMPARE(f.platform.messages.shown[0].icon, MessageIcon::Information);
    QVERIFY(!QDir(missing).exists());
}

void TestLastValues::unreadableFile()
{
    MainWindowFixture f;
    // A folder in the file's place cannot be read as a file, even by root.
    QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Vendax.Ini")));
    QFile kept(f.iniPath() + QStringLiteral("/kept"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    TfrmMain &w = f.start();
    QCOMPARE(f.platform.messages.shown.size(), 1);
    QCOMPARE(f.platform.messages.shown[0].text, QStringLiteral("Unable to read %1.").arg(f.iniPath()));
    QCOMPARE(f.platform.messages.shown[0].icon, MessageIcon::Information);
    QCOMPARE(w.edtLoan->text(), QStringLiteral("100000.00"));
    QCOMPARE(f.cell(4, 6), QStringLiteral(" $786.70"));
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(f.platform.messages.shown.size(), 1); // told once
    QVERIFY(QFileInfo(f.iniPath()).isDir());
    QCOMPARE(QDir(f.iniPath()).entryList(QDir::Files), QStringList{"kept"});
}

void TestLastValues::typedButUnconfirmedNotSaved()
{
    MainWindowFixture f;
    TfrmMain &w = f.start();
    w.edtLoan->setFocus();
    w.edtLoan->setText(QStringLiteral("555555.00"));
    w.close(); // the focus never left the field
    QVERIFY(f.readIni().contains("Loan=100000\n"));
}

void TestLastValues::hiddenFieldSaved()
{
    MainWindowFixture f;
    TfrmMain &w = f.start();
    f.chooseMode(CalcMode::Loan);
    f.typeAndLeave(w.edtPayment, QStringLiteral("1000.00"));
    f.chooseMode(CalcMode::Payment); // payment hidden again
    w.close();
    QVERIFY2(f.readIni().contains("Payment=1000\n"), f.readIni().constData());
}

void TestLastValues::writeIsWholeFile()
{
    MainWindowFixture f;
    f.writeIni("[LastValues]\nLoan=120000\n");
    TfrmMain &w = f.start();
    w.close();
    // Written beside the file, then renamed over it: no temporary is left.
    const QStringList files = QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{"Vendax.Ini"});
}

QTEST_MAIN(TestLastValues)
#include "tst_lastvalues.moc"
