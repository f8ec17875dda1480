/*
 * Builds a fixed-size dialog that shows our version beside the one the component read from the
 * version page, and offers the download when the page's is newer. The constructor lays out every
 * widget and fills in the local values; the first show queues a check, which has the component
 * read the page and copies the results into the labels. The version label is then the input of the
 * comparison that enables the retrieve button, and that button hands control back to the
 * component. The dialog holds only a reference to the component, which must therefore outlive it.
 */
#include "wupdate.h"

#include "infopage.h"
#include "updatewindows.h"
#include "webfileinfo.h"

#include "branding/branding.h"
#include "platform/errorhook.h"
#include "branding/logo.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QToolButton>

namespace tessaly {

namespace {

// The value colours carry the state: silver for values not read yet, blue once the page has been
// read, green for the local values. Red is for the status line after a successful check.
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Sized in pixels, not points, so the text keeps its proportion to the pixel geometries laid out
// below.
QFont arial11(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}


} // namespace

// CustomizeWindowHint with only the title hint asks for a title bar without a close button. Escape
// still rejects the dialog through QDialog's own key handling.
TfrmUpdate::TfrmUpdate(TWebFileInfo &webFileInfo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), WebFileInfo(webFileInfo)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Orvanta Software Update Center"));
    setFixedSize(428, 231);
    setFont(arial11());

    btnCheckForUpdate = addButton("btnCheckForUpdate", QStringLiteral("Check for Update"), QRect(18, 200, 115, 25));
    // Not shown: showEvent starts the check itself.
    btnCheckForUpdate->hide();
    btnRetrieveUpdate = addButton("btnRetrieveUpdate", QStringLiteral("Retrieve Update"), QRect(157, 200, 115, 25));
    // Stays disabled until CheckUpdate has found a newer version.
    btnRetrieveUpdate->setEnabled(false);
    btnClose = addButton("btnClose", QStringLiteral("Close"), QRect(295, 200, 115, 25));
    connect(btnCheckForUpdate, &QToolButton::clicked, this, [this] { guarded(this, [this] { CheckUpdate(); }); });
    connect(btnRetrieveUpdate, &QToolButton::clicked, this, [this] { guarded(this, [this] { RetrieveUpdate(); }); });
    connect(btnClose, &QToolButton::clicked, this, [this] { guarded(this, [this] { CloseUpdateCenter(); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Panel1"));
    Panel1->setGeometry(6, 6, 416, 186);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // Without this the frame would not paint its Window colour, and the white set below would have
    // no effect.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    // Inset by one pixel on each side (416 - 2 = 414, 186 - 2 = 184), so the raised line lies just
    // inside the panel's sunken one.
    auto *innerBevel = new QFrame(Panel1);
    innerBevel->setGeometry(1, 1, 414, 184);
    innerBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    innerBevel->setLineWidth(1);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image1"));
    Image1->setPixmap(makerLogoPicture());
    Image1->setGeometry(268, 25, 144, 155);

    Label7 = addLabel("Label7", QStringLiteral("Current Application"), QRect(124, 14, 107, 14), kBlack, true);
    Label1 = addLabel("Label1", QStringLiteral("Application Name:"), QRect(32, 34, 86, 14), kBlack, false, true);
    lblApplicationName = addLabel("lblApplicationName", QStringLiteral(" Tessaly"), QRect(124, 34, 135, 14), kGreen);
    Label2 = addLabel("Label2", QStringLiteral("Developer:"), QRect(66, 53, 52, 14), kBlack, false, true);
    lblDeveloper = addLabel("lblDeveloper", QStringLiteral(" Orvanta Software"), QRect(124, 53, 114, 14), kGreen);
    Label8 = addLabel("Label8", QStringLiteral("Current Version:"), QRect(38, 72, 80, 14), kBlack, false, true);
    lblCurrentVersion =
        addLabel("lblCurrentVersion", QStringLiteral(" Current Version"), QRect(124, 72, 80, 14), kGreen);
    Label10 = addLabel("Label10", QStringLiteral("Current Compile Date:"), QRect(14, 91, 104, 14), kBlack, false, true);
    lblCurrentCompileDate =
        addLabel("lblCurrentCompileDate", QStringLiteral(" Current Compile Date"), QRect(124, 91, 104, 14), kGreen);
    lblUpdateStatus =
        addLabel("lblUpdateStatus", QStringLiteral("Update Status:  Unknown"), QRect(124, 131, 137, 14), kBlack, true);
    Label4 = addLabel("Label4", QStringLiteral("Version on Server:"), QRect(26, 153, 92, 14), kBlack, false, true);
    lblVersion = addLabel("lblVersion", QStringLiteral("Status Unknown"), QRect(124, 153, 80, 14), kSilver);
    Label3 = addLabel("Label3", QStringLiteral("Compile Date:"), QRect(267, 134, 65, 14), kBlack, false, true);
    lblDate = addLabel("lblDate", QStringLiteral("Status Unknown"), QRect(340, 134, 80, 14), kSilver);
    Label5 = addLabel("Label5", QStringLiteral("Online Information:"), QRect(243, 95, 89, 14), kBlack, false, true);
    lblReadMe = addLabel("lblReadMe", QStringLiteral("Status Unknown"), QRect(339, 96, 250, 14), kSilver, false, false, true);
    Label6 = addLabel("Label6", QStringLiteral("Download URL:"), QRect(257, 115, 75, 14), kBlack, false, true);
    lblURL = addLabel("lblURL", QStringLiteral("Status Unknown"), QRect(339, 115, 250, 14), kSilver, false, false, true);
    // Filled like the others, never shown.
    for (QLabel *hidden : {Label3, lblDate, Label5, lblReadMe, Label6, lblURL})
        hidden->hide();

    // Must come after the labels exist, because it writes into two of them.
    FormCreate();
}

QLabel *TfrmUpdate::addLabel(const char *name, const QString &text, const QRect &geometry, const QColor &colour,
                             bool bold, bool rightAligned, bool fixedSize)
{
    // Label positions count from the panel's corner, whereas the buttons, children of the dialog,
    // count from the dialog's.
    auto *label = new QLabel(Panel1);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(QString::fromLatin1(name));
    // Several of these show what the server said: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(arial11(bold));
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setAutoFillBackground(false);
    label->setGeometry(geometry);
    // QRect::right() is x + width - 1, so Label1 at x 32 with width 86 stores 117. setText reads
    // both properties as well as the font and alignment, so all of these have to be set before it
    // is called.
    label->setProperty("tessalyRightEdge", geometry.right());
    label->setProperty("tessalyFixedSize", fixedSize);
    setText(label, text);
    paint(label, colour);
    return label;
}

void TfrmUpdate::setText(QLabel *label, const QString &text)
{
    label->setText(text);
    if (label->property("tessalyFixedSize").toBool())
        return;
    // The others take the width of their text, the right-aligned captions
    // keeping their right edge so that they stay lined up with the values.
    const int width = label->sizeHint().width();
    const bool right = label->alignment() & Qt::AlignRight;
    // The + 1 undoes the - 1 in QRect::right(). With a stored edge of 117 and a text 90 pixels
    // wide, left becomes 28 and the label covers 28 to 117.
    const int left = right ? label->property("tessalyRightEdge").toInt() - width + 1 : label->x();
    label->setGeometry(left, label->y(), width, label->height());
}

QToolButton *TfrmUpdate::addButton(const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

// Changes a copy of the label's palette, so its other colours survive. The colour also survives
// later setText calls, which touch only text and geometry.
void TfrmUpdate::paint(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Replaces the placeholder texts given in the constructor with the values built into the program.
void TfrmUpdate::FormCreate()
{
    setText(lblCurrentVersion, kAppVersion);
    setText(lblCurrentCompileDate, QString::fromLatin1(kCompileDate));
}

void TfrmUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show event, such as after hiding and showing again, must not start a second check.
    if (FActivated)
        return;
    // Activated once, when first shown: the check runs from the dialog's
    // own loop, so the dialog is up behind the wait window.
    FActivated = true;
    CentreOnScreen(this);
    // With the dialog as context object, Qt drops the queued call if the dialog is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this, [this] { guarded(this, [this] { CheckUpdate(); }); }, Qt::QueuedConnection);
}

void TfrmUpdate::CheckUpdate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so each set needs exactly one restore. The guard covers the
    // normal end and an exception alike.
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    if (!WebFileInfo.GetInfo()) {
        // The cursor is restored early so that the message does not appear under the wait cursor.
        // Dismissing the guard first prevents a second restore on return. The labels keep their
        // previous texts, and the retrieve button is left as it was.
        restoreCursor.dismiss();
        QApplication::restoreOverrideCursor();
        Platform::messages().show(this, kAppTitle, QStringLiteral("Get Info failed due to:\r\n") + WebFileInfo.LastError(),
                                  MessageIcon::None, MessageButtons::Ok);
        return;
    }

    // The heading turns red for both outcomes; only its text is replaced below when nothing newer
    // is found.
    paint(lblUpdateStatus, kRed);
    setText(lblUpdateStatus, QStringLiteral("Update Information"));
    for (QLabel *value : {lblDate, lblVersion, lblReadMe, lblURL})
        paint(value, kBlue);
    setText(lblDate, WebFileInfo.ProductDateStr());
    setText(lblVersion, WebFileInfo.ProductVersion());
    setText(lblReadMe, WebFileInfo.ProductReadMe());
    setText(lblURL, WebFileInfo.DownloadURL());

    // Reads the version label, so it has to follow the setText calls above.
    if (IsUpdateAvailable())
        btnRetrieveUpdate->setEnabled(true);
    else
        setText(lblUpdateStatus, QStringLiteral("No Update Available"));
}

// Compares against the label's text, not the component's value, so the answer means something only
// after a successful CheckUpdate. The label must show the version exactly as received: any prefix
// or decoration added to it would enter the comparison.
bool TfrmUpdate::IsUpdateAvailable() const
{
    return IsNewerBuildNumber(kAppVersion, lblVersion->text());
}

// Does nothing until a retrieval has succeeded. The result of OfferUpdate is not used, so this
// method leaves the dialog open when the user declines.
void TfrmUpdate::RetrieveUpdate()
{
    if (WebFileInfo.Active())
        WebFileInfo.OfferUpdate();
}

// Ends the exec() loop with Rejected, the same result as pressing Escape.
void TfrmUpdate::CloseUpdateCenter()
{
    done(QDialog::Rejected);
}

} // namespace tessaly
