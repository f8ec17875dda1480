// The printed amortization schedule, laid out by the report engine and
// replayed onto a recording device: a page per screenful of rows, the column
// headings and the page number on each, the loan and the summary on the first.
#include "recordingdevice.h"

#include "grid/amortization.h"
#include "report/schedulereport.h"

#include <QTest>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// A printer page of the given printable height, at 600 dpi.
PageGeometry pageOf(double printableInches)
{
    // At 600 dpi the paper is 8.5 by 11 inches, and the printable area starts 150 dots, a quarter
    // inch, in from its top left corner. A height of 10.5 gives 6300 dots, which end at 6450 and
    // so still lie on the 6600 of the paper.
    PageGeometry page;
    page.dpiX = page.dpiY = 600;
    page.paper = QRect(0, 0, 5100, 6600);
    page.printable = QRect(150, 150, 4800, int(printableInches * 600));
    page.printer = true;
    return page;
}

// The lines of a page: its texts grouped by baseline, left to right, trimmed.
QList<QStringList> linesOf(const RecordedPage &page)
{
    // Both maps sort by key, so lines come out top to bottom and their texts left to right,
    // whatever the drawing order. Baselines are rounded so that fractions of a unit do not split a
    // line. Of two texts with the same rounded baseline and left edge, the later one wins.
    QMap<int, QMap<qreal, QString>> byBaseline;
    for (const DrawnText &t : page.texts)
        byBaseline[qRound(t.baseline.y())][t.left()] = t.text.trimmed();
    QList<QStringList> lines;
    for (const auto &line : byBaseline)
        lines.append(line.values());
    return lines;
}

} // namespace

class TestScheduleReport : public QObject {
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void regionalAmounts();
    void notesOnTheFirstPage_data();
    void notesOnTheFirstPage();
};

void TestScheduleReport::pages_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("printableInches");
    // A lower bound, not the exact count: 360 rows on at least 6 pages means 60 a page or fewer on
    // average, on at least 20 pages 18.
    QTest::addColumn<int>("minPages");
    QTest::newRow("30 years on Letter") << 360 << 10.5 << 6;
    QTest::newRow("30 years on short pages") << 360 << 4.0 << 20;
    QTest::newRow("one year, one page") << 12 << 10.5 << 1;
    QTest::newRow("one month") << 1 << 10.5 << 1;
}

// next carries the number of the expected payment from page to page, so a row lost, repeated or
// swapped at a page break fails the comparison.
void TestScheduleReport::pages()
{
    QFETCH(int, months);
    QFETCH(double, printableInches);
    QFETCH(int, minPages);

    const RegionalSettings rs;
    const Schedule schedule = scheduleForTerm(100000, 8.75, months);
    QVERIFY(schedule.isValid());
    ScheduleReport report;
    report.setSchedule(schedule, rs);
    report.report().prepare(pageOf(printableInches));
    const PageStore &store = report.report().pages();
    QVERIFY2(store.pageCount() >= minPages, qPrintable(QString::number(store.pageCount())));

    const QStringList headings{"No.", "Payment", "Interest", "Principal", "Balance"};
    int next = 1;
    for (int p = 0; p < store.pageCount(); ++p) {
        const RecordedPage page = replay(store, p);
        const QList<QStringList> lines = linesOf(page);
        // The whole line must equal the headings: all five share one baseline and nothing else is
        // drawn on it.
        QVERIFY2(lines.contains(headings), qPrintable(QStringLiteral("page %1 has no headings").arg(p + 1)));
        QVERIFY2(page.hasText(QStringLiteral("Page %1 ").arg(p + 1)), qPrintable(QString::number(p + 1)));
        // Comparing with p == 0 tests both directions: the text must be on the first page and must
        // be absent from the others.
        QCOMPARE(page.hasText("Amortization Schedule"), p == 0);
        QCOMPARE(page.hasText("Total Interest: "), p == 0);
        int rowsHere = 0;
        for (const QStringList &line : lines) {
            // A schedule row is recognised by its five texts alone. Any other line of five texts,
            // in the summary for instance, would be taken for a row and fail below.
            if (line.size() != 5 || line == headings)
                continue;
            // Payments are numbered from 1 and rows from 0, so payment 1 is rows[0].
            const ScheduleRow &row = schedule.rows.at(size_t(next - 1));
            QCOMPARE(line, (QStringList{QString::number(next), currencyAmount(row.payment, rs),
                                        currencyAmount(row.interest, rs), currencyAmount(row.principal, rs),
                                        currencyAmount(row.balance, rs)}));
            ++next;
            ++rowsHere;
        }
        // No page is left without rows, the last one included.
        QVERIFY(rowsHere > 0);
    }
    // After the last of 360 payments next is 361; a smaller value means rows are missing at the
    // end.
    QCOMPARE(next, months + 1);
}

// Compares with literal texts, where pages() formats its expectations with currencyAmount() and so
// could not notice a wrong format.
void TestScheduleReport::regionalAmounts()
{
    const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    const Schedule schedule = scheduleForTerm(100000, 8.75, 360);
    ScheduleReport report;
    report.setSchedule(schedule, rs);
    report.report().prepare(pageOf(10.5));
    const RecordedPage first = replay(report.report().pages(), 0);
    const QList<QStringList> lines = linesOf(first);
    // One month's interest is 100,000 × 8.75% / 12 = 729.17; the payment of 786.70 leaves 57.53 of
    // principal and a balance of 99,942.47. The space before the euro sign is a no-break one, and
    // a plain space would not match.
    QVERIFY(lines.contains(
        (QStringList{"1", "786,70\u00a0\u20ac", "729,17\u00a0\u20ac", "57,53\u00a0\u20ac", "99.942,47\u00a0\u20ac"})));
    QVERIFY(first.hasText("100.000,00\u00a0\u20ac"));
    QVERIFY(first.hasText("8,75%"));
    QVERIFY(first.hasText("787,67\u00a0\u20ac"));
}

// A schedule's notes print on the first page under the summary, in full,
// above the column headings; one without notes prints none.
void TestScheduleReport::notesOnTheFirstPage_data()
{
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("notes");
    QTest::newRow("paid off early") << 100000.0 << 30.0 << 600 << 1;
    QTest::newRow("paid off early at a negative rate") << 1000.0 << -29.99 << 360 << 2;
    QTest::newRow("nothing to say") << 100000.0 << 8.75 << 360 << 0;
}

void TestScheduleReport::notesOnTheFirstPage()
{
    QFETCH(double, loan);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(int, notes);
    const RegionalSettings rs;
    const Schedule schedule = scheduleForTerm(loan, rate, months);
    // Checked first, because the loop over the notes below would pass without testing anything if
    // the list were empty.
    QCOMPARE(schedule.notes.size(), notes);
    ScheduleReport report;
    report.setSchedule(schedule, rs);
    report.report().prepare(pageOf(10.5));
    const RecordedPage first = replay(report.report().pages(), 0);
    QString printed;
    // -1 stands for not found. If either the headings or the notes are missing, the position check
    // below fails.
    qreal headingsAt = -1, lastNoteAt = -1;
    for (const DrawnText &t : first.texts)
        if (t.text.trimmed() == "No.")
            headingsAt = t.baseline.y();
    // A note may be wrapped over several lines, so the page is joined into one string and its
    // white space collapsed before the full note is looked for.
    const QList<QStringList> lines = linesOf(first);
    for (const QStringList &line : lines)
        printed += line.join(' ') + ' ';
    const QStringList noteLines = ScheduleReport::noteLines(schedule);
    for (const DrawnText &t : first.texts)
        if (noteLines.contains(t.text.trimmed()))
            lastNoteAt = std::max(lastNoteAt, t.baseline.y());
    for (const QString &note : schedule.notes)
        QVERIFY2(printed.simplified().contains(note), qPrintable(note + " | " + printed.left(900)));
    // Vertical positions grow down the page, so a smaller baseline is higher up.
    if (notes > 0)
        QVERIFY2(lastNoteAt > 0 && lastNoteAt < headingsAt, "the notes overlap the headings");
    for (int p = 1; p < report.report().pages().pageCount(); ++p)
        for (const QString &line : noteLines)
            QVERIFY(!replay(report.report().pages(), p).hasText(line));
}

QTEST_MAIN(TestScheduleReport)
#include "tst_schedulereport.moc"
