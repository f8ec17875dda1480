// The window's parts linked in directly, for the programs that test it: the
// print path and the update component as the modules would give them.

#include "components.h"
#include "mainwindow.h"
#include "print/chartprinter.h"
#include "update/updatechecker.h"

namespace tessaly {

std::unique_ptr<UpdateComponent> openUpdateComponent(QObject *owner, std::function<void()> endApplication)
{
    return makeUpdateComponent(owner, std::move(endApplication));
}

std::unique_ptr<PrintComponent> openPrintComponent() { return makePrintComponent(); }

ChartPrinter &MainWindow::chartPrinter() { return static_cast<ChartPrinter &>(m_print.get()); }

UpdateChecker &MainWindow::updateChecker() { return updateComponent().checker(); }

} // namespace tessaly
