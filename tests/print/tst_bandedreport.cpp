// The report engine on its own: band order and settings, the handlers' flags;
// and the report run for a printer: the preview run and printing the kept
// pages.
#include "recordingdevice.h"

#include "print/reportprinter.h"
#include "report/bandedreport.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// Two bands and a detail band of three rows, each band one text at its top-left.
struct SmallReport {
    // The report keeps the addresses of the bands and the handlers capture this, so a SmallReport
    // has to stay where it was built; a copy would still drive the first one's members.
    SmallReport()
    {
        title.add(titleText);
        header.add(headerText);
        detail.add(detailText);
        report.titleBand = &title;
        report.pageHeaderBand = &header;
        report.detailBand = &detail;
        // Asked once for each row and once more at the end: the fourth call finds row at 3 and
        // answers no, leaving the last text and the count as they are.
        report.needData = [this](BandedReport &, bool &more) {
            more = row < 3;
            if (more)
                detailText.setText(QStringLiteral("row %1").arg(row++));
        };
        // Rewinds the data, so a second run of the same report gives rows 0 to 2 again instead of
        // none.
        report.beforeRun = [this](BandedReport &, bool &) { row = 0; };
    }
    ReportText titleText{"t", 10, 0, 0, 10, TextAlignment::Left, true, 10, false, "title"};
    ReportText headerText{"h", 10, 0, 0, 10, TextAlignment::Left, true, 10, false, "header"};
    ReportText detailText{"d", 10, 0, 0, 10, TextAlignment::Left, true, 10, false};
    ReportBand title{"Title", BandKind::Title, 100};
    ReportBand header{"PageHeader", BandKind::PageHeader, 50};
    ReportBand detail{"Detail", BandKind::Detail, 20};
    BandedReport report;
    // Bound to report, so it has to be declared after it: members are built in the order of their
    // declaration.
    ReportPrinter printing{report};
    int row = 0;
};

} // namespace

class TestBandedReport : public QObject {
    Q_OBJECT
private slots:
    void bandOrder_data();
    void bandOrder();
    void reportDeclined();
    void previewRun();
    void previewOnThePrinter();
    void failedRunDiscardsPages();
    void printKeptPages();
};

void TestBandedReport::bandOrder_data()
{
    QTest::addColumn<bool>("titleFirst");
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<bool>("skipHeader");
    // A top of -1 stands for a band that must not be drawn.
    QTest::addColumn<QList<int>>("tops"); // title, header, rows
    QTest::addColumn<int>("left");

    // The band heights add up: title 100 and header 50 put row 0 at 150, and the rows follow 20
    // apart. With the header first the title starts at 50, and the rows stay where they are.
    QTest::newRow("title, then header") << true << 0 << false << QList<int>{0, 100, 150, 170, 190} << 10;
    QTest::newRow("header, then title") << false << 0 << false << QList<int>{50, 0, 150, 170, 190} << 10;
    QTest::newRow("left margin") << true << 25 << false << QList<int>{0, 100, 150, 170, 190} << 35;
    // A declined header takes no height either, so the rows move up to 100.
    QTest::newRow("header declined") << true << 0 << true << QList<int>{0, -1, 100, 120, 140} << 10;
}

void TestBandedReport::bandOrder()
{
    QFETCH(bool, titleFirst);
    QFETCH(int, leftMargin);
    QFETCH(bool, skipHeader);
    QFETCH(QList<int>, tops);
    QFETCH(int, left);

    SmallReport r;
    r.report.settings.titleBeforeHeader = titleFirst;
    r.report.settings.leftMargin = leftMargin;
    int headerCalls = 0;
    r.header.beforeLayout = [&](ReportBand &, bool &print) {
        ++headerCalls;
        print = !skipHeader;
    };
    r.report.prepare(PageGeometry::defaultPage());
    QCOMPARE(headerCalls, 1);
    const RecordedPage page = replay(r.report.pages(), 0);
    const QStringList texts{"title", "header", "row 0", "row 1", "row 2"};
    for (int i = 0; i < texts.size(); ++i) {
        const DrawnText *t = page.text(texts[i]);
        if (tops[i] < 0) {
            QVERIFY(!t);
            continue;
        }
        QVERIFY2(t, qPrintable(texts[i]));
        QVERIFY(qAbs(t->top() - tops[i]) < 1.5);
        QCOMPARE(t->left(), left);
    }
}

void TestBandedReport::reportDeclined()
{
    SmallReport r;
    // Replaces the fixture's own handler, which would rewind row. The 0 found at the end then
    // shows that needData was not called, since one call would have made it 1.
    r.report.beforeRun = [](BandedReport &, bool &print) { print = false; };
    int hooks = 0;
    r.printing.previewHook = [&] { ++hooks; };
    r.printing.preview();
    QCOMPARE(hooks, 0);
    QVERIFY(r.report.pages().isEmpty());
    QCOMPARE(r.row, 0); // no data was asked for
}

void TestBandedReport::previewRun()
{
    SmallReport r;
    int pagesSeen = 0;
    r.printing.previewHook = [&] { pagesSeen = r.report.pages().pageCount(); };
    r.printing.preview();
    QCOMPARE(pagesSeen, 1);
    QVERIFY(r.report.pages().isEmpty()); // discarded when the hook returns
    // Without a printer: the engine's own page, and nothing to print on.
    QVERIFY(!r.printing.print());
}

void TestBandedReport::previewOnThePrinter()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A5));
    // Set against what the run uses: finding portrait afterwards shows that preview() changed the
    // printer's layout itself.
    printer.setPageOrientation(QPageLayout::Landscape);
    SmallReport r;
    r.printing.setPrinter(&printer);
    PageGeometry seen;
    // Copied out inside the hook, since preview() discards the pages when the hook returns.
    r.printing.previewHook = [&] { seen = r.report.pages().geometry(); };
    r.printing.preview();
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(seen.printer);
    QCOMPARE(seen, PageGeometry::ofDevice(printer));
    QVERIFY(seen.paper.height() > seen.paper.width());
}

void TestBandedReport::failedRunDiscardsPages()
{
    SmallReport r;
    // A good run comes first so that there is a page to discard; on a fresh report the check for
    // no pages would prove nothing.
    r.report.prepare(PageGeometry::defaultPage());
    QCOMPARE(r.report.pages().pageCount(), 1);
    r.header.beforeLayout = [](ReportBand &, bool &) { throw std::runtime_error("no number"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.report.prepare(PageGeometry::defaultPage()));
    QVERIFY(r.report.pages().isEmpty());
    // A hook that fails leaves no pages behind either.
    r.header.beforeLayout = nullptr;
    // The header's handler has to be cleared before this, or the run would throw there and the
    // hook would not be reached.
    r.printing.previewHook = [] { throw std::runtime_error("preview"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.printing.preview());
    QVERIFY(r.report.pages().isEmpty());
}

void TestBandedReport::printKeptPages()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kept.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // A count other than 1, so that the 1 read back at the end can't just be the printer's initial
    // setting.
    printer.setCopyCount(3);
    SmallReport r;
    r.printing.setPrinter(&printer);
    r.report.settings.title = QStringLiteral("job");
    int rowsAsked = 0;
    // Printing happens inside the hook because the pages last no longer than that. The second
    // print() shows that the first one does not use them up.
    r.printing.previewHook = [&] {
        rowsAsked = r.row;
        QVERIFY(r.printing.print());
        QVERIFY(r.printing.print());
    };
    r.printing.preview();
    QCOMPARE(rowsAsked, 3);
    QCOMPARE(r.row, 3); // printing does not run the report again
    QCOMPARE(printer.copyCount(), 1);
    QCOMPARE(printer.docName(), QStringLiteral("job"));
    QVERIFY(QFileInfo(file).size() > 0);
}

QTEST_MAIN(TestBandedReport)
#include "tst_bandedreport.moc"
