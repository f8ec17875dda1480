/*
 * Shows Qt's print dialog as a setup step that works on the caller's printer and reports whether
 * the user accepted it.
 */
#include "qtprinterdialogs.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace tessaly {

bool QtPrinterDialogs::printerSetup(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only chooses; printing happens from the preview.
    for (QDialogButtonBox *buttons : dialog.findChildren<QDialogButtonBox *>()) {
        // button() returns null for a box that has no OK button, so such a box is passed over.
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessaly
