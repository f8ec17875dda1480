#pragma once

class QPrinter;
class QWidget;

namespace tessaly {

// The printer setup dialog, behind an interface so that tests script it
// instead of waiting on a modal box.
class PrinterDialogs {
public:
    virtual ~PrinterDialogs() = default;
    // Lets the user choose the printer (or printing to a PDF file) and its
    // paper for `printer`, which takes the choice when the user accepts.
    // Returns whether the user accepted.
    virtual bool printerSetup(QWidget *parent, QPrinter &printer) = 0;
};

// The platform's dialog: every installed printer and printing to a PDF file,
// with the paper size; no page range or copies, since the chart always prints
// whole and once.
class QtPrinterDialogs : public PrinterDialogs {
public:
    bool printerSetup(QWidget *parent, QPrinter &printer) override;
};

} // namespace tessaly
