// Runs the real tessaly-grid binary with --schedule, as a script would.
#include "pdftext.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly::testing;

namespace {

// The exit code starts at -1, which no test expects, so a run that timed out, crashed or never
// started cannot pass for a normal result.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool once, waits up to 60 seconds for it and returns its exit code and both output
// streams. The tests use runTool() for schedules and call this directly where they need the grid.
Result runGridTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so variables can be removed inside the loop. Clearing the
    // caller's language settings and setting LC_ALL to C gives the same number formats on each
    // machine, unless a row passes --locale.
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE"))
            env.remove(name);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESSALY_GRID_TOOL), arguments);
    // Also false when the program could not be started; the default Result then reports -1.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Puts --schedule in front of the arguments, so the data rows list just what differs between them.
Result runTool(const QStringList &arguments)
{
    return runGridTool(QStringList{QStringLiteral("--schedule")} + arguments);
}

// Cents of a plain amount with a point, as CSV and JSON carry it.
qint64 cents(const QString &plain)
{
    // Works on the digits as text and in whole numbers, so large amounts lose nothing to floating
    // point: "786.70" gives 786 * 100 + 70 = 78670.
    const QStringList parts = plain.split(QLatin1Char('.'));
    // Anything without exactly two digits after one point gives a value far from the amounts in
    // these tests, so a badly formatted cell fails the comparison it is used in.
    if (parts.size() != 2 || parts[1].size() != 2)
        return -999999999;
    const qint64 whole = parts[0].toLongLong();
    // The sign is taken from the text because "-0" reads as plain 0: "-0.05" gives 0 - 5 = -5, and
    // "-12.34" gives -1200 - 34 = -1234.
    return whole * 100 + (plain.startsWith(QLatin1Char('-')) ? -1 : 1) * parts[1].toLongLong();
}

} // namespace

// Checks one schedule through each of its outputs: CSV, JSON, text and PDF. Where it can, a test
// recomputes the rows in whole cents instead of trusting a few sample values. The class has no
// fields, so the tests share no state and each starts the tool anew.
class TestScheduleTool : public QObject {
    Q_OBJECT
private slots:
    void csv_data();
    void csv();
    void extras_data();
    void extras();
    void json();
    void text();
    void ownPaymentWins();
    void valuesReadAsTheGridReadsThem_data();
    void valuesReadAsTheGridReadsThem();
    void noSchedule_data();
    void noSchedule();
    void notes_data();
    void notes();
    void pdfHoldsEveryRow();
};

void TestScheduleTool::csv_data()
{
    // A row reads number, payment, extra, interest, principal, balance. For the starting values a
    // month's interest is 100000 * 8.75 / 1200 = 729.17, which leaves 786.70 - 729.17 = 57.53 of
    // principal and a balance of 99942.47. The last payment, 787.67, differs from the others
    // because it takes up the cents lost to rounding.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("starting values") << QStringList{} << 360 << "1,786.70,0.00,729.17,57.53,99942.47"
                                     << "360,787.67,0.00,5.70,781.97,0.00";
    QTest::newRow("German numbers in, plain numbers out")
        << QStringList{"--locale", "de_DE", "--loan", "100000,00", "--rate", "8,75"} << 360
        << "1,786.70,0.00,729.17,57.53,99942.47" << "360,787.67,0.00,5.70,781.97,0.00";
    // Twelve payments of 83.33 make 999.96, so after eleven of them (916.63) the last one has to
    // be 83.37.
    QTest::newRow("zero rate") << QStringList{"--rate", "0", "--term", "1", "--loan", "1000"} << 12
                               << "1,83.33,0.00,0.00,83.33,916.67" << "12,83.37,0.00,0.00,83.37,0.00";
    // 0.20 / 12 is 1.67 cents and rounds to 2, so ten payments repay the loan and the schedule
    // stops two months before its term.
    QTest::newRow("twenty cents over a year: two cents, paid off early")
        << QStringList{"--loan", "0.20", "--rate", "0", "--term", "1"} << 10 << "1,0.02,0.00,0.00,0.02,0.18"
        << "10,0.02,0.00,0.00,0.02,0.00";
    // Amounts beyond 32 bits, even when counted in dollars: 8589934592.01 - 687572040.27 has to
    // come out as 7902362551.74, exact to the cent.
    QTest::newRow("a large loan keeps its cents") << QStringList{"--loan", "8589934592.01", "--term", "1"} << 12
                                                  << "1,750206980.00,0.00,62634939.73,687572040.27,7902362551.74"
                                                  << "12,750206979.98,0.00,5430660.66,744776319.32,0.00";
}

void TestScheduleTool::csv()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const Result r = runTool(arguments + QStringList{"--format", "csv"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Each line, the last one included, ends in CR LF. Cutting the final pair off before splitting
    // keeps an empty extra line out of the count.
    QVERIFY(r.out.endsWith("\r\n"));
    const QStringList lines = r.out.chopped(2).split("\r\n");
    // One more line than there are payments, for the column headings.
    QCOMPARE(lines.size(), count + 1);
    QCOMPARE(lines.first(), QStringLiteral("No.,Payment,Extra,Interest,Principal,Balance"));
    QCOMPARE(lines[1], first);
    QCOMPARE(lines.last(), last);
    // Every row follows from the one before; the principal parts repay the loan.
    qint64 balance = cents(lines[1].section(',', 5, 5)) + cents(lines[1].section(',', 4, 4));
    // The loan is rebuilt from the first row as its balance plus its principal, 99942.47 + 57.53 =
    // 100000.00 for the starting values, so the data needs no column for it.
    const qint64 loan = balance;
    qint64 principal = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(',');
        QCOMPARE(f.size(), 6);
        QCOMPARE(f[0].toInt(), i);
        // No row of csv_data() asks for an extra, yet the CSV keeps the column and fills it with
        // 0.00.
        QCOMPARE(cents(f[2]), qint64(0));
        // This holds to the cent for the last row too, where the payment is not the regular one:
        // 787.67 = 5.70 + 781.97.
        QCOMPARE(cents(f[1]), cents(f[3]) + cents(f[4]));
        balance -= cents(f[4]);
        QCOMPARE(cents(f[5]), balance);
        principal += cents(f[4]);
    }
    // The balance must end at exactly zero, with no cent left over or paid too much.
    QCOMPARE(balance, qint64(0));
    QCOMPARE(principal, loan);
}

// The extras, dates and yearly totals of the command line, read back from
// its JSON: every row follows from the one before with the extras asked
// for, the extras and principal parts repay the loan, and the savings are
// the plain schedule's interest ($183,212.97) less this one's.
void TestScheduleTool::extras_data()
{
    // A count of -1 or an empty text means that the value is not compared with a fixed number; the
    // checks that link the rows still apply. The loan, rate and term stay at their starting values
    // throughout, which extras() relies on.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("payoff");
    QTest::newRow("$75 a month") << QStringList{"--extra", "75"} << 258 << "61172.52" << "";
    // A start without a day means the 1st, and it is the date of payment 1. Payment 258 falls 257
    // months later, which is 21 years and 5 months after January 2027: June 2048.
    QTest::newRow("$75 a month, dated from the 1st")
        << QStringList{"--extra", "75", "--start", "2027-01"} << 258 << "61172.52" << "2048-06-01";
    // Puts the kinds of extra together: a monthly one from payment 13 on, two single ones and a
    // yearly one in June. Starting on the 31st brings in months that have no such day, and each
    // date must still be valid and later than the one before.
    QTest::newRow("$100 from payment 13, $5,000 twice, yearly in June, from January 31")
        << QStringList{"--extra", "100@13", "--lump", "24=5000", "--lump", "60=5000", "--yearly", "1000@6",
                       "--start", "2027-01-31"}
        << -1 << "" << "";
    // With --lower-payment the single amount shortens nothing: the schedule keeps its 360
    // payments.
    QTest::newRow("lowering the payment after a one-time amount")
        << QStringList{"--lump", "24=20000", "--lower-payment"} << 360 << "" << "";
    QTest::newRow("German amounts") << QStringList{"--locale", "de_DE", "--extra", "75,00"} << 258 << "61172.52"
                                    << "";
    QTest::newRow("an extra of 0 changes nothing") << QStringList{"--extra", "0", "--lump", "5=0"} << 360 << "0.00"
                                                   << "";
}

void TestScheduleTool::extras()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    QFETCH(QString, saved);
    QFETCH(QString, payoff);
    const Result r = runTool(arguments + QStringList{"--format", "json"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = doc.value("rows").toArray();
    // JSON carries the amounts as doubles, so each is rounded to whole cents before it is added or
    // compared; sums of doubles could drift apart in their last digits.
    const auto money = [](const QJsonValue &v) { return qRound64(v.toDouble() * 100); };
    if (count > 0)
        QCOMPARE(rows.size(), count);
    QCOMPARE(doc.value("numberOfPayments").toInt(), int(rows.size()));
    // 360 is the length of the plain schedule, so 258 payments mean 102 saved.
    QCOMPARE(doc.value("paymentsSaved").toInt(), 360 - int(rows.size()));
    // The plain interest of $183,212.97 in cents. It holds because no row of extras_data() changes
    // the loan, the rate or the term.
    QCOMPARE(money(doc.value("interestSaved")), qint64(18321297) - money(doc.value("totalInterest")));
    if (!saved.isEmpty())
        QCOMPARE(money(doc.value("interestSaved")), cents(saved));
    const bool dated = arguments.contains("--start");
    // Dates appear exactly when --start is given. Without it, neither the document nor its rows
    // have a date field, which the loop checks row by row.
    QCOMPARE(doc.contains("payoffDate"), dated);
    if (!payoff.isEmpty())
        QCOMPARE(doc.value("payoffDate").toString(), payoff);
    // The balance starts from the default loan of $100,000, in cents, and is carried forward here
    // independently of the tool's own balances.
    qint64 balance = 10000000, repaid = 0, extras = 0;
    QDate previous;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const qint64 principal = money(row.value("principal")), extra = money(row.value("extra"));
        // The payment field leaves the extra out: it is interest plus principal, while the balance
        // falls by principal plus extra.
        QCOMPARE(money(row.value("payment")), money(row.value("interest")) + principal);
        balance -= principal + extra;
        QCOMPARE(money(row.value("balance")), balance);
        repaid += principal + extra;
        extras += extra;
        QCOMPARE(row.contains("date"), dated);
        if (dated) {
            const QDate date = QDate::fromString(row.value("date").toString(), Qt::ISODate);
            // A default QDate is invalid, so the first row has nothing to be compared with; from
            // the second on, dates must strictly increase.
            QVERIFY(date.isValid() && (!previous.isValid() || date > previous));
            previous = date;
        }
    }
    // Principal and extras together repay the loan exactly, so an extra larger than what is still
    // owed would show up here.
    QCOMPARE(repaid, qint64(10000000));
    QCOMPARE(extras, money(doc.value("totalExtra")));
    if (dated)
        QCOMPARE(doc.value("payoffDate").toString(), previous.toString(Qt::ISODate));
    // The yearly totals add up to the same.
    const Result yearly = runTool(arguments + QStringList{"--format", "json", "--yearly-totals"});
    const QJsonArray years = QJsonDocument::fromJson(yearly.out.toUtf8()).object().value("years").toArray();
    // Must come before last() below, which may not be called on an empty array.
    QVERIFY(!years.isEmpty());
    qint64 interest = 0, yearlyExtras = 0;
    for (const QJsonValue &year : years) {
        interest += money(year.toObject().value("interest"));
        yearlyExtras += money(year.toObject().value("extra"));
    }
    QCOMPARE(interest, money(doc.value("totalInterest")));
    QCOMPARE(yearlyExtras, extras);
    QCOMPARE(years.last().toObject().value("balance").toDouble(), 0.0);
}

void TestScheduleTool::json()
{
    const Result r = runTool({"--format", "json"});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    // An object read from broken JSON would be empty, so the parse error is checked first to name
    // the real cause.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value("loan").toDouble(), 100000.0);
    QCOMPARE(doc.value("annualRate").toDouble(), 8.75);
    QCOMPARE(doc.value("termMonths").toInt(), 360);
    QCOMPARE(doc.value("payment").toDouble(), 786.70);
    QCOMPARE(doc.value("numberOfPayments").toInt(), 360);
    // The last payment is a field of its own because it differs from the regular one, here by 97
    // cents.
    QCOMPARE(doc.value("lastPayment").toDouble(), 787.67);
    const QJsonArray rows = doc.value("rows").toArray();
    QCOMPARE(rows.size(), 360);
    const QJsonObject firstRow = rows.first().toObject();
    QCOMPARE(firstRow.value("number").toInt(), 1);
    QCOMPARE(firstRow.value("interest").toDouble(), 729.17);
    QCOMPARE(firstRow.value("principal").toDouble(), 57.53);
    // Adds the rounded rows up in cents. The totals must equal the sum of what the rows show, not
    // a figure worked out separately from unrounded values.
    qint64 paid = 0, interest = 0;
    for (const QJsonValue &row : rows) {
        paid += qRound64(row.toObject().value("payment").toDouble() * 100);
        interest += qRound64(row.toObject().value("interest").toDouble() * 100);
    }
    QCOMPARE(paid, qRound64(doc.value("totalPaid").toDouble() * 100));
    QCOMPARE(interest, qRound64(doc.value("totalInterest").toDouble() * 100));
    // What is paid beyond the interest is the loan itself: 10000000 cents, or $100,000.
    QCOMPARE(paid - interest, qint64(10000000));
    QCOMPARE(rows.last().toObject().value("balance").toDouble(), 0.0);
}

void TestScheduleTool::text()
{
    const Result r = runTool({"--locale", "en_US"});
    QCOMPARE(r.exitCode, 0);
    // contains() on a list compares whole lines, so the spacing, the right-aligned columns and the
    // absence of anything more on the line are tested as well. Without extras the text table has
    // no Extra column, unlike the CSV.
    const QStringList lines = r.out.split('\n');
    QVERIFY(lines.contains("Monthly Payment:     $786.70"));
    QVERIFY(lines.contains("Last Payment:        $787.67"));
    QVERIFY(lines.contains("Total Interest:      $183,212.97"));
    QVERIFY(lines.contains("No.  Payment  Interest  Principal     Balance"));
    QVERIFY(lines.contains("  1  $786.70   $729.17     $57.53  $99,942.47"));
    QVERIFY(lines.contains("360  $787.67     $5.70    $781.97       $0.00"));
}

void TestScheduleTool::ownPaymentWins()
{
    // Both a term and a payment are given. The payment decides: 1000 a month repays the loan in
    // 180 payments, the last of 796.09, instead of running for 30 years.
    const Result r = runTool({"--term", "30", "--payment", "1000", "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc.value("payment").toDouble(), 1000.0);
    // isNull() is true for a JSON null and false for a field that is absent, so the field must be
    // there and empty.
    QVERIFY(doc.value("termMonths").isNull());
    QCOMPARE(doc.value("numberOfPayments").toInt(), 180);
    QCOMPARE(doc.value("lastPayment").toDouble(), 796.09);
}

// The values go through the fields' decimals, as the grid tool takes them,
// so the schedule's payment is the payment grid's centre cell.
void TestScheduleTool::valuesReadAsTheGridReadsThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("termMonths");
    QTest::addColumn<double>("payment");
    // Shows which decimals count: 8.7549 and 8.7551 both become 8.755, so both rows expect the
    // same payment of 787.06, and 99999.996 becomes 100000.00.
    QTest::newRow("rate to three decimals") << QStringList{"--rate", "8.7549"} << 100000.0 << 8.755 << 360 << 787.06;
    QTest::newRow("rate rounded down to three decimals, loan to the cent")
        << QStringList{"--rate", "8.7551", "--loan", "99999.996"} << 100000.0 << 8.755 << 360 << 787.06;
    // Two and a half years round up to three, which makes 36 months, and the loan of 12345.678
    // becomes 12345.68.
    QTest::newRow("years rounded to whole years") << QStringList{"--term", "2.5", "--loan", "12345.678"} << 12345.68
                                                  << 8.75 << 36 << 391.15;
    QTest::newRow("half a year up") << QStringList{"--term", "29.5"} << 100000.0 << 8.75 << 360 << 786.70;
}

void TestScheduleTool::valuesReadAsTheGridReadsThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, termMonths);
    QFETCH(double, payment);
    const Result r = runTool(arguments + QStringList{"--format", "json"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc.value("loan").toDouble(), loan);
    QCOMPARE(doc.value("annualRate").toDouble(), rate);
    QCOMPARE(doc.value("termMonths").toInt(), termMonths);
    QCOMPARE(doc.value("payment").toDouble(), payment);
    // No case here ends early, so the number of payments equals the rounded term.
    QCOMPARE(doc.value("numberOfPayments").toInt(), termMonths);

    // The same arguments without --schedule, so both modes have to read and round them alike.
    const Result grid = runGridTool(arguments + QStringList{"--mode", "payment", "--format", "json"});
    QCOMPARE(grid.exitCode, 0);
    const QJsonArray cells = QJsonDocument::fromJson(grid.out.toUtf8()).object().value("cells").toArray();
    // Row 6, column 4 is the centre cell, the one worked out from the values as given. The
    // expected text has no thousands separator, which suits payments below $1,000 like those in
    // the data rows.
    QCOMPARE(cells.at(6).toArray().at(4).toString().trimmed(),
             QStringLiteral("$") + QString::number(payment, 'f', 2));
}

void TestScheduleTool::noSchedule_data()
{
    // Exit code 1 is for values that give no schedule and for a file that cannot be written; 2 is
    // for options that are unknown, malformed or do not go together.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // 729.17 is exactly the first month's interest on the starting values, so such a payment would
    // never lower the balance.
    QTest::newRow("payment below the interest") << QStringList{"--payment", "729.17"} << 1 << "never repaid";
    QTest::newRow("no term") << QStringList{"--term", "0"} << 1 << "The number of years must be greater than 0.";
    // 0.4 years round to 0 and are treated like a term of 0, just as a loan of 0.004 further down
    // rounds to 0.00.
    QTest::newRow("less than half a year: no term, as in the window")
        << QStringList{"--term", "0.4"} << 1 << "The number of years must be greater than 0.";
    QTest::newRow("a rate of -100 %") << QStringList{"--rate", "-100"} << 1 << "annual rates above -100%";
    QTest::newRow("less than a cent of loan") << QStringList{"--loan", "0.004"} << 1
                                              << "The loan amount must be greater than 0.";
    QTest::newRow("not a number") << QStringList{"--loan", "lots"} << 1 << "not a valid floating point value";
    QTest::newRow("a grid option") << QStringList{"--mode", "rate"} << 2 << "does not go with --schedule";
    // The option is refused for not belonging to a schedule, even though its value is missing too;
    // that message is the more useful of the two.
    QTest::newRow("a grid option without a value") << QStringList{"--rate-step"} << 2
                                                   << "--rate-step does not go with --schedule";
    // The line break belongs to the expected text here and in the next row, so nothing may follow
    // the message on its line.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "tessaly-grid: Unknown option 'bogus'.\n";
    QTest::newRow("unexpected argument") << QStringList{"extra"} << 2 << "tessaly-grid: unexpected argument 'extra'\n";
    QTest::newRow("usage of the schedule") << QStringList{"extra"} << 2 << "Usage: tessaly-grid --schedule";
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << 2 << "unknown format";
    QTest::newRow("pdf with a format") << QStringList{"--pdf", "x.pdf", "--format", "csv"} << 2 << "leave out --format";
    QTest::newRow("a negative extra") << QStringList{"--extra", "-5"} << 2 << "--extra: '-5' is not an amount";
    QTest::newRow("an extra from payment 0") << QStringList{"--extra", "5@0"} << 2 << "payment number N from 1 on";
    QTest::newRow("a yearly extra in month 13") << QStringList{"--yearly", "500@13"} << 2 << "MONTH from 1 to 12";
    QTest::newRow("a yearly extra without its month") << QStringList{"--yearly", "500"} << 2
                                                      << "--yearly takes AMOUNT@MONTH";
    QTest::newRow("a lump without its payment") << QStringList{"--lump", "5000"} << 2 << "--lump takes N=AMOUNT";
    // Well formed, but February has no 30th: the date must exist, not just look like one.
    QTest::newRow("a start that is no date") << QStringList{"--start", "2027-02-30"} << 2
                                             << "--start takes a date YYYY-MM-DD or YYYY-MM";
    QTest::newRow("a flag given a value") << QStringList{"--lower-payment=yes"} << 2
                                          << "Unexpected value after '--lower-payment'.";
    QTest::newRow("pdf into no folder") << QStringList{"--pdf", "missing/folder/s.pdf"} << 1
                                        << "cannot write the schedule to missing/folder/s.pdf";
}

void TestScheduleTool::noSchedule()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = runTool(arguments);
    QCOMPARE(r.exitCode, exitCode);
    // Nothing may reach standard output when a run fails, so a script that reads it never gets
    // part of a schedule.
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// Schedules that end before their term, or have a negative rate, say so in
// the text and in JSON fields of their own.
void TestScheduleTool::notes_data()
{
    // shortBy is the term in months less the payments made, and an empty note means that there is
    // nothing to report.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<QString>("note");
    // 50 years are 600 months, and 600 - 507 = 93.
    QTest::newRow("30 % over 50 years") << QStringList{"--loan", "100000", "--rate", "30", "--term", "50"} << 507
                                        << 93 << "Paid off in 507 months, 93 fewer than the term";
    // 1.79 over the default 360 months is about half a cent a month. Paid at one cent a month it
    // takes 179 payments, 181 fewer than the term.
    QTest::newRow("1.79 at no interest") << QStringList{"--loan", "1.79", "--rate", "0"} << 179 << 181
                                         << "less than a cent a month";
    // The schedule runs its full term here, so the note is about the rate alone and the count
    // short of the term stays 0.
    QTest::newRow("a negative rate") << QStringList{"--rate", "-7.117"} << 360 << 0 << "The interest rate is negative";
    QTest::newRow("starting values: nothing to say") << QStringList{} << 360 << 0 << "";
}

void TestScheduleTool::notes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    QFETCH(int, shortBy);
    QFETCH(QString, note);
    const Result json = runTool(arguments + QStringList{"--format", "json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(doc.value("numberOfPayments").toInt(), count);
    // The default of -1 tells a missing field from a real 0, so the field has to be present even
    // when the schedule runs its full term.
    QCOMPARE(doc.value("paymentsShortOfTerm").toInt(-1), shortBy);
    const QJsonArray notes = doc.value("notes").toArray();
    const Result text = runTool(arguments);
    QCOMPARE(text.exitCode, 0);
    // Without a note the array must be empty, and there is no sentence to look for in the text.
    if (note.isEmpty()) {
        QVERIFY(notes.isEmpty());
        return;
    }
    QVERIFY2(!notes.isEmpty() && notes.at(0).toString().contains(note), qPrintable(json.out.left(600)));
    // The text output must carry the whole sentence from the JSON, not just the part given in the
    // data row, so the two cannot differ in wording.
    QVERIFY2(text.out.contains(notes.at(0).toString()), qPrintable(text.out.left(800)));
}

void TestScheduleTool::pdfHoldsEveryRow()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("schedule.pdf");
    const Result r = runTool({"--pdf", pdf, "--locale", "en_US"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // pdftotext ends each page with a form feed. Skipping empty parts drops the empty piece after
    // the last one, so the list has one entry per page.
    const QStringList pages = pdfText(pdf, {"-layout"}).split('\f', Qt::SkipEmptyParts);
    QVERIFY2(pages.size() > 1, qPrintable(QString::number(pages.size())));
    QVERIFY(pages.first().contains("Amortization Schedule"));
    QVERIFY(pages.first().contains("$787.67"));
    // The number of the row looked for next. It carries on from page to page, so a row that is
    // missing or out of order stops the count for good.
    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages[p].split('\n');
        bool heading = false;
        for (const QString &line : lines) {
            // simplified() removes the column spacing, which leaves one word per cell, so headings
            // and rows can be recognised by their words.
            const QStringList words = line.simplified().split(' ');
            if (words == QStringList{"No.", "Payment", "Interest", "Principal", "Balance"})
                heading = true;
            // A row: its number and four amounts, numbered on from the last.
            if (words.size() == 5 && words[0] == QString::number(next) && words[1].startsWith('$'))
                ++next;
        }
        // The table runs over several pages, and each must repeat the column headings and show its
        // own page number, counted from 1.
        QVERIFY2(heading, qPrintable(QStringLiteral("no headings on page %1").arg(p + 1)));
        QVERIFY2(pages[p].contains(QStringLiteral("Page %1").arg(p + 1)), qPrintable(pages[p]));
    }
    // One past the last row found: 361 means that rows 1 to 360 were seen in order.
    QCOMPARE(next, 361);
}

// Makes a main() without a GUI application; the PDF is drawn by the tool in its own process.
QTEST_GUILESS_MAIN(TestScheduleTool)
#include "tst_scheduletool.moc"
