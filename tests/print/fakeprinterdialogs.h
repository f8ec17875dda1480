#pragma once

// The printer setup dialog, scripted: it makes the choice the test gives it,
// and is the platform's printer dialog for as long as it lives.

#include "platform/platform.h"

#include <QPrinter>

#include <functional>

namespace tessaly::testing {

class ScriptedPrinterDialogs : public PrinterDialogs {
public:
    ScriptedPrinterDialogs() { Platform::setPrinterDialogs(this); }
    ~ScriptedPrinterDialogs() override { Platform::setPrinterDialogs(nullptr); }
    ScriptedPrinterDialogs(const ScriptedPrinterDialogs &) = delete;
    ScriptedPrinterDialogs &operator=(const ScriptedPrinterDialogs &) = delete;

    bool printerSetup(QWidget *parent, QPrinter &printer) override
    {
        ++shown;
        parents.append(parent);
        printers.append(&printer);
        if (accept && choose)
            choose(printer);
        return accept;
    }

    int shown = 0;
    QList<QWidget *> parents;
    QList<QPrinter *> printers;
    bool accept = true;
    std::function<void(QPrinter &)> choose; // what the user picks, when accepting
};

// The choice of printing to a PDF file on the given paper.
inline std::function<void(QPrinter &)> pdfFile(const QString &path, QPageSize paper = QPageSize(QPageSize::A4),
                                               QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return [=](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(paper);
        printer.setPageOrientation(orientation);
    };
}

} // namespace tessaly::testing
