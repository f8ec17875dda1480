// The balance chart, read back from what it draws: on a recording device,
// and on the printed schedule's first page replayed onto one.
#include "recordingdevice.h"

#include "grid/amortization.h"
#include "report/balancechart.h"
#include "report/reportfont.h"
#include "report/schedulereport.h"

#include <QTest>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Amounts come in two scales: loan is in whole currency units and rate in percent a year, while
// monthly and oneTime are cents, so 7500 is $75. A oneTime of 0 means no one-time amount, and a
// null first date gives a schedule without dates.
struct Plan {
    double loan, rate;
    int months;
    qint64 monthly;
    int oneTimeAt;
    qint64 oneTime;
    QDate first;
};

Schedule planned(const Plan &p)
{
    ExtraPayments e;
    e.monthly = p.monthly;
    if (p.oneTime > 0)
        e.oneTime = {{p.oneTimeAt, p.oneTime}};
    return planSchedule(scheduleForTerm(p.loan, p.rate, p.months), e, p.first);
}

std::vector<qint64> balancesOf(const Schedule &s)
{
    // The loan itself stands in front as month 0, so a schedule of 360 rows gives 361 points and
    // the index is the number of payments made.
    std::vector<qint64> b{s.terms.loan};
    for (const ScheduleRow &row : s.rows)
        b.push_back(row.balance);
    return b;
}

// The two balance lines: the dashed one without extras, the solid one with.
// Each point is read back to a balance by the line's own ends: its first
// point is the loan, the plain line's last is a balance of 0; the months
// run evenly from the first point's x to the longer line's last.
void checkBalanceLines(const QList<DrawnPolyline> &lines, const Schedule &s, const QByteArray &where)
{
    // The count is checked first because both lines are taken by index right after it; the dashed
    // line has to be drawn before the solid one.
    QCOMPARE(lines.size(), 2);
    const DrawnPolyline &plain = lines[0];
    const DrawnPolyline &extras = lines[1];
    QCOMPARE(plain.pen.style(), Qt::DashLine);
    QCOMPARE(extras.pen.style(), Qt::SolidLine);
    const std::vector<qint64> withExtras = balancesOf(s);
    // Dereferenced unchecked, so a schedule handed in here must carry its plain counterpart even
    // when it has no extras.
    const std::vector<qint64> without = balancesOf(*s.withoutExtras);
    QCOMPARE(qsizetype(extras.points.size()), qsizetype(withExtras.size()));
    QCOMPARE(qsizetype(plain.points.size()), qsizetype(without.size()));
    const qreal zeroY = plain.points.back().y();
    const qreal loanY = plain.points.front().y();
    const qreal left = plain.points.front().x();
    // One less than the points of the longer line: with 258 payments against 360 the axis spans
    // 360 months, and the solid line stops short of the right end.
    const size_t months = std::max(withExtras.size(), without.size()) - 1;
    const qreal right = (without.size() >= withExtras.size() ? plain : extras).points.back().x();
    // y grows downwards, so a zero balance lies below the loan. The 50 pixels also keep the
    // divisions by zeroY - loanY away from zero.
    QVERIFY2(zeroY > loanY + 50, where);
    const auto check = [&](const QPolygonF &points, const std::vector<qint64> &balances, const char *which) {
        for (size_t m = 0; m < balances.size(); ++m) {
            const QPointF p = points[qsizetype(m)];
            // Inverts the drawing's scale. With loanY at 100 and zeroY at 300, a point at y 200 of
            // a 10,000,000-cent loan reads (300 - 200) / 200 of it, 5,000,000 cents.
            const double balance = double(s.terms.loan) * (zeroY - p.y()) / (zeroY - loanY);
            const qreal x = left + (right - left) * qreal(m) / qreal(months);
            // Within a hundredth of a pixel: the cents a pixel stands for.
            const double centsPerPixel = double(s.terms.loan) / (zeroY - loanY);
            // The allowance follows the scale: 10,000,000 cents over 200 pixels are 50,000 cents a
            // pixel, so a balance may be off by 500 cents. A fixed amount would be too strict on a
            // small chart or too loose on a big one.
            QVERIFY2(std::fabs(balance - double(balances[m])) <= centsPerPixel / 100 && std::fabs(p.x() - x) < 0.01,
                     where + " " + which + " month " + QByteArray::number(qint64(m)) + ": "
                         + QByteArray::number(balance, 'f', 0) + " for " + QByteArray::number(balances[m]));
        }
    };
    check(extras.points, withExtras, "with extras");
    check(plain.points, without, "without extras");
}

} // namespace

// Qt Test runs the private slots in turn; one ending in _data is no test itself but fills the
// table of rows for the slot of the same name.
class TestBalanceChart : public QObject {
    Q_OBJECT
private slots:
    void pointsAreTheBalances_data();
    void pointsAreTheBalances();
    void printedOnTheFirstPage_data();
    void printedOnTheFirstPage();
    void description_data();
    void description();
};

void TestBalanceChart::pointsAreTheBalances_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the starting loan, $75 a month, dated")
        << Plan{100000, 8.75, 360, 7500, 0, 0, QDate(2027, 1, 1)} << QSize(640, 360);
    QTest::newRow("a one-time amount, undated") << Plan{25000, 6, 60, 0, 12, 1000000, QDate()} << QSize(400, 300);
    // Both lines have 361 points here, the tie in which checkBalanceLines takes the right end from
    // the plain one.
    QTest::newRow("no extras: the two lines are one") << Plan{100000, 8.75, 360, 0, 0, 0, QDate(2027, 5, 31)}
                                                      << QSize(900, 500);
    // At a rate of 0 the annuity formula would divide zero by zero; the plain line falls evenly
    // instead, by 12,000 / 24 = $500 a month.
    QTest::newRow("no interest") << Plan{12000, 0, 24, 10000, 0, 0, QDate(2027, 1, 1)} << QSize(500, 300);
}

void TestBalanceChart::pointsAreTheBalances()
{
    QFETCH(Plan, plan);
    QFETCH(QSize, size);
    const RegionalSettings rs;
    const Schedule s = planned(plan);
    QVERIFY(s.isValid());
    RecordingDevice device(size, 96, 96);
    QPainter painter(&device);
    BalanceChart(s, rs).draw(painter, QRectF(QPointF(0, 0), size), reportFont(10, false, 96), {});
    painter.end();
    const RecordedPage page = device.page();
    checkBalanceLines(page.polylines, s, QTest::currentDataTag());
    // Every point inside the area drawn in.
    for (const DrawnPolyline &line : page.polylines)
        for (const QPointF &p : line.points)
            QVERIFY(QRectF(QPointF(0, 0), size).contains(p));
    // The legend names both lines.
    QVERIFY(page.hasText("With extras"));
    QVERIFY(page.hasText("Without extras"));
}

void TestBalanceChart::printedOnTheFirstPage_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("view");
    QTest::newRow("monthly rows") << Plan{100000, 8.75, 360, 7500, 60, 500000, QDate(2027, 1, 1)}
                                  << int(ScheduleView::Monthly);
    QTest::newRow("yearly totals") << Plan{100000, 8.75, 360, 10000, 0, 0, QDate(2027, 7, 1)}
                                   << int(ScheduleView::Yearly);
}

void TestBalanceChart::printedOnTheFirstPage()
{
    QFETCH(Plan, plan);
    QFETCH(int, view);
    const RegionalSettings rs;
    const Schedule s = planned(plan);
    ScheduleReport report;
    report.setSchedule(s, rs, ScheduleView(view));
    PageGeometry page;
    page.dpiX = page.dpiY = 600;
    // Letter paper at 600 dpi: 8.5 by 11 inches are 5100 by 6600 pixels, and margins of 150, a
    // quarter inch, leave 4800 by 6300.
    page.paper = QRect(0, 0, 5100, 6600);
    page.printable = QRect(150, 150, 4800, 6300);
    page.printer = true;
    report.report().prepare(page);
    const PageStore &store = report.report().pages();
    QVERIFY(store.pageCount() >= 1);
    const RecordedPage first = replay(store, 0);
    checkBalanceLines(first.polylines, s, QTest::currentDataTag());
    // Below the summary and the savings, above the column headings.
    const DrawnText *saved = first.text(QStringLiteral("Interest Saved: "));
    // The trailing space is part of the text looked for: a right-aligned report text is drawn with
    // one space appended.
    const DrawnText *heading = first.text(QStringLiteral("Balance "));
    QVERIFY(saved && heading);
    // One line is enough: both have just been tied to the same scale, and the plain one runs from
    // the full loan, its highest point, down to 0, its lowest.
    for (const QPointF &p : first.polylines[0].points)
        QVERIFY(p.y() > saved->baseline.y() && p.y() < heading->top());
    QVERIFY(first.hasText(currencyAmount(s.interestSaved(), rs) + QString()));
    QVERIFY(first.hasText(ScheduleReport::newPayoffText(s)));
    for (int p = 1; p < store.pageCount(); ++p)
        QVERIFY(replay(store, p).polylines.isEmpty());
    // The rows of the view, the yearly ones under "Year".
    const bool yearly = ScheduleView(view) == ScheduleView::Yearly;
    QCOMPARE(first.hasText(QStringLiteral("Year ")), yearly);
    QCOMPARE(first.hasText(QStringLiteral("Date ")), !yearly);
    const ScheduleRow &row = scheduleRows(s, ScheduleView(view)).front();
    QVERIFY(first.hasText(currencyAmount(row.extra, rs) + QLatin1Char(' ')));
}

void TestBalanceChart::description_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QString>("text");
    // The dates follow from the counts: the 258th payment falls 257 months, or 21 years and 5
    // months, after 2027-01-01, which is 2048-06-01. The 360th falls 359 months after it.
    QTest::newRow("with extras, dated")
        << Plan{100000, 8.75, 360, 7500, 0, 0, QDate(2027, 1, 1)}
        << "Balance over time, and the interest and principal of each year. With extra payments the loan is paid "
           "off on 2048-06-01 after 258 payments, with $122,040.45 of interest; without them on 2056-12-01 after 360 "
           "payments, with $183,212.97 of interest.";
    QTest::newRow("with extras, undated")
        << Plan{100000, 8.75, 360, 7500, 0, 0, QDate()}
        << "Balance over time, and the interest and principal of each year. With extra payments the loan is paid "
           "off after 258 payments, with $122,040.45 of interest; without them after 360 payments, with "
           "$183,212.97 of interest.";
    QTest::newRow("no extras") << Plan{100000, 8.75, 360, 0, 0, 0, QDate(2027, 1, 1)}
                               << "Balance over time, and the interest and principal of each year. Without extra "
                                  "payments the loan is paid off on 2056-12-01 after 360 payments, with $183,212.97 "
                                  "of interest.";
}

void TestBalanceChart::description()
{
    QFETCH(Plan, plan);
    QFETCH(QString, text);
    const RegionalSettings rs;
    const Schedule s = planned(plan);
    QCOMPARE(BalanceChart(s, rs).description(), text);
}

QTEST_MAIN(TestBalanceChart)
#include "tst_balancechart.moc"
