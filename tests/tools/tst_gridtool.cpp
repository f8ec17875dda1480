// Runs the real tessaly-grid binary, as a script would.
#include "runprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace tessaly::testing;

namespace {

using Result = ProgramRun;

// Runs the tool with no locale variable set but the given "NAME=value" ones
// (LC_ALL=C unless told otherwise).
Result runTool(const QStringList &arguments, const QStringList &locale = {QStringLiteral("LC_ALL=C")})
{
    // The rest of the environment is passed on, but the locale variables of the machine running
    // the test must not decide how numbers are printed. keys() returns a list of its own, so
    // removing entries inside the loop is fine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : env.keys())
        if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE"))
            env.remove(name);
    // Splits at the first '=' only. "LC_ALL=" therefore sets the variable to an empty value, which
    // is not the same as leaving it out.
    for (const QString &setting : locale)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    // A run that crashes or takes longer than 30 seconds comes back with exit code -1, which no
    // test here expects.
    return runProgram(QStringLiteral(TESSALY_GRID_TOOL), arguments, env, 30000);
}

// Output that is not JSON, or has no "cells", gives an empty array rather than an error, so
// callers notice it by a size or a cell that does not match.
QJsonArray cellsOf(const Result &r)
{
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("cells")).toArray();
}

// An index outside the grid gives an empty string instead of a crash, and the comparison then
// shows the missing cell.
QString cell(const QJsonArray &cells, int row, int column)
{
    return cells.at(row).toArray().at(column).toString();
}

} // namespace

// Each test starts the tool as a separate process and looks only at its exit code and its two
// output streams. A grid is 12 rows by 8 columns: row 0 and column 0 hold the headings, and cell
// (6, 4) is the centre, where the entered values meet. Values step away from it, three columns to
// each side and five rows up and down.
class TestGridTool : public QObject {
    Q_OBJECT
private slots:
    void rateModeJson();
    void jsonShape_data();
    void jsonShape();
    void csvIsRfc4180();
    void textMarksCentre();
    void fieldRoundingAndSteps();
    void badInput_data();
    void badInput();
    void zeroTermGoesOn();
    void edgeCells_data();
    void edgeCells();
    void noRootInEveryFormat();
    void otherLocale();
    void unknownLocale();
    void environmentLocales_data();
    void environmentLocales();
    void exactOutput_data();
    void exactOutput();
    void valuesThatLookLikeOptions_data();
    void valuesThatLookLikeOptions();
    void helpAgreesWithManPage_data();
    void helpAgreesWithManPage();
};

void TestGridTool::rateModeJson()
{
    const Result r = runTool({"--mode", "rate", "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    // Exit code 0 alone would not do: the tool can print a message and still succeed, as
    // zeroTermGoesOn() shows.
    QCOMPARE(r.err, QString());
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(doc.value("mode").toString(), QStringLiteral("rate"));
    const QJsonArray cells = doc.value("cells").toArray();
    QCOMPARE(cell(cells, 0, 0), QStringLiteral(" Loan / Pmt"));
    // Three steps of 75 to each side of the payment of 786.70: 786.70 − 225 = 561.70 and 786.70 +
    // 225 = 1,011.70. Column headings begin with two spaces, the row headings and values with one.
    const QStringList headers{"  $561.70", "  $636.70", "  $711.70", "  $786.70", "  $861.70", "  $936.70", "  $1,011.70"};
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(cell(cells, 0, c), headers[c - 1]);
    // The loans go up by 1,000 a row, so row 1 is 100,000 − 5 × 1,000 and row 11 is 100,000 + 5 ×
    // 1,000.
    QCOMPARE(cell(cells, 1, 0), QStringLiteral(" $95,000"));
    QCOMPARE(cell(cells, 11, 0), QStringLiteral(" $105,000"));
    // The centre and two opposite corners together would show swapped axes or a step applied in
    // the wrong direction: the smallest loan with the smallest payment, then the largest with the
    // largest.
    QCOMPARE(cell(cells, 6, 4), QStringLiteral(" 8.750%"));
    QCOMPARE(cell(cells, 1, 1), QStringLiteral(" 5.871%"));
    QCOMPARE(cell(cells, 11, 7), QStringLiteral(" 11.148%"));
}

// One loan seen from three sides: $100,000 at 8.75% over 360 months costs $786.70 a month, and
// each mode must find its own unknown again at the centre. Term cells are in months, although
// --term takes years.
void TestGridTool::jsonShape_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("corner");
    QTest::addColumn<QString>("centre");
    QTest::newRow("payment") << "payment" << " Loan / Rate" << " $786.70";
    QTest::newRow("loan") << "loan" << " Pmt / Rate" << " $100,000";
    QTest::newRow("term") << "term" << " Loan / Pmt" << " 360.00";
}

void TestGridTool::jsonShape()
{
    QFETCH(QString, mode);
    QFETCH(QString, corner);
    QFETCH(QString, centre);
    const Result r = runTool({"--mode", mode, "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray cells = cellsOf(r);
    // A heading row and 11 loans or payments; each row has its own heading and 7 values.
    QCOMPARE(cells.size(), 12);
    for (const QJsonValue &row : cells)
        QCOMPARE(row.toArray().size(), 8);
    QCOMPARE(cell(cells, 0, 0), corner);
    QCOMPARE(cell(cells, 6, 4), centre);
}

void TestGridTool::csvIsRfc4180()
{
    const Result r = runTool({"--format", "csv"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 13); // 12 rows and the empty rest after the last CRLF
    QCOMPARE(lines.last(), QString());
    // The CSV headings come without the leading spaces that the JSON cells carry.
    QCOMPARE(lines[0], QStringLiteral("Loan / Rate,8%,8.25%,8.5%,8.75%,9%,9.25%,9.5%"));
    // The thousands separator is a comma, so the amount has to be quoted to stay one field.
    // $733.76 is the payment at 8%, the first rate column.
    QVERIFY2(lines[6].startsWith(QStringLiteral("\"$100,000\",$733.76,")), qPrintable(lines[6]));
}

void TestGridTool::textMarksCentre()
{
    const Result r = runTool({});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 13); // header, rule, 11 rows
    QVERIFY(lines[0].startsWith(QStringLiteral("Loan / Rate")));
    QVERIFY(lines[1].startsWith(QStringLiteral("----")));
    QVERIFY2(lines[7].contains(QStringLiteral("[$786.70]")), qPrintable(lines[7]));
    // A second bracket anywhere would mean that more than the centre cell is marked.
    QCOMPARE(r.out.count(QLatin1Char('[')), 1);
}

void TestGridTool::fieldRoundingAndSteps()
{
    // 30.6 years is shown, and so used, as 31 by the term field; step index 4 is ".333".
    const Result r = runTool({"--term", "30.6", "--rate-step", "4", "--loan-step", "8", "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray cells = cellsOf(r);
    // Column 5 is one step right of the centre: 8.75 + 1/3 = 9.0833. A step of exactly .333 would
    // give 9.083, so the fourth decimal shows that a true third is used.
    QCOMPARE(cell(cells, 0, 5), QStringLiteral("  9.0833%"));
    // Five steps below the centre: 100,000 − 5 × 5,000 = 75,000.
    QCOMPARE(cell(cells, 1, 0), QStringLiteral(" $75,000"));
    // Comparing the whole output shows that the rounded term is used in the calculation as well,
    // not just displayed.
    const Result thirtyOne = runTool({"--term", "31", "--rate-step", "4", "--loan-step", "8", "--format", "json"});
    QCOMPARE(r.out, thirtyOne.out);
}

// Exit code 1 is for arguments that are well formed but whose values cannot be read or calculated
// with; 2 is for a command line that is itself wrong, and then the usage is printed too.
void TestGridTool::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a number") << QStringList{"--loan", "abc"} << 1 << "'abc' is not a valid floating point value";
    // The first month's interest on $100,000 at 8.75% is about $729, so a payment of $150 never
    // pays the loan off and there is no term to show.
    QTest::newRow("math error") << QStringList{"--mode", "term", "--payment", "150"} << 1
                                << "Valid results cannot be calculated using the variables you have entered. "
                                   "Please try again with reasonable values.";
    // 1e39 can be read as a number, so the message is the one for calculations and not the one for
    // invalid text.
    QTest::newRow("overflowing loan") << QStringList{"--loan", "1e39"} << 1 << "Valid results cannot be calculated";
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2 << "Usage: tessaly-grid";
    QTest::newRow("unknown mode") << QStringList{"--mode", "interest"} << 2 << "Usage: tessaly-grid";
    // One past the largest step index: fieldRoundingAndSteps() uses 8 and succeeds.
    QTest::newRow("step out of range") << QStringList{"--loan-step", "9"} << 2 << "Usage: tessaly-grid";
    QTest::newRow("missing value") << QStringList{"--loan"} << 2 << "Usage: tessaly-grid";
    QTest::newRow("missing value named") << QStringList{"--mode", "rate", "--loan"} << 2
                                         << "tessaly-grid: Missing value after '--loan'.\n";
    QTest::newRow("unknown option alone") << QStringList{"--bogus"} << 2 << "tessaly-grid: Unknown option 'bogus'.\n";
    QTest::newRow("unknown option before a known one") << QStringList{"--bogus", "--loan", "5"} << 2
                                                       << "tessaly-grid: Unknown option 'bogus'.\n";
    QTest::newRow("unknown option with =") << QStringList{"--bogus=1"} << 2 << "tessaly-grid: Unknown option 'bogus'.\n";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << "tessaly-grid: Unknown option 'x'.\n";
    // Unknown options are collected and named in one message, in the order given and without their
    // dashes.
    QTest::newRow("two unknown options") << QStringList{"--bogus", "-x"} << 2
                                         << "tessaly-grid: Unknown options: bogus, x.\n";
    QTest::newRow("unexpected argument") << QStringList{"extra"} << 2 << "tessaly-grid: unexpected argument 'extra'\n";
    QTest::newRow("unexpected argument after values") << QStringList{"--loan", "5", "extra"} << 2
                                                      << "tessaly-grid: unexpected argument 'extra'\n";
    // A dash with nothing after it counts as a word, not as an option.
    QTest::newRow("a lone dash") << QStringList{"-"} << 2 << "tessaly-grid: unexpected argument '-'\n";
    QTest::newRow("a flag with a value") << QStringList{"--version=2"} << 2
                                         << "tessaly-grid: Unexpected value after '--version'.\n";
    // "--" ends the options: what follows is no option, and the tool takes no words.
    QTest::newRow("an option after --") << QStringList{"--", "--loan", "5"} << 2
                                        << "tessaly-grid: unexpected argument '--loan'\n";
    // The cause comes first, then an empty line, then the usage.
    QTest::newRow("usage after the cause") << QStringList{"extra"} << 2 << "'extra'\n\nUsage: tessaly-grid";
}

void TestGridTool::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = runTool(arguments);
    QCOMPARE(r.exitCode, exitCode);
    // Nothing may reach standard output on failure, or a script reading it would take it for a
    // result.
    QCOMPARE(r.out, QString());
    // The message is only looked for within the error output, because the usage may follow it.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// A term of 0 is reported but not fatal: the exit code stays 0 and the grid is the one printed
// when no term is given at all.
void TestGridTool::zeroTermGoesOn()
{
    const Result zero = runTool({"--term", "0", "--format", "json"});
    QCOMPARE(zero.exitCode, 0);
    QCOMPARE(zero.err.trimmed(), QStringLiteral("The number of years must be greater than 0."));
    QCOMPARE(zero.out, runTool({"--format", "json"}).out);
}

void TestGridTool::edgeCells_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // Column 1 is three steps left of the centre, and 0.3 − 3 × 0.1 = 0. Binary fractions can
    // leave a tiny remainder in that sum, which must not show up in the heading.
    QTest::newRow("payment axis through 0%") << QStringList{"--rate", "0.3", "--rate-step", "0"} << 0 << 1 << "  0%";
    // Without interest the payment is the loan divided by the months, 100,000 / 360 = 277.78. The
    // usual annuity formula would divide zero by zero here.
    QTest::newRow("payment at 0%") << QStringList{"--rate", "0.3", "--rate-step", "0"} << 6 << 1 << " $277.78";
    QTest::newRow("loan axis through 0%") << QStringList{"--mode", "loan", "--rate", "0.3", "--rate-step", "0"} << 0
                                          << 1 << "  0%";
    // The same case solved for the loan: 786.70 × 360 = 283,212.
    QTest::newRow("loan at 0%") << QStringList{"--mode", "loan", "--rate", "0.3", "--rate-step", "0"} << 6 << 1
                                << " $283,212";
    // Here zero is a single step of .20 left of the centre, hence column 3.
    QTest::newRow("0.2 step .20 through 0%") << QStringList{"--rate", "0.2", "--rate-step", "2"} << 0 << 3 << "  0%";
    // Column 1 is 200 − 3 × 75 = −25, a payment for which no rate exists. Only that cell is
    // marked; the run as a whole still succeeds.
    QTest::newRow("no rate for a payment of -25") << QStringList{"--mode", "rate", "--payment", "200"} << 1 << 1
                                                  << " n/a";
    // 360 payments of 200 add up to 72,000, less than the 100,000 lent, so the rate that fits is
    // negative.
    QTest::newRow("the rest of that grid") << QStringList{"--mode", "rate", "--payment", "200"} << 6 << 4
                                           << " -2.075%";
    // 0.45 − 1/3 = 0.116667, shown with five significant digits.
    QTest::newRow("five digits just above a tenth") << QStringList{"--rate", "0.45", "--rate-step", "4"} << 0 << 3
                                                    << "  0.11667%";
    // Column 1 is the rate of 8%, at which $100,000 costs about $733.76 a month; 1e30 / 0.0073376
    // is about 1.3628E32. Steps between rows are far too small to matter at this size.
    QTest::newRow("ten digits at 1e32") << QStringList{"--mode", "loan", "--payment", "1e30"} << 1 << 1
                                        << " 1.362834941E32";
}

void TestGridTool::edgeCells()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    const Result r = runTool(arguments << "--format" << "json");
    QCOMPARE(r.exitCode, 0);
    // A cell without a result is no error, so nothing is printed about it.
    QCOMPARE(r.err, QString());
    QCOMPARE(cell(cellsOf(r), row, column), text);
}

// With a payment of 200 the first value column is −25, so it reads n/a in each of the 11 rows,
// whatever the loan. edgeCells() covers the JSON; this covers the other two formats.
void TestGridTool::noRootInEveryFormat()
{
    const QStringList rate{"--mode", "rate", "--payment", "200"};
    const Result csv = runTool(QStringList(rate) << "--format" << "csv");
    QCOMPARE(csv.exitCode, 0);
    const QStringList lines = csv.out.split(QStringLiteral("\r\n"));
    for (int row = 1; row <= 11; ++row)
        // After the quoted loan ("$95,000"), the first column's field.
        QVERIFY2(lines[row].section(QStringLiteral("\","), 1).startsWith(QLatin1String("n/a,")), qPrintable(lines[row]));
    const Result text = runTool(rate);
    QCOMPARE(text.exitCode, 0);
    const QStringList rows = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 13);
    for (int row = 2; row < 13; ++row)
        QVERIFY2(rows[row].simplified().section(QLatin1Char(' '), 1, 1) == QLatin1String("n/a"), qPrintable(rows[row]));
}

// The option has to win over the LC_ALL=C that runTool() sets, both for reading the typed "8,75"
// and for printing.
void TestGridTool::otherLocale()
{
    const Result r = runTool({"--locale", "de_DE", "--rate", "8,75", "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray cells = cellsOf(r);
    QCOMPARE(cell(cells, 0, 2), QStringLiteral("  8,25%"));
    QVERIFY2(cell(cells, 6, 0).contains(QStringLiteral("100.000")), qPrintable(cell(cells, 6, 0)));
    QVERIFY2(cell(cells, 6, 4).contains(QStringLiteral("786,70")), qPrintable(cell(cells, 6, 4)));
}

void TestGridTool::unknownLocale()
{
    // One name is unknown altogether, one has only an unknown territory, and one has a part too
    // many. None may fall back to a similar locale, whereas an unknown name in the environment
    // counts as C.
    for (const QString &name : {QStringLiteral("xx_YY"), QStringLiteral("en_XX"), QStringLiteral("de_DE_extra")}) {
        const Result r = runTool({"--locale", name});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(QStringLiteral("tessaly-grid: the locale '%1' is not known").arg(name)),
                 qPrintable(r.err));
    }
}

// The regional settings of the system, read from the environment: each
// category by LC_ALL, then its own variable, then LANG.
void TestGridTool::environmentLocales_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("loanHeader"); // (0, 6) of the payment grid
    QTest::addColumn<QString>("rateHeader"); // (2, 0)
    QTest::addColumn<QString>("centre");     // (4, 6)
    QTest::addColumn<QString>("negative");   // (4, 6) for a term of -30 years

    // In the order of the last four columns. The negative value follows from the interest: for a
    // term of −30 years the payment formula gives 729.17 − 786.70 = −57.53.
    const QString us[] = {" $100,000", "  8.25%", " $786.70", " ($57.53)"};
    const QString de[] = {u" 100.000\u00a0€"_qs, "  8,25%", u" 786,70\u00a0€"_qs, u" -57,53\u00a0€"_qs};
    const auto row = [](const char *name, const QStringList &env, const QString(&t)[4]) {
        QTest::newRow(name) << env << t[0] << t[1] << t[2] << t[3];
    };
    // The empty list replaces runTool()'s default, so not even LC_ALL is set.
    row("nothing set", {}, us);
    row("LANG", {"LANG=de_DE.UTF-8"}, de);
    row("LANG C.UTF-8", {"LANG=C.UTF-8"}, us);
    row("numeric and monetary over LANG", {"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "LC_MONETARY=de_DE.UTF-8"}, de);
    // The other three variables all ask for US or C formats, so a German result can come only from
    // LC_ALL.
    row("LC_ALL over everything",
        {"LC_ALL=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8", "LC_MONETARY=C", "LANG=en_US.UTF-8"}, de);
    row("a null LC_ALL counts as unset", {"LC_ALL=", "LANG=de_DE.UTF-8"}, de);
    // The unknown name still takes precedence: LANG is not tried in its place.
    row("an unknown name is C", {"LC_ALL=xx_YY.UTF-8", "LANG=de_DE.UTF-8"}, us);
    // Shows how the categories divide the work. LC_NUMERIC sets the separators, in amounts of
    // money too; LC_MONETARY sets the currency sign, its place and the form of negative amounts.
    // So $ and parentheses stay while 57.53 becomes 57,53.
    QTest::newRow("numeric alone") << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"} << " $100.000"
                                   << "  8,25%" << " $786,70" << " ($57,53)";
    // The reverse split: the euro sign behind the amount and a minus sign, but US separators.
    QTest::newRow("monetary alone") << QStringList{"LANG=en_US.UTF-8", "LC_MONETARY=de_DE.UTF-8"}
                                    << u" 100,000\u00a0€"_qs << "  8.25%" << u" 786.70\u00a0€"_qs << u" -57.53\u00a0€"_qs;
    // C for one category overrides a German LANG for that category alone.
    QTest::newRow("monetary C under a German LANG")
        << QStringList{"LANG=de_DE.UTF-8", "LC_MONETARY=C"} << " $100.000" << "  8,25%" << " $786,70" << " ($57,53)";
    QTest::newRow("numeric POSIX under a German LANG")
        << QStringList{"LANG=de_DE.UTF-8", "LC_NUMERIC=POSIX"} << u" 100,000\u00a0€"_qs << "  8.25%"
        << u" 786.70\u00a0€"_qs << u" -57.53\u00a0€"_qs;
}

void TestGridTool::environmentLocales()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, loanHeader);
    QFETCH(QString, rateHeader);
    QFETCH(QString, centre);
    QFETCH(QString, negative);

    const Result r = runTool({"--format", "json"}, environment);
    QCOMPARE(r.exitCode, 0);
    const QJsonArray cells = cellsOf(r);
    QCOMPARE(cell(cells, 6, 0), loanHeader);
    QCOMPARE(cell(cells, 0, 2), rateHeader);
    QCOMPARE(cell(cells, 6, 4), centre);

    // Typed numbers are read with the same decimal separator.
    const QString rate = rateHeader.contains(QLatin1Char(',')) ? QStringLiteral("8,75") : QStringLiteral("8.75");
    // The rate has to be typed out here, so it must use the separator of the locale being tested.
    const Result negativeTerm = runTool({"--term", "-30", "--rate", rate, "--format", "json"}, environment);
    QCOMPARE(negativeTerm.exitCode, 0);
    QCOMPARE(cell(cellsOf(negativeTerm), 6, 4), negative);
}

// Whole outputs, byte for byte, against files kept beside the test: the
// layout of each format (the JSON's member order, its money with two
// decimals, the CSV's quoting and CR LF, the text's columns) is what scripts
// read.
void TestGridTool::exactOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("grid as JSON") << QStringList{"--format", "json"} << "grid.json";
    QTest::newRow("rate grid without roots as CSV") << QStringList{"--mode", "rate", "--payment", "200", "--format", "csv"}
                                                    << "rate-no-root.csv";
    // No --format is given, so this also pins text as the default.
    QTest::newRow("term grid as German text") << QStringList{"--mode", "term", "--locale", "de_DE"} << "term-de.txt";
    QTest::newRow("schedule as JSON") << QStringList{"--schedule", "--loan", "1000", "--rate", "7.5", "--term", "1",
                                                     "--format", "json"}
                                      << "schedule.json";
    // A twelfth of 0.05 is less than half a cent, so the loan cannot be spread evenly over its 12
    // months.
    QTest::newRow("schedule with notes as JSON")
        << QStringList{"--schedule", "--loan", "0.05", "--rate", "0", "--term", "1", "--format", "json"}
        << "schedule-notes.json";
    // Three payments of 0.50 leave 0.29 of the 1.79, so the given payment does not match the
    // 12-month term.
    QTest::newRow("own payment as JSON: nulls") << QStringList{"--schedule", "--loan", "1.79", "--rate", "0", "--term",
                                                               "1", "--payment", "0.5", "--format", "json"}
                                                << "schedule-own-payment.json";
    QTest::newRow("schedule as CSV") << QStringList{"--schedule", "--loan", "1000", "--rate", "7.5", "--term", "1",
                                                    "--format", "csv"}
                                     << "schedule.csv";
    // The start is the 31st of January in a leap year, so the expected file also fixes the dates
    // used in months that have no 31st.
    QTest::newRow("schedule with extras and dates as JSON")
        << QStringList{"--schedule", "--loan", "1000", "--rate", "7.5", "--term", "1", "--extra", "20@3", "--lump",
                       "6=300", "--yearly", "50@2", "--start", "2028-01-31", "--format", "json"}
        << "schedule-extras.json";
    QTest::newRow("schedule lowering its payment as CSV")
        << QStringList{"--schedule", "--loan", "1000", "--rate", "7.5", "--term", "1", "--extra", "20@3", "--lump",
                       "6=300", "--lower-payment", "--start", "2028-01-31", "--format", "csv"}
        << "schedule-extras.csv";
    QTest::newRow("negative rate as text") << QStringList{"--schedule", "--loan", "1000", "--rate", "-7.117", "--term",
                                                          "1", "--locale", "en_US"}
                                           << "schedule-negative.txt";
}

void TestGridTool::exactOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFile expected(QStringLiteral(TESSALY_TOOL_EXPECTED "/") + file);
    // The message names the file, so a missing expectation is not mistaken for a wrong output.
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
    const Result r = runTool(arguments);
    // Compared before the exit code so that a failing run shows what the tool complained about.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // The file is opened without text translation, so the CR LF of the CSV files is compared as it
    // stands.
    QCOMPARE(r.out, QString::fromUtf8(expected.readAll()));
}

// A value is the argument after its option, whatever it looks like.
void TestGridTool::valuesThatLookLikeOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("same"); // the same grid, said otherwise
    // A parser could take "-5000" for an option. The form with '=' leaves no such doubt and serves
    // as the reference.
    QTest::newRow("a negative loan") << QStringList{"--loan", "-5000"} << QStringList{"--loan=-5000"};
    QTest::newRow("a negative term") << QStringList{"--term", "-30"} << QStringList{"--term=-30"};
    // An option given twice is no error; the earlier value is dropped.
    QTest::newRow("the last value counts") << QStringList{"--mode", "rate", "--mode", "loan"} << QStringList{"--mode=loan"};
}

void TestGridTool::valuesThatLookLikeOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, same);
    const Result r = runTool(arguments << "--format" << "json");
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Two equal outputs prove nothing if neither holds a grid, so the size is checked before they
    // are compared.
    QCOMPARE(cellsOf(r).size(), 12);
    QCOMPARE(r.out, runTool(same << "--format" << "json").out);
}

// The options --help lists, each with its line, are the options the man
// page describes, and no others.
void TestGridTool::helpAgreesWithManPage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("grid") << QStringList{"--help"};
    QTest::newRow("schedule") << QStringList{"--schedule", "--help"};
}

// Checked in both directions. Each option in the usage under test must be in the man page, and
// each option in the man page must be in at least one of the two usages, since neither lists them
// all.
void TestGridTool::helpAgreesWithManPage()
{
    QFETCH(QStringList, arguments);
    QFile page(QStringLiteral(TESSALY_GRID_MAN_PAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QString man = QString::fromUtf8(page.readAll());
    // Takes the text from the OPTIONS heading up to the next section heading.
    const QString section = man.section(QStringLiteral(".SH OPTIONS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QVERIFY(!section.isEmpty());
    // Each entry of the man page: ".TP", then its tag line, whose first
    // word names the option ("\-\-mode", or "\-h", "\-\-help").
    QStringList described;
    const QStringList entries = section.split(QStringLiteral(".TP\n"), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        // Only the tag line is searched; options mentioned in the description below it would
        // otherwise count as described.
        const QString tag = entry.section(QLatin1Char('\n'), 0, 0);
        // The man page writes each dash as "\-". The pattern takes names at the start of the line
        // or after a space or quote, and dropping the backslashes turns "\-\-loan\-step" into
        // "--loan-step".
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("(?:^|[\" ])((?:\\\\-)+[a-z]+(?:\\\\-[a-z]+)*)")).globalMatch(tag))
            described << m.captured(1).remove(QStringLiteral("\\"));
    }
    const Result r = runTool(arguments);
    QCOMPARE(r.exitCode, 0);
    const QString options = r.out.section(QStringLiteral("\nOptions:\n"), 1);
    QVERIFY(!options.isEmpty());
    QStringList listed;
    // An option's line is indented by exactly two spaces, which keeps wrapped descriptions out. "
    // -h, --help" yields both names.
    for (const QString &line : options.split(QLatin1Char('\n')))
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("^  (-h, )?(--[a-z-]+)")).globalMatch(line)) {
            if (!m.captured(1).isEmpty())
                listed << QStringLiteral("-h");
            listed << m.captured(2);
        }
    // If the layout of the usage changed and the pattern no longer matched, the loop below would
    // have nothing to check and would pass.
    QVERIFY(listed.size() > 5);
    for (const QString &option : listed)
        QVERIFY2(described.contains(option), qPrintable(option + QStringLiteral(" is not in the man page")));
    // Every option the man page describes is in one of the two usages.
    const QString both = runTool({"--help"}).out + runTool({"--schedule", "--help"}).out;
    // Two spaces or a comma and a space must precede the name, the two places where the usage
    // lists an option.
    for (const QString &option : described)
        QVERIFY2(both.contains(QStringLiteral("  ") + option) || both.contains(QStringLiteral(", ") + option),
                 qPrintable(option + QStringLiteral(" is not in --help")));
}

// The tests only start processes and read text, so an application object without a GUI is enough
// and no display is needed.
QTEST_GUILESS_MAIN(TestGridTool)
#include "tst_gridtool.moc"
