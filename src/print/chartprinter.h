#pragma once

#include "printcomponent.h"
#include "printpreview.h"
#include "qtprinterdialogs.h"
#include "reportprinter.h"

#include "report/paymentchart.h"

#include <QObject>
#include <QPointer>

#include <future>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace tessaly {

// The print command, the preview hook and the printer setup command, on the
// application's one printer.
//
// The window owns one ChartPrinter for the whole run (created after the
// error hook is installed) and calls print() and printerSetup() from its
// guarded command handlers, as every other command. print() returns when the
// user closes the preview. When the chart cannot be produced (a header field
// that holds no number) it throws before any preview shows, so the window's
// guard hands the error to the error chain; printing from the preview hands
// its own failures to the chain and the preview stays open. Whether the print
// commands are enabled is the window's business; nothing here touches them.
class ChartPrinter : public QObject, public PrintComponent {
    Q_OBJECT
public:
    explicit ChartPrinter(QObject *parent = nullptr);
    ~ChartPrinter() override;

    // The print command: produces the chart from the inputs on the printer's
    // page and shows it in the preview window modally; the pages are dropped
    // when the preview closes.
    void print(QWidget *window, const GridModel &grid, const LoanInputs &inputs,
               const RegionalSettings &regional) override;

    // Another report (the amortization schedule) through the same printer
    // and preview: produced on the printer's page and shown modally over the
    // window, the pages dropped when the preview closes. The report's
    // handlers must have what they read until the call returns.
    void printReport(QWidget *window, BandedReport &report) override;

    // The printer setup command: the platform's printer setup dialog on the
    // application's printer. Its choice of printer and paper holds for later
    // charts of this run; it is not stored. The dialog's result does not
    // matter.
    void printerSetup(QWidget *window) override;

    // The application's printer; created on first use, or taken from
    // preparePrinter()'s query, waiting for it to end if need be.
    QPrinter &printer();
    // Starts asking the print system for the printer on a thread of its own,
    // so that the first print need not wait for the answer.
    void preparePrinter();
    // Gets the first print command ready out of sight: the printer asked
    // for as preparePrinter() does and, once it has answered, a chart of
    // these inputs produced on its page and painted once in the preview
    // window, so that the fonts, glyphs and styles the first preview needs
    // are there. Nothing of that chart is kept, and the printer's page is
    // left as it was; a print command always produces its own chart. The
    // arguments must outlive this object.
    void preparePreview(const GridModel &grid, const LoanInputs &inputs, const RegionalSettings &regional) override;
    // The preview window; built on first use.
    PrintPreview &preview();
    PaymentChart &chart() { return m_chart; }

private:
    // A run's preview hook: its kept pages in the preview window, printed
    // through the run.
    void showPreview(ReportPrinter &run);
    // Picks the default printer, or the first installed one, on its own
    // paper, when the printer has nowhere to print yet.
    void chooseInstalledPrinter();
    // preparePreview()'s chart, once the printer has answered.
    void paintPreparedPreview();

    std::unique_ptr<QPrinter> m_printer;
    std::future<std::unique_ptr<QPrinter>> m_printerQuery;
    PaymentChart m_chart;
    ReportPrinter m_reportPrinter{m_chart.report};
    std::unique_ptr<PrintPreview> m_preview;
    QPointer<QWidget> m_window;
    struct PreviewSource {
        const GridModel *grid;
        const LoanInputs *inputs;
        const RegionalSettings *regional;
    };
    std::optional<PreviewSource> m_previewSource;
};

} // namespace tessaly
