// The Payment Chart: producing it and opening the preview, as the print
// command does; and writing it as PDF with tessaly-grid --pdf, measured
// against an empty one-page PDF from QPrinter, both as whole commands (a
// process that starts Qt and writes the file, as a script runs them) and
// in-process (the writing alone).
#include "tessaly-grid/gridtool.h"

#include "grid/loangrid.h"
#include "print/previewpages.h"
#include "print/printpreview.h"
#include "report/paymentchart.h"

#include <QApplication>
#include <QProcess>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace tessaly;

namespace {

// A printer's Letter page at 600 dpi, a quarter inch out of reach all round.
PageGeometry printerPage()
{
    PageGeometry page;
    page.dpiX = page.dpiY = 600;
    page.paper = QRect(0, 0, 5100, 6600);
    page.printable = QRect(150, 150, 4800, 6300);
    page.printer = true;
    return page;
}

void chartAndPreview(benchmark::State &state)
{
    const LoanInputs inputs;
    const RegionalSettings regional;
    GridModel grid;
    CalcState calc;
    cleanGrid(grid, inputs.mode);
    calculatePaymentTable(inputs, regional, grid, calc);
    PaymentChart chart;
    chart.setInputs(grid, inputs, regional);
    PrintPreview preview; // made once, as the program makes it
    const PageGeometry page = printerPage();
    for (auto _ : state) {
        chart.report.prepare(page);
        preview.setPages(&chart.report.pages(), [] { return true; });
        preview.show();
        QCoreApplication::processEvents();
        preview.previewArea()->sheet()->repaint();
        preview.done(0);
        preview.setPages(nullptr, {});
        chart.report.discardPages();
    }
}

void emptyPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        painter.end();
    }
}

void runCommand(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
}

void emptyPdfCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    runCommand(state, QCoreApplication::applicationFilePath(), {"--empty-pdf", dir.filePath("empty.pdf")});
}

void gridToolPdfCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    runCommand(state, QStringLiteral(TESSALY_GRID_TOOL), {"--pdf", dir.filePath("chart.pdf")});
}

// What the empty-page command runs: Qt started as the grid tool starts it,
// then one page with nothing on it.
int writeEmptyPdf(int argc, char **argv, const char *path)
{
    QGuiApplication app(argc, argv);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(path));
    QPainter painter(&printer);
    return painter.end() ? 0 : 1;
}

void gridToolPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList arguments{"--pdf", dir.filePath("chart.pdf")};
    for (auto _ : state) {
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        if (runGridTool(arguments, outStream, errStream) != 0)
            state.SkipWithError("tessaly-grid --pdf failed");
    }
}

} // namespace

BENCHMARK(chartAndPreview)->Name("chart/produce+preview")->Unit(benchmark::kMillisecond);
BENCHMARK(emptyPdfCommand)->Name("pdf/command: empty QPrinter page")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gridToolPdfCommand)->Name("pdf/command: tessaly-grid --pdf")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(emptyPdf)->Name("pdf/in-process: empty QPrinter page")->Unit(benchmark::kMillisecond);
BENCHMARK(gridToolPdf)->Name("pdf/in-process: tessaly-grid --pdf")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--empty-pdf") == 0)
        return writeEmptyPdf(argc, argv, argv[2]);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
