#pragma once

#include "platform/printerdialogs.h"

namespace tessaly {

// The platform's dialog: every installed printer and printing to a PDF file,
// with the paper size; no page range or copies, since the chart always prints
// whole and once. Platform's printer dialogs from the moment the print path
// is linked or opened.
class QtPrinterDialogs : public PrinterDialogs {
public:
    bool printerSetup(QWidget *parent, QPrinter &printer) override;
};

} // namespace tessaly
