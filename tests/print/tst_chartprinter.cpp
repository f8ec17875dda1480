// The print command, the preview hook and the printer setup on the
// application's printer, with the dialogs scripted and no print system: the
// choices are printing to a PDF file, or nothing at all.
#include "chartfixture.h"
#include "errorrecorder.h"
#include "eventcounter.h"
#include "expectthrows.h"
#include "fakeplatform.h"
#include "fakeprinterdialogs.h"
#include "pdftext.h"

#include "grid/numberformat.h"
#include "print/chartprinter.h"
#include "print/previewpages.h"
#include "print/printerpage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::testing;

namespace {

// A paper size at zoom 100: points are 1/72 inch, design units 1/96.
QSize inDesignUnits(const QPageSize &paper)
{
    return (QSizeF(paper.sizePoints()) * 96.0 / 72.0).toSize();
}

QToolButton *button(PrintPreview &preview, const char *name)
{
    return preview.findChild<QToolButton *>(name);
}

} // namespace

class TestChartPrinter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printToPdfFile_data();
    void printToPdfFile();
    void portraitOnEveryRun();
    void chartThatCannotBeProducedShowsNoPreview();
    void preparedPreviewKeepsNothing_data();
    void preparedPreviewKeepsNothing();
    void failedPrintingKeepsThePreviewOpen_data();
    void failedPrintingKeepsThePreviewOpen();
    void noPrinter();
    void printerSetup();
    void setupDialogIsThePlatforms();

private:
    QTemporaryDir m_dir;
};

void TestChartPrinter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No print system: the printers of this machine stay out of the test.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cups.sock")));
}

void TestChartPrinter::printToPdfFile_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("centre");
    QTest::newRow("payment") << CalcMode::Payment << "Chart of Monthly Payments" << "$786.70";
    QTest::newRow("rate") << CalcMode::Rate << "Chart of Interest Rates" << "8.750%";
}

void TestChartPrinter::printToPdfFile()
{
    QFETCH(CalcMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, centre);

    FakePlatform platform;
    ErrorRecorder chain;
    ScriptedPrinterDialogs dialogs;
    const QString file = m_dir.filePath(QStringLiteral("chart-%1.pdf").arg(int(mode)));
    dialogs.choose = pdfFile(file, QPageSize(QPageSize::A4));
    ChartPrinter printer;
    QWidget window;
    printer.printerSetup(&window);
    QCOMPARE(dialogs.shown, 1);

    ChartFixture f(mode);
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        QVERIFY(preview.isVisible());
        QVERIFY(preview.isModal());
        QCOMPARE(preview.findChild<QLabel *>("Label1")->text(), QStringLiteral("Page 1 of 1"));
        const PageStore &pages = printer.chart().report.pages();
        QCOMPARE(pages.pageCount(), 1);
        QVERIFY(pages.geometry().printer);
        // The sheet is the paper the setup chose.
        QCOMPARE(preview.previewArea()->paperSize().toSize(), inDesignUnits(QPageSize(QPageSize::A4)));
        QVERIFY(replay(pages, 0).hasText(title));
        button(preview, "bbPrint")->click();
        QVERIFY(preview.isVisible());
        checked = true;
    });
    printer.print(&window, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
    QVERIFY(!printer.preview().isVisible());
    // The engine drops the pages when the preview closes.
    QVERIFY(printer.chart().report.pages().isEmpty());
    QVERIFY(chain.errors.isEmpty());
    QVERIFY(platform.messages.shown.isEmpty());

    const QString text = pdfText(file);
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY2(text.contains(centre), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Printed at")), qPrintable(text));
    // A file has no edges it cannot reach: the header's first value stands
    // at its place in the layout from the sheet's corner, with no margin
    // added (design units are 3/4 point).
    const std::optional<PdfWord> loan = pdfWord(pdfWords(file), QStringLiteral("$100000"));
    QVERIFY(loan);
    QVERIFY2(qAbs(loan->box.left() - 182 * 0.75) < 1, qPrintable(QString::number(loan->box.left())));
}

void TestChartPrinter::portraitOnEveryRun()
{
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    dialogs.choose = pdfFile(m_dir.filePath("landscape.pdf"), QPageSize(QPageSize::Letter), QPageLayout::Landscape);
    ChartPrinter printer;
    printer.printerSetup(nullptr);
    QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);

    ChartFixture f(CalcMode::Loan);
    for (int run = 0; run < 2; ++run) {
        bool checked = false;
        duringPreview(printer, [&](PrintPreview &preview) {
            const PageGeometry &page = printer.chart().report.pages().geometry();
            QVERIFY(page.paper.height() > page.paper.width());
            QCOMPARE(preview.previewArea()->paperSize(), QSizeF(816, 1056));
            checked = true;
        });
        printer.print(nullptr, f.grid, f.inputs, f.regional);
        QVERIFY(checked);
        QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Portrait);
        printer.printer().setPageOrientation(QPageLayout::Landscape);
    }
}

void TestChartPrinter::chartThatCannotBeProducedShowsNoPreview()
{
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    ChartPrinter printer;
    EventCounter shows(QEvent::Show);
    printer.preview().installEventFilter(&shows);

    ChartFixture f(CalcMode::Payment);
    f.inputs.interest = QStringLiteral("8.7x");
    QVERIFY_THROWS_EXCEPTION(ConvertError, printer.print(nullptr, f.grid, f.inputs, f.regional));
    QCOMPARE(shows.count, 0);
    QVERIFY(printer.chart().report.pages().isEmpty());

    // The next command, with a number in the field, previews as usual.
    f.inputs.interest = QStringLiteral("8.750");
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &) {
        QCOMPARE(printer.chart().nextRow, 12);
        checked = true;
    });
    printer.print(nullptr, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
    QCOMPARE(shows.count, 1);
}

void TestChartPrinter::preparedPreviewKeepsNothing_data()
{
    // Prepared before the printer has answered, or with a printer in use.
    QTest::addColumn<bool>("printerFirst");
    QTest::newRow("printer answers later") << false;
    QTest::newRow("printer already in use") << true;
}

// The chart painted out of sight is never the one shown: a print command
// after it shows its own inputs, and the printer's page is as it was.
void TestChartPrinter::preparedPreviewKeepsNothing()
{
    QFETCH(bool, printerFirst);
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    dialogs.choose = pdfFile(m_dir.filePath("prepared.pdf"), QPageSize(QPageSize::Letter), QPageLayout::Landscape);
    ChartPrinter printer;
    if (printerFirst)
        printer.printerSetup(nullptr);
    EventCounter shows(QEvent::Show);
    printer.preview().installEventFilter(&shows);
    EventCounter paints(QEvent::Paint);
    printer.preview().previewArea()->sheet()->installEventFilter(&paints);

    ChartFixture prepared(CalcMode::Payment);
    printer.preparePreview(prepared.grid, prepared.inputs, prepared.regional);
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(shows.count, 0);
    QVERIFY(!printer.preview().previewArea()->pages());
    QVERIFY(printer.chart().report.pages().isEmpty());
    if (printerFirst)
        QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);

    // The grid recalculated in another mode since.
    ChartFixture changed(CalcMode::Rate);
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        QCOMPARE(preview.previewArea()->pages(), &printer.chart().report.pages());
        const RecordedPage page = replay(printer.chart().report.pages(), 0);
        QVERIFY(page.hasText(QStringLiteral("Chart of Interest Rates")));
        QVERIFY(!page.hasText(QStringLiteral("Chart of Monthly Payments")));
        checked = true;
    });
    printer.print(nullptr, changed.grid, changed.inputs, changed.regional);
    QVERIFY(checked);
    QCOMPARE(shows.count, 1);
}

void TestChartPrinter::failedPrintingKeepsThePreviewOpen_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("folder missing") << "no-such-folder/chart.pdf";
    QTest::newRow("full device") << "/dev/full";
    QTest::newRow("full halfway") << "limit/chart.pdf";
    QTest::newRow("read-only folder") << "readonly/chart.pdf";
}

void TestChartPrinter::failedPrintingKeepsThePreviewOpen()
{
    QFETCH(QString, place);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folders of the other rows are the test's own.
    const QString path = place.startsWith('/')         ? place
                         : place.startsWith("no-such") ? folder.filePath(place)
                                                       : folder.filePath(place.section('/', -1));
    const bool readOnly = place.startsWith("readonly/");
    if (readOnly && geteuid() == 0)
        QSKIP("running as root, whom a folder's permissions do not stop; the other rows fail a write as root");

    FakePlatform platform;
    ErrorRecorder chain;
    ScriptedPrinterDialogs dialogs;
    dialogs.choose = pdfFile(path);
    ChartPrinter printer;
    printer.printerSetup(nullptr);

    ChartFixture f(CalcMode::Term);
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        // A full disk: the file may not grow past 4 KB, and the signal that
        // would end the process is ignored, so the write fails.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        if (place.startsWith("limit/")) {
            std::signal(SIGXFSZ, SIG_IGN);
            limit.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (readOnly)
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        button(preview, "bbPrint")->click();
        setrlimit(RLIMIT_FSIZE, &before);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(chain.errors.size(), 1);
        QVERIFY(chain.last<PrintError>());
        VERIFY_THROWS(
            PrintError,
            [&](const PrintError &e) {
                return QString::fromUtf8(e.what()).startsWith(QStringLiteral("cannot write the chart to ") + path);
            },
            [&] { std::rethrow_exception(chain.errors.last()); });
        QCOMPARE(chain.senders.first(), &preview);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(preview.isVisible());
        QVERIFY(platform.messages.shown.isEmpty());
        checked = true;
    });
    printer.print(nullptr, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
    // Nothing half-written is left under the name, nor beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestChartPrinter::noPrinter()
{
    FakePlatform platform;
    ErrorRecorder chain;
    ScriptedPrinterDialogs dialogs;
    ChartPrinter printer;

    ChartFixture f(CalcMode::Payment);
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        const PageStore &pages = printer.chart().report.pages();
        QVERIFY(!pages.geometry().printer);
        QCOMPARE(pages.geometry(), PageGeometry::defaultPage()); // US Letter
        QCOMPARE(pages.pageCount(), 1);
        button(preview, "bbZoomOut")->click();
        QCOMPARE(preview.previewArea()->zoom(), 100);
        button(preview, "bbZoomW")->click();
        QCOMPARE(preview.previewArea()->zoom(), 100);
        button(preview, "bbPrint")->click();
        QCOMPARE(platform.messages.shown.size(), 1);
        QCOMPARE(platform.messages.shown[0].text, PrintPreview::noPrinterMessage());
        QVERIFY(chain.errors.isEmpty());
        QVERIFY(preview.isVisible());
        checked = true;
    });
    printer.print(nullptr, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
}

void TestChartPrinter::printerSetup()
{
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    ChartPrinter printer;
    QWidget window;

    // Cancelled: nothing changes, and nothing is said.
    dialogs.accept = false;
    dialogs.choose = pdfFile(m_dir.filePath("never.pdf"));
    printer.printerSetup(&window);
    QCOMPARE(dialogs.shown, 1);
    QCOMPARE(dialogs.parents.first(), &window);
    QCOMPARE(dialogs.printers.first(), &printer.printer());
    QVERIFY(!hasPrintTarget(printer.printer()));

    // Chosen: later charts use that printer and paper.
    dialogs.accept = true;
    dialogs.choose = pdfFile(m_dir.filePath("a5.pdf"), QPageSize(QPageSize::A5));
    printer.printerSetup(&window);
    QCOMPARE(dialogs.printers.last(), &printer.printer());
    ChartFixture f(CalcMode::Rate);
    for (int run = 0; run < 2; ++run) {
        bool checked = false;
        duringPreview(printer, [&](PrintPreview &preview) {
            QCOMPARE(preview.previewArea()->paperSize().toSize(), inDesignUnits(QPageSize(QPageSize::A5)));
            checked = true;
        });
        printer.print(&window, f.grid, f.inputs, f.regional);
        QVERIFY(checked);
    }
    QVERIFY(platform.messages.shown.isEmpty());

    // Not kept beyond this printer: a new one starts without the choice.
    ChartPrinter fresh;
    QVERIFY(!hasPrintTarget(fresh.printer()));
}

void TestChartPrinter::setupDialogIsThePlatforms()
{
    ChartPrinter printer; // made before the scripted dialog is in place
    {
        ScriptedPrinterDialogs dialogs;
        QCOMPARE(&Platform::printerDialogs(), &dialogs);
        printer.printerSetup(nullptr);
        QCOMPARE(dialogs.shown, 1);
    }
    // Gone with the script: the platform's own dialog is back.
    QVERIFY(dynamic_cast<QtPrinterDialogs *>(&Platform::printerDialogs()));
}

QTEST_MAIN(TestChartPrinter)
#include "tst_chartprinter.moc"
