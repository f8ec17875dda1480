/*
 * Builds the preview window and runs its paging, zooming, printing and keys. setPages() has to
 * come before the window is shown, because showing runs FormShow() and FormActivate(), which read
 * the page count and fill the work area; done() runs FormClose() to reset the view for the next
 * show. The button handlers change the page area and then the enabled state of the buttons. That
 * state also steers the keyboard: the paging keys act only while the matching button is enabled.
 */
#include "preview.h"

#include "previewicons.h"
#include "qrpreview.h"

#include "branding/branding.h"
#include "platform/errorhook.h"
#include "platform/pictures.h"
#include "platform/platform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

namespace tessaly {

namespace {
// Toolbar metrics in pixels: a 24 pixel button placed 3 from the top leaves 3 below it in the 30
// pixel bar.
constexpr int kToolbarHeight = 30;
constexpr int kButtonTop = 3;
constexpr int kButtonHeight = 24;
constexpr int kArrowStep = 50;
constexpr int kHelpContext = 35;

// Gives the caption as a screen reader should say it: " Zoom &Out" becomes "Zoom Out".
QString withoutAccessMark(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}
} // namespace

TfrmPreview::TfrmPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setAccessibleName(QStringLiteral("Print Preview"));
    setWindowTitle(QStringLiteral("Print Preview - Tessaly"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::Button, QColor(192, 192, 192));
    // Greyed captions that still read on the silver.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        silver.setColor(QPalette::Disabled, role, QColor(112, 112, 112));
    setPalette(silver);
    setAutoFillBackground(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Preview toolbar"));
    Panel1->setProperty("helpContext", kHelpContext);
    // The toolbar's widths were made for a small dialog font: the program's
    // own Arial at 11 pixels, a narrow face, keeps the captions whole.
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    Panel1->setFont(small);

    Label1 = new QLabel(QStringLiteral("Page 1 of 1"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Page"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(15, 8);

    bbPrev = addButton(QStringLiteral("bbPrev"), 113, 39, QString(), QStringLiteral("Displays previous page"),
                       previewicons::previousPage(), &TfrmPreview::bbPrevClick);
    bbNext = addButton(QStringLiteral("bbNext"), 155, 39, QString(), QStringLiteral("Displays next page"),
                       previewicons::nextPage(), &TfrmPreview::bbNextClick);
    bbZoomOut = addButton(QStringLiteral("bbZoomOut"), 241, 84, QStringLiteral(" Zoom &Out"),
                          QStringLiteral("Fits the full page into the window"), previewicons::zoomFitPage(),
                          &TfrmPreview::bbZoomOutClick);
    bbZoomIn = addButton(QStringLiteral("bbZoomIn"), 326, 83, QStringLiteral(" &100%"),
                         QStringLiteral("Displays page at actual size"), previewicons::zoomActualSize(),
                         &TfrmPreview::bbZoomInClick);
    bbZoomW = addButton(QStringLiteral("bbZoomW"), 410, 83, QStringLiteral(" Zoom &in"),
                        QStringLiteral("Fits the width of the page into the window"), previewicons::zoomFitWidth(),
                        &TfrmPreview::bbZoomWClick);
    bbPrint = addButton(QStringLiteral("bbPrint"), 497, 66, QStringLiteral(" &Print"),
                        QStringLiteral("Prints the document"), printerPicture(), &TfrmPreview::bbPrintClick);
    bbClose = addButton(QStringLiteral("bbClose"), 564, 66, QStringLiteral(" &Close"),
                        QStringLiteral("Exit print preview"), closePicture(),
                        &TfrmPreview::bbCloseClick);
    // FormShow() does not touch this button. It starts disabled here, and FormClose() disables it
    // again for the next show.
    bbPrev->setEnabled(false);
    Label1->adjustSize();

    QRPreview1 = new TQRPreview(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setAccessibleName(QStringLiteral("Page preview"));
    QRPreview1->setProperty("helpContext", kHelpContext);
    QRPreview1->setBackgroundRole(QPalette::Window);

    // Just wide enough for the buttons as placed above: the last begins at 564 and is 66 wide.
    // FormActivate() gives the window its real size.
    resize(630, kToolbarHeight);

    // A null focus window means that no window of the program has the focus. This window gaining
    // the focus leaves the flag alone, so when event() sees the activation the flag still tells
    // where the focus was before: true after a message box of ours, false after another
    // application.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!window || window != windowHandle())
            m_focusWasOurs = window != nullptr;
    });
}

// Creates a toolbar button at a fixed place and ties its click to a member function. The handler
// runs inside guarded(), so clicks by mouse and by access key treat exceptions alike. Without a
// caption the button shows only its icon, and the hint serves as its accessible name.
QToolButton *TfrmPreview::addButton(const QString &name, int left, int width, const QString &caption,
                                    const QString &hint, const QIcon &icon, void (TfrmPreview::*handler)())
{
    auto *button = new QToolButton(Panel1);
    button->setObjectName(name);
    button->setAccessibleName(caption.isEmpty() ? hint : withoutAccessMark(caption));
    button->setAccessibleDescription(hint);
    button->setText(caption);
    // The window clicks buttons by their access letters itself (alone or
    // with Alt, at once), so the mnemonic that the caption would register
    // is released.
    button->setShortcut(QKeySequence());
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // The style's own padding would cut the captions short at these widths,
    // and its pale disabled text would vanish on the silver toolbar.
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; } QToolButton:disabled { color: #707070; }"));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return button;
}

QString TfrmPreview::noPrinterMessage()
{
    return QStringLiteral("There is no printer to print on.\rChoose a printer, or printing to a PDF file, "
                          "with Print Setup in the File menu.");
}

// Replaces both the pages and the way to print them. An empty printPages is allowed: the print
// button then behaves as if there were no printer.
void TfrmPreview::setPages(const PageStore *pages, std::function<bool()> printPages)
{
    m_printPages = std::move(printPages);
    QRPreview1->setPages(pages);
}

void TfrmPreview::showPageLabel()
{
    Label1->setText(QStringLiteral("Page %1 of %2").arg(QRPreview1->PageNumber()).arg(QRPreview1->pageCount()));
    // The label does not grow by itself, and "Page 10 of 12" needs more room than "Page 1 of 1".
    Label1->adjustSize();
}

// Puts the toolbar in step with a view at page 1 and zoom 100. The page number itself is not set
// here; it relies on FormClose() having gone back to the first page.
void TfrmPreview::FormShow()
{
    QRPreview1->setZoom(100);
    Label1->setText(QStringLiteral("Page 1 of %1").arg(QRPreview1->pageCount()));
    Label1->adjustSize();
    bbNext->setEnabled(QRPreview1->pageCount() != 1);
    // The button of the zoom in force is the disabled one.
    bbZoomIn->setEnabled(false);
    bbZoomW->setEnabled(true);
    bbZoomOut->setEnabled(true);
}

void TfrmPreview::FormActivate()
{
    // The work area is the screen less the desktop's panels, wherever they
    // sit; the window's frame goes round the client area inside it.
    if (QScreen *where = screen()) {
        const QRect work = where->availableGeometry();
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        // setGeometry() places the client area, so the frame's thickness is taken off the work
        // area first. With a title bar of 30 and borders of 1, a work area of 1920 x 1080 at (0,
        // 0) gives a client area of 1918 x 1049 at (1, 30).
        const QMargins frameMargins(client.left() - frame.left(), client.top() - frame.top(),
                                    frame.right() - client.right(), frame.bottom() - client.bottom());
        setGeometry(work.marginsRemoved(frameMargins));
    }
    placeRightButtons();
}

// Measures from the frame's outer width. At 1920 the close button goes to 1844 and ends at 1910,
// and the print button goes to 1776 and ends at 1842, 2 pixels before it.
void TfrmPreview::placeRightButtons()
{
    const int outer = frameGeometry().width();
    bbClose->move(outer - 76, kButtonTop);
    bbPrint->move(outer - 144, kButtonTop);
}

// The window is used again by later print commands, so the page, the scroll positions and bbPrev
// are put back here. Otherwise the next document would open where this one was left.
void TfrmPreview::FormClose()
{
    QRPreview1->setPageNumber(1);
    bbPrev->setEnabled(false);
    QRPreview1->horizontalScrollBar()->setValue(0);
    QRPreview1->verticalScrollBar()->setValue(0);
}

// Going back makes a next page available, so bbNext is enabled without a test, and bbPrev goes off
// on reaching page 1. From page 2 of 3 this shows page 1 with bbPrev disabled. The test on the
// page number keeps a direct call on page 1 from going below it.
void TfrmPreview::bbPrevClick()
{
    if (QRPreview1->PageNumber() > 1)
        QRPreview1->setPageNumber(QRPreview1->PageNumber() - 1);
    showPageLabel();
    bbNext->setEnabled(true);
    if (QRPreview1->PageNumber() == 1)
        bbPrev->setEnabled(false);
}

// The mirror of bbPrevClick(): from page 2 of 3 it shows page 3, enables bbPrev and disables
// bbNext.
void TfrmPreview::bbNextClick()
{
    if (QRPreview1->PageNumber() < QRPreview1->pageCount())
        QRPreview1->setPageNumber(QRPreview1->PageNumber() + 1);
    showPageLabel();
    bbPrev->setEnabled(true);
    if (QRPreview1->PageNumber() == QRPreview1->pageCount())
        bbNext->setEnabled(false);
}

// The three zoom handlers share one rule: the chosen button is disabled and the other two enabled.
// A new zoom button would have to join all three and FormShow().
void TfrmPreview::bbZoomOutClick()
{
    QRPreview1->ZoomToFit();
    bbZoomOut->setEnabled(false);
    bbZoomW->setEnabled(true);
    bbZoomIn->setEnabled(true);
}

// Leaves the same zoom and button states that FormShow() starts with.
void TfrmPreview::bbZoomInClick()
{
    QRPreview1->setZoom(100);
    bbZoomIn->setEnabled(false);
    bbZoomW->setEnabled(true);
    bbZoomOut->setEnabled(true);
}

void TfrmPreview::bbZoomWClick()
{
    QRPreview1->ZoomToWidth();
    bbZoomW->setEnabled(false);
    bbZoomOut->setEnabled(true);
    bbZoomIn->setEnabled(true);
}

void TfrmPreview::bbPrintClick()
{
    // Stays false when there is no callback or when it finds no printer. If the callback throws,
    // the message below is skipped and the exception goes to the guard around the click.
    bool sent = false;
    {
        // The block ends before the message box opens, so the box does not show under the wait
        // cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restored before a failure reaches the error chain, too.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        sent = m_printPages && m_printPages();
    }
    if (!sent)
        Platform::messages().show(this, kAppTitle, noPrinterMessage(), MessageIcon::Information,
                                  MessageButtons::Ok);
}

void TfrmPreview::bbCloseClick()
{
    close();
}

// QDialog leads accepting, rejecting and the title bar's close button through done(), so the reset
// belongs here rather than in bbCloseClick(). It runs before the base class ends the modal run,
// after which the caller may drop the pages.
void TfrmPreview::done(int result)
{
    guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TfrmPreview::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys of the numeric pad carry an extra modifier; without it they match like the others.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool ctrlOnly = mods == Qt::ControlModifier;
    const int count = QRPreview1->pageCount();
    // The jumps to the ends are tested before the single steps, or Ctrl+Page Down would move by
    // one page. When bbNext is disabled neither branch matches, so the key does nothing on the
    // last page.
    if ((key == Qt::Key_End || (key == Qt::Key_PageDown && ctrlOnly)) && bbNext->isEnabled()) {
        QRPreview1->setPageNumber(count);
        // The one argument fills both places, as in "Page 4 of 4".
        Label1->setText(QStringLiteral("Page %1 of %1").arg(count));
        Label1->adjustSize();
        bbPrev->setEnabled(true);
        bbNext->setEnabled(false);
    } else if ((key == Qt::Key_Home || (key == Qt::Key_PageUp && ctrlOnly)) && bbPrev->isEnabled()) {
        QRPreview1->setPageNumber(1);
        Label1->setText(QStringLiteral("Page 1 of %1").arg(count));
        Label1->adjustSize();
        bbPrev->setEnabled(false);
        bbNext->setEnabled(true);
    } else if (key == Qt::Key_PageDown && bbNext->isEnabled()) {
        bbNextClick();
    } else if (key == Qt::Key_PageUp && bbPrev->isEnabled()) {
        bbPrevClick();
    }
}

// Moves the matching scroll bar by one step and keeps it in range: Up at position 30 gives -20,
// held at 0. An arrow key counts as used even when the bar cannot move, which keeps it from
// shifting the focus.
bool TfrmPreview::CMDialogKey(int key)
{
    QScrollBar *bar = nullptr;
    int step = kArrowStep;
    switch (key) {
    case Qt::Key_Left: bar = QRPreview1->horizontalScrollBar(); step = -kArrowStep; break;
    case Qt::Key_Right: bar = QRPreview1->horizontalScrollBar(); break;
    case Qt::Key_Up: bar = QRPreview1->verticalScrollBar(); step = -kArrowStep; break;
    case Qt::Key_Down: bar = QRPreview1->verticalScrollBar(); break;
    default: return false;
    }
    bar->setValue(std::clamp(bar->value() + step, 0, bar->maximum()));
    return true;
}

bool TfrmPreview::accessKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // Shift is let through so that a capital letter works too; combinations with Ctrl are not
    // access keys.
    if (mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier)
        return false;
    // The two paging buttons have no caption and so no access letter.
    for (QToolButton *button : {bbZoomOut, bbZoomIn, bbZoomW, bbPrint, bbClose}) {
        // Reads the letter from the caption, since addButton() cleared the shortcut itself. For "
        // &Print" the mnemonic is Alt+P, and key() leaves just the P to compare.
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (mnemonic.isEmpty() || (mnemonic[0].key() != key))
            continue;
        // The letter of a disabled button is used up without a click, so it does not travel on to
        // the focused control.
        if (button->isEnabled())
            button->click();
        return true;
    }
    return false;
}

// Offers each key press to FormKeyDown() first, which does not consume it, so paging keys still go
// on to QDialog's handling. Arrow keys and access letters stop here.
bool TfrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filteredWindow && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        guarded(this, [&] { FormKeyDown(key->key(), key->modifiers()); });
        if (CMDialogKey(key->key()))
            return true;
        if (accessKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimizing. Page, zoom and
    // size then stay as the user left them.
    if (event->spontaneous())
        return;
    // Every key of the window passes its native window first: that is where
    // the window sees them before the focused control does.
    if (windowHandle() != m_filteredWindow) {
        if (m_filteredWindow)
            m_filteredWindow->removeEventFilter(this);
        m_filteredWindow = windowHandle();
        if (m_filteredWindow)
            m_filteredWindow->installEventFilter(this);
    }
    guarded(this, [this] {
        FormShow();
        FormActivate();
    });
    m_justShown = true;
}

// Fills the work area again when the focus returns from another window of the program, such as the
// message box of bbPrintClick(). The event goes on to QDialog in every case.
bool TfrmPreview::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The activation that follows showing has been handled by the show;
        // coming back from another application does not count.
        if (m_justShown)
            m_justShown = false;
        else if (m_focusWasOurs)
            guarded(this, [this] { FormActivate(); });
    }
    return QDialog::event(event);
}

void TfrmPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Panel1->setGeometry(0, 0, width(), kToolbarHeight);
    // The page area takes what the toolbar leaves; in a window less than 30 pixels high it gets
    // height 0 rather than a negative one.
    QRPreview1->setGeometry(0, kToolbarHeight, width(), std::max(0, height() - kToolbarHeight));
    // Kept at the right end at any width, not only after an activation.
    placeRightButtons();
}

} // namespace tessaly
