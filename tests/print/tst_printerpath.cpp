// A real printer: the chart printed from the preview to a cups-pdf queue of a
// private print system, and the PDF that arrives read back; then the same
// from the main window with the scheduler gone. Where no print system can be
// started here, the same tests check what a user without any printer gets
// instead. They say which of the two they did.
#include "chartfixture.h"
#include "errorrecorder.h"
#include "fakeprinterdialogs.h"
#include "fakeplatform.h"
#include "localcups.h"
#include "mainwindowfixture.h"
#include "pdftext.h"

#include "print/chartprinter.h"
#include "print/previewpages.h"
#include "print/printerpage.h"
#include "report/chartpdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessaly;
using namespace tessaly::testing;

namespace {
const QString kQueue = QStringLiteral("TessalyPDF");
} // namespace

class TestPrinterPath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void printFromThePreview();
    void setupDialogOffersThePrinters();
    void paperChosenInPrintSetup();
    void schedulerGoneAfterThePreviewOpened();

private:
    LocalCups m_cups;
    QTemporaryDir m_elsewhere;
    bool m_real = false;
};

void TestPrinterPath::initTestCase()
{
    m_real = m_cups.start(kQueue);
    // Set before the first printer is made: the print system is asked once.
    if (m_real) {
        qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath()));
        qInfo("printer path: real printer, cups-pdf queue %s on a private cupsd at %s", qPrintable(kQueue),
              qPrintable(m_cups.socketPath()));
    } else {
        qputenv("CUPS_SERVER", QFile::encodeName(m_elsewhere.filePath("no-cups.sock")));
        qInfo("printer path: no printer (%s)", qPrintable(m_cups.why()));
    }
}

void TestPrinterPath::cleanupTestCase()
{
    m_cups.stop();
}

void TestPrinterPath::printFromThePreview()
{
    FakePlatform platform;
    ErrorRecorder chain;
    ChartPrinter printer;
    ChartFixture f(CalcMode::Payment);

    if (!m_real) {
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        bool checked = false;
        duringPreview(printer, [&](PrintPreview &preview) {
            QVERIFY(!printer.chart().report.pages().geometry().printer);
            QCOMPARE(preview.previewArea()->paperSize(), QSizeF(816, 1056));
            preview.findChild<QToolButton *>("bbZoomOut")->click();
            QCOMPARE(preview.previewArea()->zoom(), 100);
            preview.findChild<QToolButton *>("bbPrint")->click();
            QCOMPARE(platform.messages.shown.size(), 1);
            QCOMPARE(platform.messages.shown[0].text, PrintPreview::noPrinterMessage());
            checked = true;
        });
        printer.print(nullptr, f.grid, f.inputs, f.regional);
        QVERIFY(checked);
        QVERIFY(chain.errors.isEmpty());
        return;
    }

    // The printer is installed while the program runs, after its printer was
    // made: Qt found nothing to print on then, so only the program's own
    // choice at the print command reaches the queue.
    QVERIFY(!hasPrintTarget(printer.printer()));
    QVERIFY2(m_cups.addQueue(), qPrintable(m_cups.why()));
    QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    QVERIFY(QPrinterInfo::defaultPrinterName().isEmpty());
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        // The only printer is taken although it is nobody's default, on its
        // own paper, without Print Setup having been opened.
        QCOMPARE(printer.printer().printerName(), kQueue);
        const PageGeometry &page = printer.chart().report.pages().geometry();
        QVERIFY(page.printer);
        // The preview shows that sheet, the printed image at the printable
        // corner (points to design units: 4/3).
        QCOMPARE(preview.previewArea()->paperSize(), QSizeF(kQueuePaperWidth, kQueuePaperHeight) * 4 / 3);
        const QPointF corner = page.printableOffsetInDesignUnits();
        QVERIFY2(qAbs(corner.x() - kQueuePrintableLeft * 4 / 3) < 0.5 && qAbs(corner.y() - kQueuePrintableTop * 4 / 3) < 0.5,
                 qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
        QVERIFY(qAbs(page.printableHeightInDesignUnits() - (kQueuePrintableBottom - kQueuePrintableTop) * 4 / 3) < 0.5);
        QCOMPARE(preview.findChild<QLabel *>("Label1")->text(), QStringLiteral("Page 1 of 1"));
        preview.findChild<QToolButton *>("bbPrint")->click();
        QVERIFY(preview.isVisible());
        checked = true;
    });
    printer.print(nullptr, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
    QVERIFY(chain.errors.isEmpty());
    QVERIFY(platform.messages.shown.isEmpty());

    // The queue turns the job into a PDF file in its output folder.
    QVERIFY2(m_cups.waitUntilIdle(120000), qPrintable(m_cups.logs()));
    const QDir out(m_cups.outputFolder());
    QTRY_VERIFY2_WITH_TIMEOUT(!out.entryList({"*.pdf"}, QDir::Files).isEmpty(), qPrintable(m_cups.logs()), 30000);
    const QString pdf = out.filePath(out.entryList({"*.pdf"}, QDir::Files).first());
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Chart of Monthly Payments")), qPrintable(text + m_cups.logs()));
    QVERIFY2(text.contains(QStringLiteral("$786.70")), qPrintable(text));

    // On the printer's paper, each text at the printable corner plus its
    // place in the layout. Across, that place is the layout's own (design
    // units are 3/4 point). Down, the print system re-embeds the fonts with
    // other ascents, which moves the tops of the words' boxes but not their
    // bottoms: those are compared with the same chart written on a whole
    // Letter sheet, moved by the corner (the footer by the bottom edge).
    QVERIFY2(pdfPageSize(pdf).startsWith(QStringLiteral("612 x 792 pts")), qPrintable(pdfPageSize(pdf)));
    const QString reference = m_elsewhere.filePath(QStringLiteral("reference.pdf"));
    writeChartPdf(reference, f.grid, f.inputs, f.regional, QPageSize(QPageSize::Letter));
    const QList<PdfWord> printed = pdfWords(pdf);
    const QList<PdfWord> laidOut = pdfWords(reference);
    struct Expected {
        const char *word;
        double left; // design units, or -1 for a centred word
        bool footer;
    };
    for (const Expected &e : {Expected{"Chart", -1, false}, Expected{"$100000", 182, false},
                              Expected{"Amount:", -1, false}, Expected{"Printed", 318, true}}) {
        const std::optional<PdfWord> got = pdfWord(printed, QString::fromLatin1(e.word));
        const std::optional<PdfWord> ref = pdfWord(laidOut, QString::fromLatin1(e.word));
        QVERIFY2(got && ref, e.word);
        const double left = e.left < 0 ? ref->box.left() : e.left * 0.75;
        const double bottom = e.footer ? ref->box.bottom() - (kQueuePaperHeight - kQueuePrintableBottom)
                                       : ref->box.bottom() + kQueuePrintableTop;
        QVERIFY2(qAbs(got->box.left() - (kQueuePrintableLeft + left)) < 1 && qAbs(got->box.bottom() - bottom) < 1,
                 qPrintable(QStringLiteral("%1 at %2, %3 instead of %4, %5")
                                .arg(QString::fromLatin1(e.word))
                                .arg(got->box.left())
                                .arg(got->box.bottom())
                                .arg(kQueuePrintableLeft + left)
                                .arg(bottom)));
    }
    // The title is centred on 396 units across the printable area.
    const std::optional<PdfWord> chart = pdfWord(printed, QStringLiteral("Chart"));
    const std::optional<PdfWord> payments = pdfWord(printed, QStringLiteral("Payments"));
    QVERIFY(chart && payments);
    const double titleCentre = (chart->box.left() + payments->box.right()) / 2;
    QVERIFY2(qAbs(titleCentre - (kQueuePrintableLeft + 396 * 0.75)) < 2, qPrintable(QString::number(titleCentre)));
}

void TestPrinterPath::setupDialogOffersThePrinters()
{
    QPrinter printer(QPrinter::HighResolution);
    QStringList offered;
    QString title;
    // The real dialog, closed by the test as soon as it shows.
    std::function<void()> look;
    int tries = 0;
    look = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            if (++tries < 200)
                QTimer::singleShot(20, look);
            return;
        }
        title = dialog->windowTitle();
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
            for (int i = 0; i < printers->count(); ++i)
                offered << printers->itemText(i);
        }
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, look);
    // The platform's own dialog, as the printer setup command opens it.
    QVERIFY(!Platform::printerDialogs().printerSetup(nullptr, printer));
    QCOMPARE(title, QStringLiteral("Print Setup"));
    QVERIFY2(offered.contains(QStringLiteral("Print to File (PDF)")), qPrintable(offered.join(", ")));
    QCOMPARE(offered.contains(kQueue), m_real);
}

void TestPrinterPath::paperChosenInPrintSetup()
{
    if (!m_real)
        QSKIP("no printer here: tst_chartprinter covers the paper chosen for a PDF file");
    FakePlatform platform;
    ScriptedPrinterDialogs dialogs;
    // On the same printer, A4 and landscape; the chart keeps portrait.
    dialogs.choose = [](QPrinter &p) {
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Landscape);
    };
    ChartPrinter printer;
    printer.printerSetup(nullptr);
    QCOMPARE(printer.printer().printerName(), kQueue);
    ChartFixture f(CalcMode::Rate);
    bool checked = false;
    duringPreview(printer, [&](PrintPreview &preview) {
        const PageGeometry &page = printer.chart().report.pages().geometry();
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point) * 4 / 3;
        const QSizeF paper = preview.previewArea()->paperSize();
        QVERIFY2(qAbs(paper.width() - a4.width()) < 1 && qAbs(paper.height() - a4.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
        // The printable corner of A4 on this printer, in portrait.
        const QPointF corner = page.printableOffsetInDesignUnits();
        QVERIFY2(qAbs(corner.x() - kQueueA4PrintableLeft * 4 / 3) < 0.5 && qAbs(corner.y() - kQueueA4PrintableTop * 4 / 3) < 0.5,
                 qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
        checked = true;
    });
    printer.print(nullptr, f.grid, f.inputs, f.regional);
    QVERIFY(checked);
}

void TestPrinterPath::schedulerGoneAfterThePreviewOpened()
{
    MainWindowFixture f;
    TfrmMain &w = f.start();
    QVERIFY(f.printingEnabled());
    bool checked = false;
    duringPreview(w.chartPrinter(), [&](PrintPreview &preview) {
        if (m_real) {
            QCOMPARE(w.chartPrinter().printer().printerName(), kQueue);
            m_cups.stop();
        }
        preview.findChild<QToolButton *>("bbPrint")->click();
        QVERIFY(preview.isVisible());
        checked = true;
    });
    w.mnuFilePrintClick(&w);
    QVERIFY(checked);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(f.platform.messages.shown.size(), 1);
    if (!m_real) {
        // Nothing was sent, and the user is told there is no printer.
        QCOMPARE(f.platform.messages.shown[0].text, PrintPreview::noPrinterMessage());
        QVERIFY(f.printingEnabled());
        return;
    }
    // The job that nobody took is reported, and printing waits for the next
    // calculation.
    QCOMPARE(f.platform.messages.shown[0].text, QStringLiteral("An unidentified error has occurred."));
    QVERIFY(!f.printingEnabled());
}

QTEST_MAIN(TestPrinterPath)
#include "tst_printerpath.moc"
