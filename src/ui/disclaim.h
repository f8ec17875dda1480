#pragma once

#include "infowindow.h"

class QFrame;
class QLabel;

namespace tessaly {

// The Disclaimer window: what the calculations are worth. Created afresh for
// each showing and closed only by its Close button.
class TfrmDisclaim : public TInfoDialog {
    Q_OBJECT
public:
    explicit TfrmDisclaim(QWidget *parent = nullptr);

    static QString caption(); // "Disclaimer"

public:
    // Controls, under the names they carry as objectName.
    QFrame *Panel1 = nullptr;
    QLabel *Label3 = nullptr, *Label10 = nullptr, *Label12 = nullptr;
};

} // namespace tessaly
