#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace tessaly {

// What the About and Disclaimer windows share: a title bar without buttons,
// a fixed client size, Arial 11 px, centred on the screen, and a Close
// button. Esc and a close request from the window manager (its close
// button, which some decorations draw anyway, or Alt+F4) do what Close does.
class InfoDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton *closeButton = nullptr; // (btnClose)

public slots:
    // What the Close button does: ends the window's modal showing.
    void dismiss();

protected:
    InfoDialog(const QString &caption, int width, int height, QWidget *parent);

    // The window's white bevelled panel (objectName Panel1).
    static QFrame *makePanel(QWidget *parent, const QRect &geometry, const QString &accessibleName);
    // The "&Close" button with its picture, the window's default button.
    void addCloseButton(const QRect &geometry);

    void showEvent(QShowEvent *event) override;
};

} // namespace tessaly
