#pragma once

#include "report/bandedreport.h"

#include <functional>

class QPrinter;

namespace tessaly {

// A report run for a printer: laid out on the printer's page, shown, and
// printed from the pages it kept.
class ReportPrinter {
public:
    explicit ReportPrinter(BandedReport &report) : m_report(report) {}
    ReportPrinter(const ReportPrinter &) = delete;
    ReportPrinter &operator=(const ReportPrinter &) = delete;

    BandedReport &report() const { return m_report; }

    // The printer whose page the report is laid out for and which prints it;
    // none means the engine's default page and nothing to print on.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    QPrinter *printer() const { return m_printer; }

    // Shows the pages once a preview run has produced them.
    std::function<void()> previewHook;

    // Sets the report's orientation on the printer, produces the pages on its
    // printable area for that orientation (the default page when it has
    // nowhere to print), calls the preview hook, and discards the pages when
    // the hook returns or the run fails.
    void preview();

    // Prints the kept pages on the printer: all of them, one copy, no dialog,
    // with the report's title as job name. Returns false and sends nothing
    // when there is no printer to print on; throws PrintError when printing
    // fails: a PDF file not written whole, a job the print system did not
    // take.
    bool print();

private:
    BandedReport &m_report;
    QPrinter *m_printer = nullptr;
};

} // namespace tessaly
