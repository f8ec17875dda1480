#include "printerpage.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace tessaly {

void usePrinterPaper(QPrinter &printer)
{
    const QPrinterInfo queue(printer);
    if (!queue.isNull()) {
        const QPageSize paper = queue.defaultPageSize();
        if (paper.isValid())
            printer.setPageSize(paper);
    }
    printer.setPageOrientation(QPageLayout::Portrait);
    usePrintableArea(printer);
}

void usePrintableArea(QPrinter &printer)
{
    // Setting the paper again makes the print engine fetch the printer's
    // unprintable edges for the current orientation.
    printer.setPageSize(printer.pageLayout().pageSize());
    printer.setFullPage(true);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

bool hasPrintTarget(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && printer.isValid();
}

} // namespace tessaly
