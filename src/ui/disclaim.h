#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tessaly {

// The Disclaimer window: what the calculations are worth. Created afresh for
// each showing and closed only by its Close button.
class TfrmDisclaim : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDisclaim(QWidget *parent = nullptr);

    static QString caption(); // "Disclaimer"

public slots:
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public:
    // Controls, under the names they carry as objectName.
    QFrame *Panel1 = nullptr;
    QLabel *Label3 = nullptr, *Label10 = nullptr, *Label12 = nullptr;
    QPushButton *btnClose = nullptr;
};

} // namespace tessaly
