#pragma once

class QPrinter;
class QWidget;

namespace tessaly {

// The printer setup dialog, behind an interface so that tests script it
// instead of waiting on a modal box. The platform's own (QtPrinterDialogs,
// print/qtprinterdialogs.h) comes with the print path, which needs Qt's
// print support.
class PrinterDialogs {
public:
    virtual ~PrinterDialogs() = default;
    // Lets the user choose the printer (or printing to a PDF file) and its
    // paper for `printer`, which takes the choice when the user accepts.
    // Returns whether the user accepted.
    virtual bool printerSetup(QWidget *parent, QPrinter &printer) = 0;
};

} // namespace tessaly
