#pragma once

// The print path as the windows see it: the Payment Chart's print and
// preview, another report through the same printer and preview, and the
// printer setup. The program opens it from its print module on first use;
// ChartPrinter (chartprinter.h) is the one made. Nothing here needs the
// print path's code, so the windows that name it link none of it.

#include <memory>

class QWidget;

namespace tessaly {

class BandedReport;
class GridModel;
class RegionalSettings;
struct LoanInputs;

class PrintComponent {
public:
    virtual ~PrintComponent() = default;
    // See ChartPrinter for each.
    virtual void print(QWidget *window, const GridModel &grid, const LoanInputs &inputs,
                       const RegionalSettings &regional) = 0;
    virtual void printReport(QWidget *window, BandedReport &report) = 0;
    virtual void printerSetup(QWidget *window) = 0;
    // The first print made ready ahead of it (ChartPrinter::preparePreview):
    // the arguments must outlive the component.
    virtual void preparePreview(const GridModel &grid, const LoanInputs &inputs,
                                const RegionalSettings &regional) = 0;
};

std::unique_ptr<PrintComponent> makePrintComponent();

// The print module's entry, the same made through a C name.
using PrintComponentEntry = PrintComponent *();
inline constexpr char kPrintComponentEntry[] = "tessaly_make_print_component";

} // namespace tessaly
