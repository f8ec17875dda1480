/*
 * Shows the program's own version beside the one published on the server and enables retrieval
 * when the server's build is newer. The constructor lays out all parts with placeholder texts, and
 * the first show event queues a check on the dialog's event loop. That check has the shared
 * UpdateChecker read the version page and copies its values into the labels. The comparison then
 * reads the server's version back from its label, so the labels must be filled before it is asked.
 * Retrieval hands the same checker on to UpdateOffer, and only while that checker is active.
 */
#include "updatecenter.h"

#include "activation.h"
#include "updateoffer.h"
#include "updatewindows.h"
#include "updatechecker.h"
#include "versionpage.h"

#include "branding/branding.h"
#include "platform/errorhook.h"
#include "branding/logo.h"
#include "branding/typeface.h"
#include "platform/platform.h"
#include "platform/windowstyle.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>

namespace tessaly {

namespace {

// Colour tells where a text comes from: black for captions, green for the installed program's
// values, blue for values the server has supplied. Placeholders for server values start in
// kTextGrey and turn blue only after a successful read.
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);



} // namespace

// CustomizeWindowHint drops the default title bar controls and WindowTitleHint brings back just
// the title, so the dialog is left through its Close button or the keyboard. The checker is held
// by reference and must outlive the dialog.
UpdateCenter::UpdateCenter(UpdateChecker &checker, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_checker(checker)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Orvanta Software Update Center"));
    setFixedSize(428, 231);
    setFont(programFont());

    // Hidden from the start, because the check is started by the first show event; the button
    // stays connected to the same method.
    m_checkButton = addButton("btnCheckForUpdate", QStringLiteral("Check for Update"), QRect(18, 200, 115, 25));
    m_checkButton->hide();
    // Disabled until a check has found a newer build on the server.
    m_retrieveButton = addButton("btnRetrieveUpdate", QStringLiteral("Retrieve Update"), QRect(157, 200, 115, 25));
    m_retrieveButton->setEnabled(false);
    m_closeButton = addButton("btnClose", QStringLiteral("Close"), QRect(295, 200, 115, 25));
    connectGuarded(m_checkButton, &QToolButton::clicked, this, [this] { checkForUpdate(); });
    connectGuarded(m_retrieveButton, &QToolButton::clicked, this, [this] { retrieveUpdate(); });
    connectGuarded(m_closeButton, &QToolButton::clicked, this, [this] { closeCenter(); });

    m_infoPanel = new QFrame(this);
    m_infoPanel->setObjectName(QStringLiteral("Panel1"));
    m_infoPanel->setAccessibleName(QStringLiteral("Version information"));
    m_infoPanel->setGeometry(6, 6, 416, 186);
    m_infoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_infoPanel->setLineWidth(1);
    m_infoPanel->setAutoFillBackground(true);
    QPalette white = m_infoPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_infoPanel->setPalette(white);
    // The raised bevel sits one pixel inside the sunken frame: 416 by 186 less one pixel on each
    // side gives 414 by 184. It is created before the logo and the labels because later siblings
    // stack above earlier ones.
    auto *innerBevel = new QFrame(m_infoPanel);
    innerBevel->setGeometry(1, 1, 414, 184);
    innerBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    innerBevel->setLineWidth(1);

    m_makerLogo = new QLabel(m_infoPanel);
    m_makerLogo->setObjectName(QStringLiteral("Image1"));
    m_makerLogo->setAccessibleName(QStringLiteral("Orvanta Software logo"));
    m_makerLogo->setPixmap(makerLogoPicture());
    m_makerLogo->setGeometry(268, 25, 144, 155);

    // Each part keeps the name it has always carried as its objectName; only
    // the C++ names say what it is. Screen readers hear what it shows.
    m_currentHeading = addLabel("Label7", QStringLiteral("Current Application"), QRect(124, 14, 107, 14), kBlack, true);
    // Right-aligned captions share the right edge 117 (here 32 + 86 - 1), which leaves a small gap
    // before the values at 124.
    m_applicationNameCaption =
        addLabel("Label1", QStringLiteral("Application Name:"), QRect(32, 34, 86, 14), kBlack, false, true);
    m_applicationName = addLabel("lblApplicationName", QStringLiteral(" Tessaly"), QRect(124, 34, 135, 14), kGreen);
    m_developerCaption = addLabel("Label2", QStringLiteral("Developer:"), QRect(66, 53, 52, 14), kBlack, false, true);
    m_developer = addLabel("lblDeveloper", QStringLiteral(" Orvanta Software"), QRect(124, 53, 114, 14), kGreen);
    m_currentVersionCaption =
        addLabel("Label8", QStringLiteral("Current Version:"), QRect(38, 72, 80, 14), kBlack, false, true);
    m_currentVersion =
        addLabel("lblCurrentVersion", QStringLiteral(" Current Version"), QRect(124, 72, 80, 14), kGreen);
    m_compileDateCaption =
        addLabel("Label10", QStringLiteral("Current Compile Date:"), QRect(14, 91, 104, 14), kBlack, false, true);
    m_currentCompileDate =
        addLabel("lblCurrentCompileDate", QStringLiteral(" Current Compile Date"), QRect(124, 91, 104, 14), kGreen);
    m_updateStatus =
        addLabel("lblUpdateStatus", QStringLiteral("Update Status:  Unknown"), QRect(124, 131, 137, 14), kBlack, true);
    m_serverVersionCaption =
        addLabel("Label4", QStringLiteral("Version on Server:"), QRect(26, 153, 92, 14), kBlack, false, true);
    m_serverVersion = addLabel("lblVersion", QStringLiteral("Status Unknown"), QRect(124, 153, 80, 14), kTextGrey);
    // This pair and the two below overlap the logo's rectangle, and are hidden once they are
    // built.
    m_serverDateCaption =
        addLabel("Label3", QStringLiteral("Compile Date:"), QRect(267, 134, 65, 14), kBlack, false, true);
    m_serverDate = addLabel("lblDate", QStringLiteral("Status Unknown"), QRect(340, 134, 80, 14), kTextGrey);
    m_readMeCaption =
        addLabel("Label5", QStringLiteral("Online Information:"), QRect(243, 95, 89, 14), kBlack, false, true);
    // The last argument fixes the size, so an address of whatever length leaves the label's
    // geometry alone.
    m_readMeAddress =
        addLabel("lblReadMe", QStringLiteral("Status Unknown"), QRect(339, 96, 250, 14), kTextGrey, false, false, true);
    m_downloadUrlCaption =
        addLabel("Label6", QStringLiteral("Download URL:"), QRect(257, 115, 75, 14), kBlack, false, true);
    m_downloadAddress =
        addLabel("lblURL", QStringLiteral("Status Unknown"), QRect(339, 115, 250, 14), kTextGrey, false, false, true);
    // Filled like the others, never shown.
    for (QLabel *hidden :
         {m_serverDateCaption, m_serverDate, m_readMeCaption, m_readMeAddress, m_downloadUrlCaption, m_downloadAddress})
        hidden->hide();

    // The captions end at the values' left; in a font wider than the one
    // they were placed for, the longest would start outside the panel, so
    // the captions and their values move right together by what it lacks.
    const int frame = m_infoPanel->frameWidth();
    // For example, a caption 125 pixels wide with its right edge at 117 starts at -7; with a frame
    // of 1 it lacks 8, so it moves to 1 and the values move from 124 to 132.
    int lacking = 0;
    for (QLabel *caption : {m_developerCaption, m_currentVersionCaption, m_compileDateCaption, m_serverVersionCaption})
        lacking = std::max(lacking, frame - caption->x());
    if (lacking > 0) {
        for (QLabel *label : {m_developerCaption, m_currentVersionCaption, m_compileDateCaption, m_serverVersionCaption,
                              m_applicationName, m_developer, m_currentVersion, m_currentCompileDate, m_updateStatus,
                              m_serverVersion}) {
            label->move(label->x() + lacking, label->y());
            // The stored edge has to move too, since setText places right-aligned labels by it and
            // would otherwise put them back at the old edge.
            label->setProperty("tessalyRightEdge", label->property("tessalyRightEdge").toInt() + lacking);
        }
    }

    showOwnVersion();
}

// Font, alignment, geometry and both properties must be set before setText, which measures and
// places the label by them.
QLabel *UpdateCenter::addLabel(const char *name, const QString &text, const QRect &geometry, const QColor &colour,
                             bool bold, bool rightAligned, bool fixedSize)
{
    auto *label = new QLabel(m_infoPanel);
    label->setObjectName(QString::fromLatin1(name));
    // Several of these show what the server said: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(programFont(11, bold));
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setAutoFillBackground(false);
    label->setGeometry(geometry);
    label->setProperty("tessalyRightEdge", geometry.right());
    label->setProperty("tessalyFixedSize", fixedSize);
    setText(label, text);
    paint(label, colour);
    return label;
}

void UpdateCenter::setText(QLabel *label, const QString &text)
{
    label->setText(text);
    if (label->property("tessalyFixedSize").toBool())
        return;
    // The others take the width of their text, the right-aligned captions
    // keeping their right edge so that they stay lined up with the values.
    const int width = label->sizeHint().width();
    const bool right = label->alignment() & Qt::AlignRight;
    // QRect's right edge is inclusive, hence the + 1: edge 117 and width 86 give left 32.
    const int left = right ? label->property("tessalyRightEdge").toInt() - width + 1 : label->x();
    label->setGeometry(left, label->y(), width, label->height());
}

QToolButton *UpdateCenter::addButton(const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

// Changes only the text colour in a copy of the label's palette, so its other colours stay as they
// were.
void UpdateCenter::paint(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Replaces the placeholders with built-in constants and needs no checker. Left-aligned values keep
// their current x, so a shift made by the constructor survives.
void UpdateCenter::showOwnVersion()
{
    setText(m_currentVersion, kAppVersion);
    setText(m_currentCompileDate, QString::fromLatin1(kCompileDate));
}

// Show events can come again, for instance after the dialog was hidden; m_activated keeps those
// from centring it or checking a second time.
void UpdateCenter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    // Activated once, when first shown: the check runs from the dialog's
    // own loop, so the dialog is up behind the wait window.
    m_activated = true;
    centreOnScreen(this, ScreenArea::WholeScreen);
    // The keys start on Close, as in the program's other information windows.
    m_closeButton->setFocus(Qt::OtherFocusReason);
    // The wait window of the check may take the window manager's activation
    // of this one along when it goes.
    keepActivation(this);
    // The queued call is bound to this dialog, so Qt drops it if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { guarded(this, [this] { checkForUpdate(); }); }, Qt::QueuedConnection);
}

// On failure the labels and the Retrieve button are left as they were, so after a failed first
// check they still show the placeholders and retrieval stays disabled.
void UpdateCenter::checkForUpdate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    if (!m_checker.readVersionPage()) {
        // The wait cursor has to go before the message box opens. Override cursors form a stack,
        // so the guard is dismissed to avoid a second restore, which could remove a cursor set
        // elsewhere.
        restoreCursor.dismiss();
        QApplication::restoreOverrideCursor();
        Platform::messages().show(this, kAppTitle,
                                  QStringLiteral("Get Info failed due to:\r\n") + m_checker.lastError(),
                                  MessageIcon::None, MessageButtons::Ok);
        return;
    }

    paint(m_updateStatus, kTextRed);
    // This text stays when an update is found; otherwise it is replaced at the end.
    setText(m_updateStatus, QStringLiteral("Update Information"));
    for (QLabel *value : {m_serverDate, m_serverVersion, m_readMeAddress, m_downloadAddress})
        paint(value, kBlue);
    setText(m_serverDate, m_checker.page().dateText);
    setText(m_serverVersion, m_checker.page().version);
    setText(m_readMeAddress, m_checker.page().readMe);
    setText(m_downloadAddress, m_checker.page().downloadUrl);

    // Must follow the filling of m_serverVersion, whose text is what gets compared.
    if (isUpdateAvailable())
        m_retrieveButton->setEnabled(true);
    else
        setText(m_updateStatus, QStringLiteral("No Update Available"));
}

// Answers for the version on display rather than asking the checker; before a successful check the
// label holds only its placeholder.
bool UpdateCenter::isUpdateAvailable() const
{
    return isNewerBuildNumber(kAppVersion, m_serverVersion->text());
}

// Does nothing when the checker is no longer active, as after its home URL was set anew.
void UpdateCenter::retrieveUpdate()
{
    if (m_checker.isActive())
        UpdateOffer(m_checker).run();
}

void UpdateCenter::closeCenter()
{
    // Ends a modal loop with the same result as Escape; done() hides the dialog and leaves
    // deleting it to its owner.
    done(QDialog::Rejected);
}

} // namespace tessaly
