// tessaly-grid --pdf: the Payment Chart written as a PDF file by the real
// binary, read back with pdftotext and pdfinfo (poppler-utils).
#include "pdftext.h"
#include "runprogram.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

using namespace tessaly::testing;

namespace {

using Result = ProgramRun;

// Starts a program in a copy of the caller's environment, with its language settings fixed and, if
// asked, no display, and hands back what runProgram reports. Since the environment is a copy, the
// test process keeps its own settings.
Result run(const QString &program, const QStringList &arguments, bool headless = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks the other LC_ variables and LANG, so system messages such as "Permission
    // denied", which unwritablePlace() compares literally, come out in English on any machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANG"));
    env.remove(QStringLiteral("LANGUAGE"));
    if (headless) {
        // With the platform choice and both display addresses gone, the program can neither reach
        // a screen nor be told by the caller's environment to use a particular platform plugin.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    return runProgram(program, arguments, env, 60000);
}

// The binary under test comes in as a path from the build, through the TESSALY_GRID_TOOL macro, so
// no installed copy is picked up from PATH.
Result tool(const QStringList &arguments, bool headless = false)
{
    return run(QStringLiteral(TESSALY_GRID_TOOL), arguments, headless);
}

// An empty result means the program is not on PATH; initTestCase() relies on that.
QString poppler(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// The -layout option keeps words that stand side by side on one text line, which chartByMode()
// needs to find the header's captions and values together.
QString text(const QString &pdf)
{
    return pdfText(pdf, {"-layout"});
}

// Design units (1/96 inch) in points.
double pt(double units)
{
    // A point is 1/72 inch, so a unit is 72/96 = 0.75 point: pt(396) is 297, pt(182) is 136.5.
    return units * 0.75;
}

} // namespace

// Each test has the tool write into one temporary folder, under file names of its own, and then
// examines the result as text, as words with their boxes, or through pdfinfo. The folder lives as
// long as the test object and is removed with it.
class TestGridToolPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chartByMode_data();
    void chartByMode();
    void layoutOnThePage();
    void rowsInGridOrder();
    void paper_data();
    void paper();
    void zeroTerm();
    void otherLocale();
    void withoutDisplay();
    void badUse_data();
    void badUse();
    void unwritablePlace_data();
    void unwritablePlace();

private:
    // Makes a path and nothing more: neither the file nor a folder named in it is created. The
    // "folder missing" row of badUse_data() depends on that.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestGridToolPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Qt Test runs this method first, and a failure here skips the tests, so missing tools show up
    // as one clear message instead of a failure in each test.
    QVERIFY2(!poppler("pdftotext").isEmpty() && !poppler("pdfinfo").isEmpty(), "poppler-utils is needed");
}

void TestGridToolPdf::chartByMode_data()
{
    // Each mode works out one of the four values, and the header names the other three. The header
    // writes amounts plainly ($100000, $786.7) while the cells group and pad them ($100,000,
    // $786.70), so a match for the centre cell cannot come from the header.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("centre");

    QTest::newRow("payment") << "payment" << "Chart of Monthly Payments"
                             << QStringList{"Loan Amount:", "$100000", "Interest Rate:", "8.75%", "Term:", "30 years"}
                             << "$786.70";
    QTest::newRow("loan") << "loan" << "Chart of Loan Amounts"
                          << QStringList{"Term:", "30 years", "Interest Rate:", "8.75%", "Payment:", "$786.7"}
                          << "$100,000";
    QTest::newRow("rate") << "rate" << "Chart of Interest Rates"
                          << QStringList{"Loan Amount:", "$100000", "Payment:", "$786.7", "Term:", "30 years"}
                          << "8.750%";
    QTest::newRow("term") << "term" << "Chart of Terms in Months"
                          << QStringList{"Loan Amount:", "$100000", "Interest Rate:", "8.75%", "Payment:", "$786.7"}
                          << "360.00";
}

void TestGridToolPdf::chartByMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, title);
    QFETCH(QStringList, header);
    QFETCH(QString, centre);

    const QString pdf = file(mode + ".pdf");
    // No loan, rate or term is passed, so the expected texts rest on the tool's starting values:
    // $100000, 8.75% and 30 years, which give a payment of $786.70.
    const Result r = tool({"--mode", mode, "--pdf", pdf});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString()); // the chart goes to the file only
    const QString all = text(pdf);
    QVERIFY2(all.contains(title), qPrintable(all));
    // The header line holds the three pairs of the mode, in order.
    const QString headerLine = all.split(QLatin1Char('\n')).filter(header.first()).value(0).simplified();
    // If no line holds the first caption, value(0) gives an empty string and the comparison fails
    // without reading past the list. simplified() shrinks the gaps between columns to single
    // spaces, so the pairs can be compared with the joined list.
    QCOMPARE(headerLine, header.join(' '));
    QVERIFY2(all.contains(centre), qPrintable(all));
    QVERIFY(all.contains("NOTE: The calculations performed by Tessaly are approximate"));
    QVERIFY(all.contains("Printed at "));
    // The line break in the pattern ends the number: "Pages: 1" matches, "Pages: 12" does not.
    QVERIFY(pdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
}

void TestGridToolPdf::layoutOnThePage()
{
    const QString pdf = file("layout.pdf");
    QCOMPARE(tool({"--pdf", pdf}).exitCode, 0);
    const QList<PdfWord> all = pdfWords(pdf);

    // The title, centred on 396 units with its top at 68.
    const auto chart = pdfWord(all, "Chart");
    const auto payments = pdfWord(all, "Payments");
    // A word that is not found tests as false. QVERIFY leaves the method at that point, so the
    // boxes below are read only from words that exist; the same check stands before each later
    // use.
    QVERIFY(chart && payments);
    // The left edge of the title's first word and the right edge of its last span the whole title,
    // so their mean is its middle, expected at 297 points.
    QVERIFY(qAbs((chart->box.left() + payments->box.right()) / 2 - pt(396)) < 2);
    QVERIFY(qAbs(chart->box.top() - pt(68)) < 2);
    // The first value of the header starts at 182, its caption ends near 177.
    const auto loan = pdfWord(all, "$100000");
    QVERIFY(loan);
    QVERIFY(qAbs(loan->box.left() - pt(182)) < 1);
    const auto amount = pdfWord(all, "Amount:");
    QVERIFY(amount);
    // The caption ends at its right edge, whose exact place depends on the width of the text, so a
    // range is checked: 127.5 to 132.75 points.
    QVERIFY(amount->box.right() < pt(177) && amount->box.right() > pt(170));
    // The centre cell: column 4's box centre, grid row 6.
    const auto centre = pdfWord(all, "$786.70");
    QVERIFY(centre);
    // The box centre is 442 units, or 331.5 points, across. Its top is at 195 + 6 * 24 + 3 = 342
    // units, or 256.5 points: six rows of 24 units below the grid's top, plus 3 inside the cell.
    QVERIFY(qAbs(centre->box.center().x() - pt(401 + 41)) < 3);
    QVERIFY(qAbs(centre->box.top() - pt(195 + 6 * 24 + 3)) < 2);
    // The time it was made, at the footer's 318 across, 79 below its top.
    const auto printed = pdfWord(all, "Printed");
    QVERIFY(printed);
    QVERIFY(qAbs(printed->box.left() - pt(318)) < 1);
    // A Letter page is 11 inches, or 1056 units, high. The footer begins 109 above the bottom,
    // which puts this line at 1026 units, or 769.5 points.
    QVERIFY(qAbs(printed->box.top() - pt(1056 - 109 + 79)) < 2);
}

void TestGridToolPdf::rowsInGridOrder()
{
    const QString pdf = file("rows.pdf");
    // A loan step of 0 does not give eleven equal rows: the expected column still climbs by $100,
    // from $99,500 to $100,500, with the loan itself in grid row 6.
    QCOMPARE(tool({"--pdf", pdf, "--loan-step", "0"}).exitCode, 0);
    // Picks the first column by position: words that start left of 105 points and whose tops lie
    // between 142.5 and 362.25 points, a band that covers the heading row and the eleven loan rows
    // of 24 units each.
    QList<PdfWord> first;
    for (const PdfWord &w : pdfWords(pdf))
        if (w.box.left() < pt(140) && w.box.top() > pt(190) && w.box.top() < pt(195 + 12 * 24))
            first.append(w);
    std::sort(first.begin(), first.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
    QStringList column;
    for (const PdfWord &w : first)
        column << w.text;
    QCOMPARE(column, (QStringList{"Loan", "/", "Rate", "$99,500", "$99,600", "$99,700", "$99,800", "$99,900",
                                  "$100,000", "$100,100", "$100,200", "$100,300", "$100,400", "$100,500"}));
}

void TestGridToolPdf::paper_data()
{
    // The default has to match Letter, and the paper's name is taken in either case and in both
    // option forms, "--paper A4" and "--paper=a4".
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("height"); // points
    QTest::newRow("default") << QStringList{} << "612 x 792 pts (letter)" << 792.0;
    QTest::newRow("Letter") << QStringList{"--paper", "Letter"} << "612 x 792 pts (letter)" << 792.0;
    QTest::newRow("A4") << QStringList{"--paper", "A4"} << "595 x 842 pts (A4)" << 842.0;
    QTest::newRow("a4") << QStringList{"--paper=a4"} << "595 x 842 pts (A4)" << 842.0;
}

void TestGridToolPdf::paper()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, size);
    QFETCH(double, height);
    const QString pdf = file(QStringLiteral("paper-%1.pdf").arg(QTest::currentDataTag()));
    QCOMPARE(tool(QStringList{"--pdf", pdf} + arguments).exitCode, 0);
    const QString info = pdfInfo(pdf);
    QVERIFY2(info.contains("Page size:       " + size), qPrintable(info));
    // The footer sits at the bottom of that paper: printable height - 109 + 79.
    const QList<PdfWord> all = pdfWords(pdf);
    const auto printed = pdfWord(all, "Printed");
    QVERIFY(printed);
    // Moves with the paper: 792 - 22.5 = 769.5 points on Letter, the place layoutOnThePage()
    // finds, and 842 - 22.5 = 819.5 on A4.
    QVERIFY(qAbs(printed->box.top() - (height - pt(109 - 79))) < 2);
}

void TestGridToolPdf::zeroTerm()
{
    const QString pdf = file("zero.pdf");
    const Result r = tool({"--term", "0", "--pdf", pdf});
    // A term of 0 is reported on the error stream, yet the run succeeds and the chart is written.
    // With --schedule the same term ends in exit code 1.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err.trimmed(), QStringLiteral("The number of years must be greater than 0."));
    // As the window's field: 30 years after the message.
    QVERIFY(text(pdf).contains("Term: 30 years"));
}

void TestGridToolPdf::otherLocale()
{
    const QString pdf = file("de.pdf");
    // The option has to win over the LC_ALL=C that run() sets: the rate is read with a decimal
    // comma, and the amounts and the date are written the German way.
    QCOMPARE(tool({"--locale", "de_DE", "--rate", "8,5", "--pdf", pdf}).exitCode, 0);
    const QString all = text(pdf);
    QVERIFY2(all.contains("Interest Rate: 8,5%"), qPrintable(all));
    QVERIFY2(all.contains("100.000"), qPrintable(all));
    QVERIFY2(all.contains(QRegularExpression("Printed at \\d\\d\\.\\d\\d\\.\\d\\d")), qPrintable(all));
}

void TestGridToolPdf::withoutDisplay()
{
    const QString pdf = file("headless.pdf");
    // Passing true drops the display variables, so the run shows that drawing the chart to a file
    // needs no window system.
    const Result r = tool({"--pdf", pdf}, true);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(text(pdf).contains("Chart of Monthly Payments"));
}

void TestGridToolPdf::badUse_data()
{
    // Exit code 2 stands for a command line that is put together wrongly, 1 for one that is well
    // formed but has a value or a place that cannot be used. An empty file column means that the
    // row names no file to look for.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file"); // must not be written

    QTest::newRow("paper without pdf") << QStringList{"--paper", "A4"} << 2 << "--paper goes with --pdf" << "";
    QTest::newRow("unknown paper") << QStringList{"--pdf", "x.pdf", "--paper", "B5"} << 2 << "unknown paper 'B5'"
                                   << "x.pdf";
    QTest::newRow("pdf and format") << QStringList{"--pdf", "y.pdf", "--format", "csv"} << 2 << "leave out --format"
                                    << "y.pdf";
    QTest::newRow("no file name") << QStringList{"--pdf"} << 2 << "Missing value after '--pdf'." << "";
    QTest::newRow("an empty file name") << QStringList{"--pdf="} << 2 << "--pdf needs a file name" << "";
    QTest::newRow("folder missing") << QStringList{"--pdf", "missing/folder/z.pdf"} << 1
                                    << "cannot write the chart to" << "missing/folder/z.pdf";
    QTest::newRow("not a number") << QStringList{"--loan", "abc", "--pdf", "n.pdf"} << 1
                                  << "'abc' is not a valid floating point value" << "n.pdf";
}

void TestGridToolPdf::badUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, file);
    // Names ending in .pdf are moved into the temporary folder, so that a file written by mistake
    // lands there and the check at the end looks in the same place. The fetched variable "file"
    // hides the method of that name, hence this->file().
    for (QString &a : arguments)
        if (a.endsWith(".pdf"))
            a = this->file(a);
    const Result r = tool(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (!file.isEmpty())
        QVERIFY(!QFile::exists(this->file(file)));
}

void TestGridToolPdf::unwritablePlace_data()
{
    // The first part of a relative place is no real folder but picks how unwritablePlace() sets up
    // the failure: "limit/" caps the file size, "readonly/" takes away the right to write. A place
    // that starts with a slash is used as it stands.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QByteArray>("before"); // what the file held before, if it was there

    // A device is not a file to replace: refused, and left as it is.
    QTest::newRow("full device") << "/dev/full" << "it is not a regular file" << QByteArray();
    // The disk fills up halfway: the file may not grow past 4 KB.
    QTest::newRow("full halfway") << "limit/chart.pdf" << "File too large" << QByteArray();
    QTest::newRow("full halfway, file there") << "limit/old.pdf" << "File too large" << QByteArray("the old chart");
    QTest::newRow("read-only folder") << "readonly/chart.pdf" << "Permission denied" << QByteArray();
    // Not found for root, not allowed for others.
    QTest::newRow("takes no files") << "/proc/tessaly-chart.pdf" << "" << QByteArray();
}

void TestGridToolPdf::unwritablePlace()
{
    QFETCH(QString, place);
    QFETCH(QString, cause);
    QFETCH(QByteArray, before);

    const bool ownFolder = !place.startsWith('/');
    // A new folder for each row, because the listing at the end expects to find nothing there but
    // the row's own file.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Drops the part up to the first slash: "limit/old.pdf" becomes old.pdf directly in the
    // folder.
    const QString path = ownFolder ? folder.filePath(place.section('/', 1)) : place;
    if (!before.isEmpty()) {
        // The file object goes out of scope with this block, which closes it, so the old content
        // is on disk before the tool starts.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
    }
    QStringList arguments{"--pdf", path};
    Result r;
    if (place.startsWith("readonly/")) {
        if (geteuid() == 0)
            QSKIP("running as root, whom a folder's permissions do not stop; the other rows fail a write as root");
        // Reading and entering stay allowed while creating a file does not. The rights are given
        // back right after the run and before any check can leave the method, so that the folder
        // can be listed and removed.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        r = tool(arguments);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (place.startsWith("limit/")) {
        // A file size limit stands in for a full disk; the signal it sends
        // is ignored, so the write fails instead of ending the program.
        r = run("/bin/sh", QStringList{"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", TESSALY_GRID_TOOL}
                               + arguments);
    } else {
        r = tool(arguments);
    }
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // Where the row gives no cause, this compares the text up to the colon and the space after it.
    QVERIFY2(r.err.contains(QStringLiteral("cannot write the chart to %1: %2").arg(path, cause)), qPrintable(r.err));
    if (!ownFolder)
        return;
    // Nothing half-written under the name, and nothing beside it.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (before.isEmpty()) {
        QCOMPARE(left, QStringList());
    } else {
        // Where a chart was there before, the failed run must leave that one file with its bytes
        // unchanged.
        QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
    }
}

// Makes a main() with a QCoreApplication, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(TestGridToolPdf)
#include "tst_gridtool_pdf.moc"
