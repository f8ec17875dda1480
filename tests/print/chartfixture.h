#pragma once

// A Payment Chart over a computed grid, with a fixed clock and United States
// settings, and the pages it produces as recorded drawing.

#include "recordingdevice.h"

#include "grid/loangrid.h"
#include "print/chartprinter.h"
#include "report/paymentchart.h"

#include <QLocale>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace tessaly::testing {

// Runs `check` once the preview is showing, then closes it whatever happened.
inline void duringPreview(ChartPrinter &printer, std::function<void(PrintPreview &)> check)
{
    QTimer::singleShot(0, &printer, [&printer, check] {
        PrintPreview &preview = printer.preview();
        const auto close = qScopeGuard([&preview] {
            if (preview.isVisible())
                preview.done(QDialog::Rejected);
        });
        check(preview);
    });
}

// Starting inputs, as the entry fields show them.
inline LoanInputs startingInputs(CalcMode mode)
{
    LoanInputs in;
    in.mode = mode;
    return in;
}

struct ChartFixture {
    explicit ChartFixture(CalcMode mode, const LoanInputs &loanInputs = {}) : inputs(loanInputs)
    {
        inputs.mode = mode;
        cleanGrid(grid, mode);
        CalcState state;
        calculatePaymentTable(inputs, regional, grid, state);
        chart.setInputs(grid, inputs, regional);
        chart.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        chart.setClock([this] { return now; });
    }

    GridModel grid;
    LoanInputs inputs;
    RegionalSettings regional;
    PaymentChart chart;
    QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
};

// A printer-like page: US Letter at 600 dpi with a quarter inch that the
// printer cannot reach on every side.
inline PageGeometry printerPage(int dpi = 600, double printableHeightInches = 10.5)
{
    PageGeometry page;
    page.dpiX = dpi;
    page.dpiY = dpi;
    page.paper = QRect(0, 0, dpi * 17 / 2, dpi * 11);
    page.printable = QRect(dpi / 4, dpi / 4, dpi * 8, int(dpi * printableHeightInches));
    page.printer = true;
    return page;
}

} // namespace tessaly::testing
