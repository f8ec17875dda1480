/*
 * Sets up the common frame of small fixed-size dialogs: the constructor prepares the window, and a
 * derived class then adds its panels and its Close button. showEvent dereferences closeButton, so
 * addCloseButton must have run before the dialog is first shown. A click on the button goes
 * through dismiss to done(), which hides the dialog and makes a running exec() return Rejected.
 */
#include "infodialog.h"

#include "branding/typeface.h"
#include "platform/errorhook.h"
#include "platform/pictures.h"
#include "platform/windowstyle.h"

#include <QFrame>
#include <QShowEvent>
#include <QPushButton>

namespace tessaly {

InfoDialog::InfoDialog(const QString &caption, int width, int height, QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFixedSize(width, height);
    setSizeGripEnabled(false);
    setFont(programFont());
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
}

QFrame *InfoDialog::makePanel(QWidget *parent, const QRect &geometry, const QString &accessibleName)
{
    QFrame *panel = makeBevelledPanel(parent, geometry);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(accessibleName);
    return panel;
}

void InfoDialog::addCloseButton(const QRect &geometry)
{
    closeButton = new QPushButton(closePicture(), QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setAccessibleName(QStringLiteral("Close"));
    closeButton->setGeometry(geometry);
    closeButton->setIconSize(QSize(16, 16));
    closeButton->setDefault(true);
    closeButton->setFocus();
    connectGuarded(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
}

void InfoDialog::dismiss() { done(QDialog::Rejected); }

void InfoDialog::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Skipping it leaves the window where the user has moved it.
    if (!event->spontaneous()) {
        centreOnScreen(this);
        closeButton->setFocus();
    }
    QDialog::showEvent(event);
}

} // namespace tessaly
