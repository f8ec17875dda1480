/*
 * Provides a fixed-size dialog that is centred when the program shows it and is left through its
 * Close button. The constructor prepares the window, and a derived class adds panels and the
 * button. addCloseButton must run before the first show, because showEvent dereferences btnClose.
 * The key and close handlers stop Esc and window manager requests before QDialog can act on them.
 */
#include "infowindow.h"

#include "platform/errorhook.h"
#include "platform/pictures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace tessaly {

namespace {
// Centres the outer frame in the screen's available area, which leaves out taskbars. The area's
// own origin is added because a second screen need not start at 0,0. With an area of 1920 by 1040
// at 0,0 and a frame of 400 by 300, the window moves to 760,370.
void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}
} // namespace

TInfoDialog::TInfoDialog(const QString &caption, int width, int height, QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFixedSize(width, height);
    setSizeGripEnabled(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
}

QFrame *TInfoDialog::makePanel(QWidget *parent, const QRect &geometry, const QString &accessibleName)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(accessibleName);
    panel->setGeometry(geometry);
    // A sunken box of one-pixel lines: dark then light outside, light then
    // dark inside, the lowered outer and raised inner bevel.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    // A child widget does not fill its background by default; without this the white Window colour
    // set below would not be painted.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

void TInfoDialog::addCloseButton(const QRect &geometry)
{
    btnClose = new QPushButton(closePicture(), QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAccessibleName(QStringLiteral("Close"));
    btnClose->setGeometry(geometry);
    btnClose->setIconSize(QSize(16, 16));
    btnClose->setDefault(true);
    btnClose->setFocus();
    connect(btnClose, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnCloseClick(); }); });
}

void TInfoDialog::BtnCloseClick() { done(QDialog::Rejected); }

void TInfoDialog::showEvent(QShowEvent *event)
{
    // Only a show made by the program centres the window; a restore by the window system keeps its
    // position.
    if (!event->spontaneous()) {
        centreOnScreen(this);
        btnClose->setFocus();
    }
    QDialog::showEvent(event);
}

void TInfoDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog::keyPressEvent would reject the dialog on Esc, so the key is taken before the base
    // class sees it. Other keys, such as Enter for the default button, still go there.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Esc does nothing in these windows
        return;
    }
    QDialog::keyPressEvent(event);
}

void TInfoDialog::closeEvent(QCloseEvent *event)
{
    // Only the Close button closes these windows; a close request from the
    // window manager (Alt+F4, a taskbar menu) is turned down.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close() called by the program is not spontaneous and takes the normal path.
    QDialog::closeEvent(event);
}

} // namespace tessaly
