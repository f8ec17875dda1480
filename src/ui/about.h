#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tessaly {

class TUrlLabel;

// The About window: who makes the program, a link to the maker's web site
// and one to its comments address. Created afresh for each showing and closed
// only by its Close button; Esc and the window manager's close are ignored.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    static QString caption(); // "About Tessaly, 1.6.07"

public slots:
    void BtnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public:
    // Controls, under the names they carry as objectName.
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label10 = nullptr, *Label12 = nullptr;
    TUrlLabel *UrlLabel1 = nullptr, *UrlLabel2 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *btnClose = nullptr;
};

// What the About and Disclaimer windows share.
namespace infowindow {
// Title bar without buttons, fixed client size, Arial 11 px, black text.
void setUpWindow(QDialog *dialog, const QString &caption, int width, int height);
// The white panel with a lowered outer and a raised inner bevel.
QFrame *makePanel(QWidget *parent, const QRect &geometry, const QString &accessibleName);
// The "&Close" button with its picture; the window's default button.
QPushButton *makeCloseButton(QDialog *dialog, const QRect &geometry);
// Places the window's frame in the middle of its screen's work area.
void centreOnScreen(QWidget *window);
// Esc does nothing in these windows; true when the key was swallowed.
bool swallowEscape(QKeyEvent *event);
} // namespace infowindow

} // namespace tessaly
