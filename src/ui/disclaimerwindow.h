#pragma once

#include "infodialog.h"

class QFrame;
class QLabel;

namespace tessaly {

// The Disclaimer window: what the calculations are worth. Created afresh for
// each showing and closed only by its Close button.
class DisclaimerWindow : public InfoDialog {
    Q_OBJECT
public:
    explicit DisclaimerWindow(QWidget *parent = nullptr);

    static QString caption(); // "Disclaimer"

public:
    // The controls, top to bottom, with their objectNames in brackets.
    QFrame *panel = nullptr;           // (Panel1)
    QLabel *approximateNote = nullptr; // (Label3)
    QLabel *noWarrantyNote = nullptr;  // (Label10), in red
    QLabel *adviceNote = nullptr;      // (Label12)
};

} // namespace tessaly
