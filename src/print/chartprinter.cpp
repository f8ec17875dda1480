#include "chartprinter.h"

#include "printerpage.h"

#include "platform/memory.h"
#include "platform/platform.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QWindow>

namespace tessaly {

namespace {
// The platform's printer dialog wherever the print path is: in a program
// that links it, and in the print module once that is opened.
[[maybe_unused]] const bool named = [] {
    static QtPrinterDialogs dialogs;
    Platform::setDefaultPrinterDialogs(&dialogs);
    return true;
}();
} // namespace

ChartPrinter::ChartPrinter(QObject *parent) : QObject(parent)
{
    m_reportPrinter.previewHook = [this] { showPreview(m_reportPrinter); };
}

std::unique_ptr<PrintComponent> makePrintComponent() { return std::make_unique<ChartPrinter>(); }

ChartPrinter::~ChartPrinter()
{
    // A query still under way ends before the printer it makes is dropped.
    if (m_printerQuery.valid())
        m_printerQuery.wait();
}

namespace {

// The application's printer as the print system gives it.
std::unique_ptr<QPrinter> askForPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Qt may have picked the system's default printer itself, on its own
    // paper rather than the printer's.
    if (hasPrintTarget(*printer))
        usePrinterPaper(*printer);
    return printer;
}

} // namespace

PrintPreview &ChartPrinter::preview()
{
    // Built on first use: start-up need not wait for a window it may never show.
    if (!m_preview) {
        m_preview = std::make_unique<PrintPreview>();
        releaseBackingStoreWhenClosed(m_preview.get());
    }
    return *m_preview;
}

void ChartPrinter::preparePrinter()
{
    // A printer is a plain object that may be made on another thread; the
    // window goes on meanwhile, whatever the print system takes to answer.
    if (!m_printer && !m_printerQuery.valid())
        m_printerQuery = std::async(std::launch::async, [this] {
            std::unique_ptr<QPrinter> printer = askForPrinter();
            // Told on the window's thread, where the preview may be prepared.
            QMetaObject::invokeMethod(this, [this] { paintPreparedPreview(); }, Qt::QueuedConnection);
            return printer;
        });
}

void ChartPrinter::preparePreview(const GridModel &grid, const LoanInputs &inputs, const RegionalSettings &regional)
{
    m_previewSource = PreviewSource{&grid, &inputs, &regional};
    preview();
    if (m_printer)
        paintPreparedPreview();
    else
        preparePrinter();
}

void ChartPrinter::paintPreparedPreview()
{
    // Not while a preview is up: that one has the window and the printer.
    if (!m_previewSource || m_window || (m_preview && m_preview->isVisible()))
        return;
    const PreviewSource source = *std::exchange(m_previewSource, std::nullopt);
    QPrinter &p = printer();
    const QPageLayout kept = p.pageLayout();
    const auto restore = qScopeGuard([&p, &kept] { p.setPageLayout(kept); });
    PaymentChart chart;
    chart.setInputs(*source.grid, *source.inputs, *source.regional);
    ReportPrinter run(chart.report);
    run.setPrinter(&p);
    run.previewHook = [this, &run] {
        PrintPreview &window = preview();
        window.setPages(&run.report().pages(), {});
        const auto forget = qScopeGuard([&window] { window.setPages(nullptr, {}); });
        window.paintOutOfSight();
    };
    try {
        run.preview();
    } catch (const std::exception &) {
        // Inputs the chart cannot show: the first print command says so.
    }
    // The page painted at full size is gone again.
    releaseFreedHeap();
}

QPrinter &ChartPrinter::printer()
{
    // Made on first use, unless it was prepared: asking the print system for
    // its printers can take a moment, which start-up should not wait for.
    if (!m_printer) {
        m_printer = m_printerQuery.valid() ? m_printerQuery.get() : askForPrinter();
        m_reportPrinter.setPrinter(m_printer.get());
    }
    return *m_printer;
}

void ChartPrinter::chooseInstalledPrinter()
{
    QPrinter &p = printer();
    if (hasPrintTarget(p))
        return;
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (!names.isEmpty())
            name = names.first();
    }
    if (name.isEmpty())
        return;
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(name);
    usePrinterPaper(p);
}

void ChartPrinter::print(QWidget *window, const GridModel &grid, const LoanInputs &inputs,
                         const RegionalSettings &regional)
{
    chooseInstalledPrinter();
    m_window = window;
    m_chart.setInputs(grid, inputs, regional);
    const auto forget = qScopeGuard([this] {
        m_chart.clearInputs();
        m_window = nullptr;
    });
    m_reportPrinter.preview();
}

void ChartPrinter::printReport(QWidget *window, BandedReport &report)
{
    chooseInstalledPrinter();
    m_window = window;
    const auto forget = qScopeGuard([this] { m_window = nullptr; });
    // A run of its own on the application's printer, so that the chart's
    // run keeps its report and hook.
    ReportPrinter run(report);
    run.setPrinter(&printer());
    run.previewHook = [this, &run] { showPreview(run); };
    run.preview();
}

void ChartPrinter::showPreview(ReportPrinter &run)
{
    PrintPreview &window = preview();
    window.setPages(&run.report().pages(), [&run] { return run.print(); });
    const auto forget = qScopeGuard([&window] { window.setPages(nullptr, {}); });
    // Over the window that asked for it, which it blocks while it is open.
    window.winId();
    if (m_window && m_window->window()->windowHandle())
        window.windowHandle()->setTransientParent(m_window->window()->windowHandle());
    window.exec();
}

void ChartPrinter::printerSetup(QWidget *window)
{
    chooseInstalledPrinter();
    QPrinter &p = printer();
    const auto queue = [&p] { return p.outputFormat() == QPrinter::NativeFormat ? p.printerName() : QString(); };
    const QString queueBefore = queue();
    const QPageSize paperBefore = p.pageLayout().pageSize();
    Platform::printerDialogs().printerSetup(window, p);
    // Another printer with the paper left as it was takes that printer's
    // own paper; a paper the user chose stays. Either way the page is the
    // printer's printable area for that paper.
    if (!queue().isEmpty() && queue() != queueBefore && p.pageLayout().pageSize().isEquivalentTo(paperBefore))
        usePrinterPaper(p);
    else if (hasPrintTarget(p))
        usePrintableArea(p);
}

} // namespace tessaly

extern "C" Q_DECL_EXPORT tessaly::PrintComponent *tessaly_make_print_component()
{
    return tessaly::makePrintComponent().release();
}
