#include "reportprinter.h"

#include "printerpage.h"

#include "report/pdfdocument.h"
#ifdef TESSALY_HAVE_CUPS
#include "cupsjob.h"
#endif

#include <QPrinter>
#include <QScopeGuard>

namespace tessaly {

void ReportPrinter::preview()
{
    PageGeometry page = PageGeometry::defaultPage();
    if (m_printer) {
        m_printer->setPageOrientation(m_report.settings.orientation);
        if (hasPrintTarget(*m_printer)) {
            usePrintableArea(*m_printer);
            page = PageGeometry::ofDevice(*m_printer);
        }
    }
    auto discard = qScopeGuard([this] { m_report.discardPages(); });
    m_report.prepare(page);
    if (!m_report.pages().isEmpty() && previewHook)
        previewHook();
}

bool ReportPrinter::print()
{
    if (!m_printer || !hasPrintTarget(*m_printer))
        return false;
    const QString &title = m_report.settings.title;
    const PageStore &pages = m_report.pages();
    m_printer->setCopyCount(1);
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setDocName(title);
    if (pages.isEmpty())
        return true;
    // Qt's own engines report success whatever happened to a PDF file's
    // writes or to the job they handed to the print system, so the pages go
    // out as a document of our own whose delivery is checked.
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        saveDocument(m_printer->outputFileName(), pdfDocument(pages, m_printer->pageLayout(), title),
                     m_report.settings.what);
        return true;
    }
#ifdef TESSALY_HAVE_CUPS
    submitPdfJob(m_printer->printerName(), title, pdfDocument(pages, m_printer->pageLayout(), title),
                 m_printer->pageLayout().pageSize());
#else
    // Where the platform's engine is the only way to the printer, it
    // reports a failed job through the printer's state.
    pages.print(*m_printer);
    if (m_printer->printerState() == QPrinter::Error || m_printer->printerState() == QPrinter::Aborted)
        throw PrintError("the printer did not take the print job");
#endif
    return true;
}

} // namespace tessaly
