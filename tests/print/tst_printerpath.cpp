// A real printer: the chart printed from the preview to a cups-pdf queue of a
// private print system, and the PDF that arrives read back. Where no print
// system can be started here, the same test checks what a user without any
// printer gets instead. It says which of the two it did.
#include "chartfixture.h"
#include "errorrecorder.h"
#include "fakeplatform.h"
#include "localcups.h"
#include "pdftext.h"

#include "print/chartprinter.h"
#include "print/qrpreview.h"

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
    ChartFixture f(cmPayment);

    if (!m_real) {
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        bool checked = false;
        duringPreview(printer, [&](TfrmPreview &preview) {
            QVERIFY(!printer.chart().Rep.pages().geometry().printer);
            QCOMPARE(preview.previewArea()->paperSize(), QSizeF(816, 1056));
            preview.findChild<QToolButton *>("bbZoomOut")->click();
            QCOMPARE(preview.previewArea()->Zoom(), 100);
            preview.findChild<QToolButton *>("bbPrint")->click();
            QCOMPARE(platform.messages.shown.size(), 1);
            QCOMPARE(platform.messages.shown[0].text, TfrmPreview::noPrinterMessage());
            checked = true;
        });
        printer.print(nullptr, f.inputs);
        QVERIFY(checked);
        QVERIFY(chain.errors.isEmpty());
        return;
    }

    QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    bool checked = false;
    duringPreview(printer, [&](TfrmPreview &preview) {
        // The only printer is taken although it is nobody's default.
        QCOMPARE(printer.printer().printerName(), kQueue);
        QVERIFY(printer.chart().Rep.pages().geometry().printer);
        QCOMPARE(preview.findChild<QLabel *>("Label1")->text(), QStringLiteral("Page 1 of 1"));
        preview.findChild<QToolButton *>("bbPrint")->click();
        QVERIFY(preview.isVisible());
        checked = true;
    });
    printer.print(nullptr, f.inputs);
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
    QtPrinterDialogs dialogs;
    QVERIFY(!dialogs.printerSetup(nullptr, printer));
    QCOMPARE(title, QStringLiteral("Print Setup"));
    QVERIFY2(offered.contains(QStringLiteral("Print to File (PDF)")), qPrintable(offered.join(", ")));
    QCOMPARE(offered.contains(kQueue), m_real);
}

QTEST_MAIN(TestPrinterPath)
#include "tst_printerpath.moc"
