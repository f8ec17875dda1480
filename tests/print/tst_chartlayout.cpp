// The Payment Chart's layout as data: what each run puts on the page, where,
// in which font and clip, replayed onto a recording device.
#include "chartfixture.h"

#include "grid/numberformat.h"
#include "report/reportfont.h"

#include <QFontInfo>
#include <QTest>

#include <algorithm>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Design units on a device of the given resolution, as the engine places them.
int dev(double units, int dpi = 600)
{
    // 96 design units make an inch. Halves round away from zero: at 600 dpi a left of 50 is 312.5
    // and becomes 313, while at 300 dpi it is 156.25 and becomes 156.
    return int(std::lround(units * dpi / 96.0));
}

// The text areas are 82 units wide and lie inside the boxes, but not at one fixed inset: 4 units
// in the first column, 1 in the next three and 2 in the last four. Hence the two separate tables.
constexpr int kTextLefts[8] = {54, 142, 228, 314, 401, 487, 573, 659};
constexpr int kBoxLefts[8] = {50, 141, 227, 313, 399, 485, 571, 657};
// Neighbouring boxes leave one unit between them: 50 + 90 ends at 140 and the next begins at 141,
// then 141 + 85 ends at 226 before 227. A changed width has to move the lefts after it.
constexpr int kBoxWidths[8] = {90, 85, 85, 85, 85, 85, 85, 86};
constexpr int kDetailTop = 195; // title 120 + page header 75

// The texts of the detail rows, top to bottom and left to right.
QList<DrawnText> detailTexts(const RecordedPage &page, double top, double bottom)
{
    // The bounds are device pixels, not design units. The upper one gets 2 pixels of slack for
    // text that sits slightly above its area; the lower one is strict, which keeps the footer out.
    QList<DrawnText> found;
    for (const DrawnText &t : page.texts)
        if (t.top() >= top - 2 && t.top() < bottom)
            found.append(t);
    std::sort(found.begin(), found.end(), [](const DrawnText &a, const DrawnText &b) {
        // Tops within 2 pixels count as one row and are ordered by left edge. At 600 dpi the rows
        // are 24 units, or 150 pixels, apart, so this slack can't merge two of them.
        if (std::abs(a.top() - b.top()) > 2)
            return a.top() < b.top();
        return a.left() < b.left();
    });
    return found;
}

bool near(double actual, double expected, double tolerance = 2)
{
    return std::abs(actual - expected) <= tolerance;
}

// A macro, so that a failure returns from the test itself and is reported at the line that used
// it. The arguments can be evaluated more than once and must have no side effects.
#define QCOMPARE_NEAR(actual, expected, tolerance)                                                                     \
    QVERIFY2(near((actual), (expected), (tolerance)),                                                                  \
             qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual).arg(actual).arg(expected)))

} // namespace

class TestChartLayout : public QObject {
    Q_OBJECT
private slots:
    void titleAndHeader_data();
    void titleAndHeader();
    void headerValues_data();
    void headerValues();
    void headerFieldNotANumber_data();
    void headerFieldNotANumber();
    void detailRowsInGridOrder_data();
    void detailRowsInGridOrder();
    void boxesAndLines();
    void wideTextIsCut_data();
    void wideTextIsCut();
    void emptyCellsAreEmptyBoxes();
    void rowCountFollowsGrid();
    void twoRunsGiveTheSameRows();
    void dataEndsWithoutReadingPastTheGrid();
    void pageOverflow_data();
    void pageOverflow();
    void footerTime_data();
    void footerTime();
    void disclaimer_data();
    void disclaimer();
    void fontsByResolution_data();
    void fontsByResolution();
    void onlyTextsAndOutlinesReachThePage();
};

void TestChartLayout::titleAndHeader_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("values");
    // The caption of the figure the chart works out in that mode. It varies over the grid, so it
    // must not show up in the header.
    QTest::addColumn<QString>("absent");

    QTest::newRow("payment") << CalcMode::Payment << "Chart of Monthly Payments"
                             << QStringList{"Loan Amount:", "Interest Rate:", "Term:"}
                             << QStringList{"$100000", "8.75%", "30 years"} << "Payment:";
    QTest::newRow("loan") << CalcMode::Loan << "Chart of Loan Amounts" << QStringList{"Term:", "Interest Rate:", "Payment:"}
                          << QStringList{"30 years", "8.75%", "$786.7"} << "Loan Amount:";
    QTest::newRow("rate") << CalcMode::Rate << "Chart of Interest Rates" << QStringList{"Loan Amount:", "Payment:", "Term:"}
                          << QStringList{"$100000", "$786.7", "30 years"} << "Interest Rate:";
    QTest::newRow("term") << CalcMode::Term << "Chart of Terms in Months"
                          << QStringList{"Loan Amount:", "Interest Rate:", "Payment:"}
                          << QStringList{"$100000", "8.75%", "$786.7"} << "Term:";
}

void TestChartLayout::titleAndHeader()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, values);
    QFETCH(QString, absent);

    ChartFixture f(mode);
    f.chart.report.prepare(printerPage());
    QCOMPARE(f.chart.report.pages().pageCount(), 1);
    const RecordedPage page = replay(f.chart.report.pages(), 0);

    const DrawnText *t = page.text(title);
    QVERIFY2(t, qPrintable(title));
    QVERIFY(t->font.bold());
    QVERIFY(t->clipped);
    // The far edges are converted and then subtracted, here and in the other clip and box checks,
    // because rounding a width by itself can differ by a pixel from the distance between two
    // rounded edges.
    QCOMPARE(t->clip, QRectF(dev(136), dev(68), dev(656) - dev(136), dev(100) - dev(68)));
    // Centring is checked on the drawn text: the area runs from 136 to 656, so its middle is 136 +
    // 260 = 396 units, or 2475 pixels at 600 dpi.
    QCOMPARE_NEAR(t->left() + t->width / 2, dev(136 + 260), 1);
    QCOMPARE_NEAR(t->top(), dev(68), 2);

    // Right edges of the captions and left edges of the values, in design units. A value starts 5
    // or 6 units after its caption ends, whatever the two texts say.
    const int captionRights[3] = {177, 425, 620};
    const int valueLefts[3] = {182, 431, 626};
    for (int i = 0; i < 3; ++i) {
        // Right-aligned: one space is appended, and that space ends at the edge.
        const DrawnText *caption = page.text(captions[i] + QLatin1Char(' '));
        QVERIFY2(caption, qPrintable(captions[i]));
        QVERIFY(!caption->font.bold());
        QVERIFY(!caption->clipped);
        QCOMPARE_NEAR(caption->right(), dev(captionRights[i]), 1);
        QCOMPARE_NEAR(caption->top(), dev(120 + 17), 2);

        const DrawnText *value = page.text(values[i]);
        QVERIFY2(value, qPrintable(values[i]));
        QVERIFY(value->font.bold());
        QVERIFY(!value->clipped);
        QCOMPARE_NEAR(value->left(), dev(valueLefts[i]), 0.01);
        QCOMPARE_NEAR(value->top(), dev(120 + 17), 2);
        QVERIFY(value->left() > caption->right());
    }
    // Looked for with the appended space, as the captions are drawn with it; without the space the
    // check could pass for the wrong reason.
    QVERIFY2(!page.text(absent + QLatin1Char(' ')), qPrintable(absent));
}

void TestChartLayout::headerValues_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("shown");

    // The fields are read as numbers and written anew, so trailing zeros go: 8.750 shows as 8.75%,
    // and 100000.40 as $100000.4 without grouping.
    QTest::newRow("rate with three decimals") << CalcMode::Payment << "interest" << "8.750" << "" << "lblTwo" << "8.75%";
    QTest::newRow("loan with cents") << CalcMode::Payment << "loan" << "100000.40" << "" << "lblOne" << "$100000.4";
    QTest::newRow("loan, no grouping") << CalcMode::Rate << "loan" << "1234567.00" << "" << "lblOne" << "$1234567";
    QTest::newRow("payment") << CalcMode::Loan << "payment" << "786.70" << "" << "lblThree" << "$786.7";
    QTest::newRow("term") << CalcMode::Loan << "term" << "30" << "" << "lblOne" << "30 years";
    QTest::newRow("blanks around") << CalcMode::Term << "interest" << " 8.5 " << "" << "lblTwo" << "8.5%";
    // Sixteen decimals go in and fifteen significant digits come out: ...123456 is rounded to
    // ...12346. The next row has 19 digits before the point, which turns the same fifteen digits
    // into exponent form.
    QTest::newRow("fifteen digits") << CalcMode::Payment << "loan" << "0.1234567890123456" << "" << "lblOne"
                                    << "$0.123456789012346";
    QTest::newRow("beyond fifteen digits") << CalcMode::Payment << "loan" << "1234567890123456789" << "" << "lblOne"
                                           << "$1.23456789012346E18";
    QTest::newRow("negative term") << CalcMode::Payment << "term" << "-30" << "" << "lblThree" << "-30 years";
    // The comma is the decimal separator both when the field is read and when the value is
    // written, so 8,750 shows as 8,75%.
    QTest::newRow("regional separator") << CalcMode::Payment << "interest" << "8,750" << "de_DE" << "lblTwo" << "8,75%";
}

void TestChartLayout::headerValues()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(QString, element);
    QFETCH(QString, shown);

    ChartFixture f(mode);
    if (!locale.isEmpty()) {
        // The fields are written in those settings, too.
        f.regional = RegionalSettings::fromLocale(QLocale(locale));
        // The chart reads two more header fields beside the one under test, and these still hold
        // the fixture's decimal points. They have to be in the same regional form before the run.
        for (QString *other : {&f.inputs.loan, &f.inputs.interest, &f.inputs.term, &f.inputs.payment})
            other->replace(QLatin1Char('.'), f.regional.decimalSeparator);
    }
    // A name other than loan, interest or term falls through to the payment field, so a mistyped
    // row would quietly test that one.
    QString *target = field == "loan"       ? &f.inputs.loan
                      : field == "interest" ? &f.inputs.interest
                      : field == "term"     ? &f.inputs.term
                                            : &f.inputs.payment;
    *target = text;
    f.chart.report.prepare(printerPage());

    const std::map<QString, ReportText *> elements{
        {"lblOne", &f.chart.firstValue}, {"lblTwo", &f.chart.secondValue}, {"lblThree", &f.chart.thirdValue}};
    // Checked twice on purpose: the element's own text shows that the right element was filled,
    // and the replayed page shows that the text was printed.
    QCOMPARE(elements.at(element)->text(), shown);
    QVERIFY(replay(f.chart.report.pages(), 0).hasText(shown));
}

void TestChartLayout::headerFieldNotANumber_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("fails");

    // The rows come in pairs for each mode: an emptied field that the header shows makes the run
    // fail, while the emptied field of the figure being worked out is not read and does no harm.
    QTest::newRow("payment mode, rate") << CalcMode::Payment << "interest" << true;
    QTest::newRow("payment mode, payment is not read") << CalcMode::Payment << "payment" << false;
    QTest::newRow("loan mode, term") << CalcMode::Loan << "term" << true;
    QTest::newRow("loan mode, loan is not read") << CalcMode::Loan << "loan" << false;
    QTest::newRow("rate mode, payment") << CalcMode::Rate << "payment" << true;
    QTest::newRow("rate mode, rate is not read") << CalcMode::Rate << "interest" << false;
    QTest::newRow("term mode, loan") << CalcMode::Term << "loan" << true;
    QTest::newRow("term mode, term is not read") << CalcMode::Term << "term" << false;
}

void TestChartLayout::headerFieldNotANumber()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, field);
    QFETCH(bool, fails);

    ChartFixture f(mode);
    QString *target = field == "loan"       ? &f.inputs.loan
                      : field == "interest" ? &f.inputs.interest
                      : field == "term"     ? &f.inputs.term
                                            : &f.inputs.payment;
    *target = QString(); // emptied, the field not yet left
    if (fails) {
        // The conversion error leaves prepare() unchanged, and the failed run keeps no pages, so a
        // half-made chart can't be shown or printed.
        QVERIFY_THROWS_EXCEPTION(ConvertError, f.chart.report.prepare(printerPage()));
        QVERIFY(f.chart.report.pages().isEmpty());
    } else {
        f.chart.report.prepare(printerPage());
        QCOMPARE(f.chart.report.pages().pageCount(), 1);
    }
}

void TestChartLayout::detailRowsInGridOrder_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("payment");
    QTest::newRow("payment") << CalcMode::Payment << "786.70";
    QTest::newRow("loan") << CalcMode::Loan << "786.70";
    QTest::newRow("rate") << CalcMode::Rate << "786.70";
    QTest::newRow("term") << CalcMode::Term << "786.70";
    // Step 75: the first column pays -25, which no rate turns into a loan.
    QTest::newRow("rate, a column without a rate") << CalcMode::Rate << "200.00";
}

void TestChartLayout::detailRowsInGridOrder()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, payment);
    LoanInputs gridInputs;
    gridInputs.payment = payment;
    ChartFixture f(mode, gridInputs);
    f.chart.report.prepare(printerPage());
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    // Twelve rows of 24 units take 288, so the details run from 195 to 483. The 96 texts include
    // the grid's own heading row and heading column.
    const QList<DrawnText> texts = detailTexts(page, dev(kDetailTop), dev(kDetailTop + 12 * 24));
    QCOMPARE(texts.size(), 96);

    for (int row = 0; row < 12; ++row) {
        for (int c = 0; c < 8; ++c) {
            // Indexing by row and column relies on the sorting in detailTexts and on the count
            // just checked: with one cell empty, the texts after it would move up by one.
            const DrawnText &t = texts[row * 8 + c];
            // Copied as the grid holds it, leading spaces and all.
            QCOMPARE(t.text, f.grid.cell(c, row));
            QVERIFY(!t.font.bold());
            const int top = kDetailTop + row * 24 + 3;
            QVERIFY(t.clipped);
            // The first row's area shows why the edges are converted one by one: 198 units become
            // 1238 and 213 become 1331, a height of 93, while 15 units alone would round to 94.
            QCOMPARE(t.clip, QRectF(dev(kTextLefts[c]), dev(top), dev(kTextLefts[c] + 82) - dev(kTextLefts[c]),
                                    dev(top + 15) - dev(top)));
            QCOMPARE_NEAR(t.left() + t.width / 2, dev(kTextLefts[c] + 41), 1);
            QCOMPARE_NEAR(t.top(), dev(top), 2);
        }
    }
    // Row 6 and column 4 are the middle of the grid, where the entered values themselves are used,
    // so this cell repeats the payment that belongs to the starting loan.
    if (mode == CalcMode::Payment) {
        QCOMPARE(texts[6 * 8 + 4].text, QStringLiteral(" $786.70"));
        QCOMPARE(texts[0].text, QStringLiteral(" Loan / Rate"));
    }
    // Column 1 lies three steps left of the middle: 200 - 3 * 75 = -25, shown in brackets. In the
    // middle, 360 payments of $200 repay $72,000 of a $100,000 loan, which takes a rate below zero
    // but is still a rate.
    if (payment == QLatin1String("200.00")) {
        QCOMPARE(texts[1].text, QStringLiteral("  ($25.00)"));
        for (int row = 1; row < 12; ++row)
            QCOMPARE(texts[row * 8 + 1].text, QStringLiteral(" n/a"));
        QCOMPARE(texts[6 * 8 + 4].text, QStringLiteral(" -2.075%"));
    }
}

void TestChartLayout::boxesAndLines()
{
    ChartFixture f(CalcMode::Payment);
    const PageGeometry geometry = printerPage();
    f.chart.report.prepare(geometry);
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    // One unit is 6.25 pixels and is rounded to 6. Half of it, 3, is what the expected outlines
    // and lines below are shifted by.
    const double pen = 6; // one unit at 600 dpi, in whole pixels

    QCOMPARE(page.rects.size(), 96);
    for (int row = 0; row < 12; ++row) {
        for (int c = 0; c < 8; ++c) {
            // The rectangles are not sorted as the texts are, so this also checks the drawing
            // order: row by row, from left to right.
            const DrawnRect &r = page.rects[row * 8 + c];
            const int top = kDetailTop + row * 24;
            // For the first box the edges 50 and 140 become 313 and 875, a width of 562, where 90
            // units alone would round to 563.
            const QRectF outer(dev(kBoxLefts[c]), dev(top), dev(kBoxLefts[c] + kBoxWidths[c]) - dev(kBoxLefts[c]),
                               dev(top + 22) - dev(top));
            // The pen stays inside the box.
            QCOMPARE(r.rect.adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2), outer);
            QCOMPARE(r.pen.widthF(), pen);
            QCOMPARE(r.brush.style(), Qt::NoBrush);
        }
    }

    // The footer is 109 units high and sits at the bottom of the printable area, not under the
    // last row, so its top depends on the page alone.
    const double footerTop = geometry.toDesignY(geometry.printable.height()) - 109;
    QCOMPARE(page.lines.size(), 3);
    // A pen is centred on its path, so half its width is added to put the stroke's upper edge on
    // the converted position: 123 units become 769, and the line runs at 772.
    const QList<double> ys{dev(120 + 3) + pen / 2, dev(120 + 46) + pen / 2, dev(footerTop + 2) + pen / 2};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page.lines[i].line, QLineF(dev(30), ys[i], dev(765), ys[i]));
        QCOMPARE(page.lines[i].pen.widthF(), pen);
        // A flat cap ends the stroke exactly at the line's ends; a square or round one would stick
        // out by half the pen, 3 pixels on either side.
        QCOMPARE(page.lines[i].pen.capStyle(), Qt::FlatCap);
    }
}

void TestChartLayout::wideTextIsCut_data()
{
    // One text has spaces where it could be wrapped and the other has none; both must stay on one
    // line and be cut at the edges.
    QTest::addColumn<QString>("cell");
    QTest::newRow("long amount") << " $1,234,567,890,123.45 and then some";
    QTest::newRow("one long word") << "WWWWWWWWWWWWWWWWWWWWWWWW";
}

void TestChartLayout::wideTextIsCut()
{
    QFETCH(QString, cell);
    ChartFixture f(CalcMode::Payment);
    // The column comes before the row, as in cell(): this is column 4 of row 6, the middle of the
    // grid.
    f.grid.setCell(4, 6, cell);
    f.inputs.loan = QStringLiteral("123456789012.34"); // a header value of any length is whole
    f.chart.report.prepare(printerPage());
    const RecordedPage page = replay(f.chart.report.pages(), 0);

    const DrawnText *t = page.text(cell);
    QVERIFY(t);
    QVERIFY(t->clipped);
    const int top = kDetailTop + 6 * 24 + 3;
    QCOMPARE(t->clip, QRectF(dev(401), dev(top), dev(483) - dev(401), dev(top + 15) - dev(top)));
    // Centred on the box and cut at both of its edges.
    QVERIFY(t->left() < t->clip.left());
    // Text that reaches past the clip on both sides shows that the full string was drawn centred
    // and cut by the clip, not shortened beforehand.
    QVERIFY(t->right() > t->clip.right());

    const DrawnText *value = page.text(QStringLiteral("$123456789012.34"));
    QVERIFY(value);
    QVERIFY(!value->clipped);
}

void TestChartLayout::emptyCellsAreEmptyBoxes()
{
    ChartFixture f(CalcMode::Payment);
    cleanGrid(f.grid, CalcMode::Payment); // the placeholders, no data cells
    f.chart.report.prepare(printerPage());
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    QCOMPARE(page.rects.size(), 96);
    const QList<DrawnText> texts = detailTexts(page, dev(kDetailTop), dev(kDetailTop + 12 * 24));
    // The heading row has 8 texts, and the other 11 rows have just their first cell. The empty
    // cells draw no text, yet their boxes are among the 96 outlines.
    QCOMPARE(texts.size(), 8 + 11);
    QCOMPARE(texts[0].text, QStringLiteral(" Loan / Rate"));
    QCOMPARE(texts[1].text, QStringLiteral("8.00%"));
    QCOMPARE(texts[8].text, QStringLiteral(" $95,000"));
}

void TestChartLayout::rowCountFollowsGrid()
{
    ChartFixture f(CalcMode::Payment);
    f.grid.setRowCount(5);
    f.chart.report.prepare(printerPage());
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    QCOMPARE(page.rects.size(), 5 * 8);
    QCOMPARE(f.chart.nextRow, 5);
    // The elements still hold the last row after the run, because the call that finds no more rows
    // leaves them alone. Row 4 is the last of five.
    QCOMPARE(f.chart.cellTexts[4].text(), f.grid.cell(4, 4));
}

void TestChartLayout::twoRunsGiveTheSameRows()
{
    ChartFixture f(CalcMode::Rate);
    f.chart.report.prepare(printerPage());
    QCOMPARE(f.chart.nextRow, 12);
    const QList<DrawnText> first = detailTexts(replay(f.chart.report.pages(), 0), dev(kDetailTop), dev(kDetailTop + 288));
    // After the first run nextRow stands at 12, the end of the grid. Unless the run sets it back
    // to 0, the second chart would have no rows.
    f.chart.report.prepare(printerPage());
    QCOMPARE(f.chart.nextRow, 12);
    const QList<DrawnText> second = detailTexts(replay(f.chart.report.pages(), 0), dev(kDetailTop), dev(kDetailTop + 288));
    QCOMPARE(second.size(), 96);
    QCOMPARE(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i) {
        QCOMPARE(second[i].text, first[i].text);
        // Positions are compared without tolerance: the same input on the same page geometry must
        // give the same layout.
        QCOMPARE(second[i].baseline, first[i].baseline);
    }
}

void TestChartLayout::dataEndsWithoutReadingPastTheGrid()
{
    ChartFixture f(CalcMode::Payment);
    // Calls the row source directly, without running the report, so the position has to be set by
    // hand.
    f.chart.nextRow = 0;
    QVERIFY(f.chart.fillNextRow());
    QCOMPARE(f.chart.nextRow, 1);
    QCOMPARE(f.chart.cellTexts[0].text(), QStringLiteral(" Loan / Rate"));

    f.chart.nextRow = 12;
    // A marker text: if the call at the end of the grid wrote anything into this element, even an
    // empty cell, the marker would be gone.
    f.chart.cellTexts[0].setText(QStringLiteral("kept"));
    QVERIFY(!f.chart.fillNextRow());
    QCOMPARE(f.chart.nextRow, 12);
    QCOMPARE(f.chart.cellTexts[0].text(), QStringLiteral("kept"));
}

void TestChartLayout::pageOverflow_data()
{
    QTest::addColumn<int>("printableHeight"); // design units
    QTest::addColumn<QList<int>>("rowsPerPage");

    // The chart needs 120 + 75 + 12 * 24 + 109 = 592 units for title, page header, rows and
    // footer. A row that would exactly reach the footer goes to the next page, so 592 holds 11
    // rows and 593 holds 12.
    QTest::newRow("room to spare") << 1008 << QList<int>{12};
    QTest::newRow("one unit more than the chart") << 593 << QList<int>{12};
    QTest::newRow("exactly the chart") << 592 << QList<int>{11, 1};
    // Page 1 leaves 400 - 195 - 109 = 96 units, exactly four rows, so three fit. The next page has
    // no title and leaves 216, exactly nine rows, so eight fit and one is left over.
    QTest::newRow("short page") << 400 << QList<int>{3, 8, 1};
    // Header and footer alone take 184 of the 150 units. Page 1 stays without rows, and each later
    // page still takes one, since otherwise the run would go on adding pages without end.
    QTest::newRow("no room at all") << 150 << QList<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}

void TestChartLayout::pageOverflow()
{
    QFETCH(int, printableHeight);
    QFETCH(QList<int>, rowsPerPage);

    ChartFixture f(CalcMode::Payment);
    PageGeometry geometry;
    // The margins are 20 units on each side: 816 - 40 = 776 across, and 40 more than the printable
    // height down. Positions below are compared unscaled, one pixel to a unit.
    geometry.paper = QRect(0, 0, 816, printableHeight + 40);
    geometry.printable = QRect(20, 20, 776, printableHeight);
    geometry.printer = true;
    f.chart.report.prepare(geometry);
    const PageStore &pages = f.chart.report.pages();
    QCOMPARE(pages.pageCount(), rowsPerPage.size());

    // Runs on across the pages, so that rows lost or repeated at a page break show up in the
    // comparison with the grid.
    int row = 0;
    for (int p = 0; p < pages.pageCount(); ++p) {
        const RecordedPage page = replay(pages, p);
        // The title on page 1 only, the page header and footer on every page.
        QCOMPARE(bool(page.text(QStringLiteral("Chart of Monthly Payments"))), p == 0);
        const DrawnText *caption = page.text(QStringLiteral("Loan Amount: "));
        QVERIFY(caption);
        // The title's 120 units are taken up on the first page alone; later pages begin with the
        // page header.
        const int headerTop = p == 0 ? 120 : 0;
        QCOMPARE_NEAR(caption->top(), headerTop + 17, 2);
        const DrawnText *printed = page.text(QStringLiteral("Printed at 3/5/24 2:07:09 PM"));
        QVERIFY(printed);
        QCOMPARE_NEAR(printed->top(), printableHeight - 109 + 79, 2);

        QCOMPARE(page.rects.size(), rowsPerPage[p] * 8);
        const int detailTop = headerTop + 75;
        for (int i = 0; i < rowsPerPage[p]; ++i, ++row) {
            // The outline is drawn half a pen inside the box, and at this resolution the pen is
            // one pixel wide, hence the 0.5.
            QCOMPARE(page.rects[i * 8].rect.top(), detailTop + i * 24 + 0.5);
            // Finds the cell of the first column, whose box ends at 140. Clipping has to be part
            // of the test: on the 150-unit page a disclaimer line lies at 41 + 38 = 79, level with
            // the cell at 78, and also starts left of 140.
            const DrawnText *first = nullptr;
            for (const DrawnText &t : page.texts)
                if (t.clipped && near(t.top(), detailTop + i * 24 + 3) && t.left() < 140)
                    first = &t;
            QVERIFY(first);
            QCOMPARE(first->text, f.grid.cell(0, row));
        }
    }
    QCOMPARE(row, 12);
}

void TestChartLayout::footerTime_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("shown");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate day(2024, 3, 5);
    QTest::newRow("afternoon") << us << QDateTime(day, QTime(14, 7, 9)) << "Printed at 3/5/24 2:07:09 PM";
    // A time of exactly 0:00:00 is left out and the date stands alone; the next row, one second
    // later, brings the time back.
    QTest::newRow("midnight: no time") << us << QDateTime(day, QTime(0, 0, 0)) << "Printed at 3/5/24";
    QTest::newRow("just after midnight") << us << QDateTime(day, QTime(0, 0, 1)) << "Printed at 3/5/24 12:00:01 AM";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QDateTime(day, QTime(14, 7, 9))
                            << "Printed at 05.03.24 14:07:09";
}

void TestChartLayout::footerTime()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, now);
    QFETCH(QString, shown);

    ChartFixture f(CalcMode::Payment);
    // Set before the run, because the footer's text is made while the report is prepared and then
    // kept with the pages.
    f.chart.setLocale(locale);
    f.now = now;
    QCOMPARE(f.chart.printedAt(now), shown);

    const PageGeometry geometry = printerPage();
    f.chart.report.prepare(geometry);
    // Taken when the chart was produced: a later clock does not change it.
    f.now = now.addSecs(3600);
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    const DrawnText *t = page.text(shown);
    QVERIFY2(t, qPrintable(shown));
    QVERIFY(!t->clipped);
    QCOMPARE_NEAR(t->left(), dev(318), 0.01);
    const double footerTop = geometry.toDesignY(geometry.printable.height()) - 109;
    QCOMPARE_NEAR(t->top(), dev(footerTop + 79), 2);
}

void TestChartLayout::disclaimer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("top");
    // The texts are compared whole, so the double spaces after the full stops count. The tops are
    // measured from the top of the footer.
    QTest::newRow("QRLabel34") << "NOTE:  The calculations performed by Tessaly are approximate and provided solely "
                                  "for your interactive"
                               << 9;
    QTest::newRow("QRLabel41") << "entertainment.  While effort was made to ensure the accuracy of these "
                                  "calculations, there is NO WARRANTY, expressed or implied,"
                               << 24;
    QTest::newRow("QRLabel36") << "for the accuracy or applicability of this information to your particular "
                                  "financial question.  Please check with your own financial"
                               << 38;
    QTest::newRow("QRLabel40") << "advisor before making any loan decision." << 53;
}

void TestChartLayout::disclaimer()
{
    QFETCH(QString, text);
    QFETCH(int, top);
    ChartFixture f(CalcMode::Term);
    const PageGeometry geometry = printerPage();
    f.chart.report.prepare(geometry);
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    const DrawnText *t = page.text(text);
    QVERIFY(t);
    QVERIFY(!t->clipped);
    QCOMPARE(t->font.pixelSize(), dev(11));
    QCOMPARE_NEAR(t->left(), dev(86), 0.01);
    const double footerTop = geometry.toDesignY(geometry.printable.height()) - 109;
    QCOMPARE_NEAR(t->top(), dev(footerTop + top), 2);
}

void TestChartLayout::fontsByResolution_data()
{
    QTest::addColumn<int>("dpi");
    // The design sizes 27, 13, 12 and 11 are scaled from 96 dpi and rounded: at 600 dpi 27 gives
    // 168.75 and so 169, and 13 gives 81.25 and so 81.
    QTest::addColumn<QList<int>>("pixelSizes"); // title, header, cells, footer
    QTest::addColumn<int>("firstBoxLeft");

    QTest::newRow("screen") << 96 << QList<int>{27, 13, 12, 11} << 50;
    QTest::newRow("300 dpi") << 300 << QList<int>{84, 41, 38, 34} << 156;
    QTest::newRow("600 dpi") << 600 << QList<int>{169, 81, 75, 69} << 313;
    QTest::newRow("1200 dpi") << 1200 << QList<int>{338, 163, 150, 138} << 625;
}

void TestChartLayout::fontsByResolution()
{
    QFETCH(int, dpi);
    QFETCH(QList<int>, pixelSizes);
    QFETCH(int, firstBoxLeft);

    ChartFixture f(CalcMode::Payment);
    f.chart.report.prepare(printerPage(dpi));
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    // In the same order as pixelSizes: title, header, cells, footer. The cell sample is the one in
    // the middle of the grid.
    const QStringList samples{"Chart of Monthly Payments", "Loan Amount: ", " $786.70", "Printed at 3/5/24 2:07:09 PM"};
    for (int i = 0; i < samples.size(); ++i) {
        const DrawnText *t = page.text(samples[i]);
        QVERIFY2(t, qPrintable(samples[i]));
        QCOMPARE(t->font.pixelSize(), pixelSizes[i]);
        // This is the family asked for; QFontInfo below tells which face the system really uses,
        // so the test needs one of the two fonts installed.
        QCOMPARE(t->font.family(), reportFontFamily());
        // Arial where installed, otherwise its metric twin, never another face.
        const QString face = QFontInfo(t->font).family();
        QVERIFY2(face == "Arial" || face == "Liberation Sans", qPrintable(face));
    }
    // The pen is at least one pixel wide. At 300 dpi it is 3.125 rounded to 3, and taking off half
    // of it leads from the outline's path back to the box's outer edge at 156.
    const double pen = std::max(1, dev(1, dpi));
    QCOMPARE(page.rects.first().rect.left() - pen / 2, firstBoxLeft);
}

void TestChartLayout::onlyTextsAndOutlinesReachThePage()
{
    ChartFixture f(CalcMode::Payment);
    f.chart.report.prepare(printerPage());
    const RecordedPage page = replay(f.chart.report.pages(), 0);
    // One title, three captions with three values, 96 cells, and in the footer four disclaimer
    // lines and the print time.
    QCOMPARE(page.texts.size(), 1 + 6 + 96 + 5);
    for (const DrawnText &t : page.texts)
        QCOMPARE(t.pen.color(), QColor(Qt::black));
    for (const DrawnRect &r : page.rects) {
        QCOMPARE(r.brush.style(), Qt::NoBrush);
        QCOMPARE(r.pen.color(), QColor(Qt::black));
    }
    for (const DrawnLine &l : page.lines)
        QCOMPARE(l.pen.color(), QColor(Qt::black));
    // No highlight, no fills, nothing else.
    QCOMPARE(page.paths, 0);
    QCOMPARE(page.polygons, 0);
    QVERIFY(page.polylines.isEmpty());
}

QTEST_MAIN(TestChartLayout)
#include "tst_chartlayout.moc"
