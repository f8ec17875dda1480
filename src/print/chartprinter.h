#pragma once

#include "preview.h"
#include "printerdialogs.h"
#include "qrchart.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;

namespace tessaly {

// The print command, the preview hook and the printer setup command, on the
// application's one printer, for the main window.
//
// How the main window uses it: it owns one ChartPrinter for the whole run
// (created with the window, after the error hook is installed) and calls
//
//   void TfrmMain::mnuFilePrintClick(QObject *)          // btnPrint, mnuFilePrint, mnuPopPrint
//   {
//       m_chartPrinter.print(this, ChartInputs{.grid = m_grid, .mode = <rgCalculate's item index>,
//                                              .loan = edtLoan->text(), .interest = edtInterest->text(),
//                                              .term = edtTerm->text(), .payment = edtPayment->text(),
//                                              .regional = m_regional});
//   }
//   void TfrmMain::mnuFilePrinterSetupClick(QObject *)   // mnuFilePrintSetup
//   {
//       m_chartPrinter.printerSetup(this);
//   }
//
// from its guarded handlers, as every other command. print() returns when the
// user closes the preview. When the chart cannot be produced (a header field
// that holds no number) it throws before any preview shows, so the window's
// guard hands the error to the error chain; printing from the preview hands
// its own failures to the chain and the preview stays open. Whether the print
// commands are enabled is the window's business (AllowPrinting and
// DisallowPrinting); nothing here touches them.
class ChartPrinter : public QObject {
    Q_OBJECT
public:
    // dialogs: the printer setup dialog; nullptr uses the platform's. The
    // caller keeps ownership of a dialogs object it passes.
    explicit ChartPrinter(PrinterDialogs *dialogs = nullptr, QObject *parent = nullptr);
    ~ChartPrinter() override;

    // The print command: produces the chart from the inputs on the printer's
    // page and shows it in the preview window modally; the pages are dropped
    // when the preview closes.
    void print(QWidget *window, const ChartInputs &inputs);

    // Another report (the amortization schedule) through the same printer
    // and preview: produced on the printer's page and shown modally over the
    // window; the report must outlive the call.
    void printReport(QWidget *window, BandedReport &report);

    // The printer setup command: the dialog on the application's printer. Its
    // choice of printer and paper holds for later charts of this run; it is
    // not stored. The dialog's result does not matter.
    void printerSetup(QWidget *window);

    // The application's printer; created on first use.
    QPrinter &printer();
    TfrmPreview &preview() { return *m_preview; }
    TQRPaymentChart &chart() { return m_chart; }

private:
    // The report engine's preview hook.
    void MyPreview();
    void showPreview(BandedReport &report);
    // Picks the default printer, or the first installed one, on its own
    // paper, when the printer has nowhere to print yet.
    void chooseInstalledPrinter();

    std::unique_ptr<QtPrinterDialogs> m_ownDialogs;
    PrinterDialogs *m_dialogs = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    TQRPaymentChart m_chart;
    std::unique_ptr<TfrmPreview> m_preview;
    QPointer<QWidget> m_window;
};

} // namespace tessaly
