#pragma once

// The application's printer set up to take a report's pages: its paper and
// printable area, and whether it has anywhere to send them.

class QPrinter;

namespace tessaly {

// Puts the printer on the paper its queue uses by default, portrait, with
// the printable area it reports (see usePrintableArea). For a printer just
// chosen, whose page layout still holds what the last one, or Qt, had.
void usePrinterPaper(QPrinter &printer);

// Keeps the printer's paper and makes its page the whole sheet, with the
// printer's own unprintable edges as the margins for that paper and
// orientation: the report starts at the printable corner, nothing added.
void usePrintableArea(QPrinter &printer);

// Whether the printer has somewhere to send pages: a printer of the system, or
// a PDF file that the printer setup dialog named.
bool hasPrintTarget(const QPrinter &printer);

} // namespace tessaly
