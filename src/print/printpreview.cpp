#include "printpreview.h"

#include "previewicons.h"
#include "previewpages.h"

#include "branding/branding.h"
#include "branding/typeface.h"
#include "platform/errorhook.h"
#include "platform/pictures.h"
#include "platform/platform.h"
#include "platform/windowstyle.h"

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
constexpr int kToolbarHeight = 30;
constexpr int kButtonTop = 3;
constexpr int kButtonHeight = 24;
constexpr int kArrowStep = 50;
constexpr int kHelpContext = 35;

QString withoutAccessMark(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}
} // namespace

PrintPreview::PrintPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setAccessibleName(QStringLiteral("Print Preview"));
    setWindowTitle(QStringLiteral("Print Preview - Tessaly"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The silver toolbar and page area come with their own black text: a
    // desktop's light text on the silver would not read.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    silver.setColor(QPalette::Button, QColor(192, 192, 192));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        silver.setColor(QPalette::Active, role, Qt::black);
        silver.setColor(QPalette::Inactive, role, Qt::black);
        // Greyed captions that still read on the silver.
        silver.setColor(QPalette::Disabled, role, kTextGrey);
    }
    setPalette(silver);
    setAutoFillBackground(true);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("Panel1"));
    m_toolbar->setAccessibleName(QStringLiteral("Preview toolbar"));
    m_toolbar->setProperty("helpContext", kHelpContext);
    // The toolbar's widths were made for a small dialog font: the program's
    // own Arial at 11 pixels, a narrow face, keeps the captions whole.
    m_toolbar->setFont(programFont());

    m_pageLabel = new QLabel(QStringLiteral("Page 1 of 1"), m_toolbar);
    m_pageLabel->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_pageLabel->font();
    bold.setBold(true);
    m_pageLabel->setFont(bold);
    m_pageLabel->move(15, 8);

    m_previousButton = addButton(QStringLiteral("bbPrev"), 113, 39, QString(), QStringLiteral("Displays previous page"),
                                 previewicons::previousPage(), &PrintPreview::showPreviousPage);
    m_nextButton = addButton(QStringLiteral("bbNext"), 155, 39, QString(), QStringLiteral("Displays next page"),
                             previewicons::nextPage(), &PrintPreview::showNextPage);
    m_fitPageButton = addButton(QStringLiteral("bbZoomOut"), 241, 84, QStringLiteral(" Zoom &Out"),
                                QStringLiteral("Fits the full page into the window"), previewicons::zoomFitPage(),
                                &PrintPreview::zoomToFitPage);
    m_actualSizeButton = addButton(QStringLiteral("bbZoomIn"), 326, 83, QStringLiteral(" &100%"),
                                   QStringLiteral("Displays page at actual size"), previewicons::zoomActualSize(),
                                   &PrintPreview::zoomToActualSize);
    m_fitWidthButton = addButton(QStringLiteral("bbZoomW"), 410, 83, QStringLiteral(" Zoom &in"),
                                 QStringLiteral("Fits the width of the page into the window"),
                                 previewicons::zoomFitWidth(), &PrintPreview::zoomToFitWidth);
    m_printButton = addButton(QStringLiteral("bbPrint"), 497, 66, QStringLiteral(" &Print"),
                              QStringLiteral("Prints the document"), printerPicture(), &PrintPreview::print);
    m_closeButton = addButton(QStringLiteral("bbClose"), 564, 66, QStringLiteral(" &Close"),
                              QStringLiteral("Exit print preview"), closePicture(), &PrintPreview::closePreview);
    m_previousButton->setEnabled(false);
    m_pageLabel->adjustSize();
    // The buttons keep their places, but each is as wide as its caption needs
    // in the font in use; one that grows pushes the ones after it along.
    int pushed = 0;
    for (QToolButton *b : {m_previousButton, m_nextButton, m_fitPageButton, m_actualSizeButton, m_fitWidthButton}) {
        b->move(b->x() + pushed, b->y());
        pushed += widenToText(b);
    }
    widenToText(m_printButton);
    widenToText(m_closeButton);

    m_previewArea = new PreviewPages(this);
    m_previewArea->setObjectName(QStringLiteral("QRPreview1"));
    m_previewArea->setAccessibleName(QStringLiteral("Page preview"));
    m_previewArea->setProperty("helpContext", kHelpContext);
    m_previewArea->setBackgroundRole(QPalette::Window);

    resize(630, kToolbarHeight);

    connectGuarded(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!window || window != windowHandle())
            m_focusWasOurs = window != nullptr;
    });
}

QToolButton *PrintPreview::addButton(const QString &name, int left, int width, const QString &caption,
                                     const QString &hint, const QIcon &icon, void (PrintPreview::*handler)())
{
    auto *button = new QToolButton(m_toolbar);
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
    // its pale disabled text would vanish on the silver toolbar, and a
    // desktop's light text would not read on it.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 0px; color: black; } QToolButton:disabled { color: #707070; }"));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    connectGuarded(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

QString PrintPreview::noPrinterMessage()
{
    return QStringLiteral("There is no printer to print on.\rChoose a printer, or printing to a PDF file, "
                          "with Print Setup in the File menu.");
}

void PrintPreview::setPages(const PageStore *pages, std::function<bool()> printPages)
{
    m_printPages = std::move(printPages);
    m_previewArea->setPages(pages);
}

void PrintPreview::paintOutOfSight()
{
    if (isVisible())
        return;
    resetForShowing();
    grab();
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    QWidget *sheet = m_previewArea->sheet();
    const QSize shown = on ? on->availableGeometry().size().boundedTo(sheet->size()) : sheet->size();
    sheet->grab(QRect(QPoint(0, 0), shown));
    returnToFirstPage();
    prepareNativeWindow(this);
}

void PrintPreview::showPageLabel()
{
    m_pageLabel->setText(
        QStringLiteral("Page %1 of %2").arg(m_previewArea->pageNumber()).arg(m_previewArea->pageCount()));
    m_pageLabel->adjustSize();
}

void PrintPreview::resetForShowing()
{
    m_previewArea->setZoom(100);
    m_pageLabel->setText(QStringLiteral("Page 1 of %1").arg(m_previewArea->pageCount()));
    m_pageLabel->adjustSize();
    m_nextButton->setEnabled(m_previewArea->pageCount() != 1);
    m_actualSizeButton->setEnabled(false);
    m_fitWidthButton->setEnabled(true);
    m_fitPageButton->setEnabled(true);
}

void PrintPreview::coverWorkArea()
{
    // Maximised, the window covers the work area (the screen less the
    // desktop's panels, wherever they sit) with its frame inside it: only
    // the window manager or compositor knows that frame, and a Wayland
    // compositor ignores sizes and positions a window sets on itself. A
    // window sized by hand since is maximised again.
    QWindow *native = windowHandle();
    if (!native) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        // Straight to the native window: the widget may have taken a size
        // set by hand for the end of the maximised state while its native
        // window has not.
        const Qt::WindowStates normal = native->windowStates() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (screen() && frameGeometry() != screen()->availableGeometry())
            native->setWindowStates(normal);
        native->setWindowStates(normal | Qt::WindowMaximized);
    }
    placeRightButtons();
}

void PrintPreview::placeRightButtons()
{
    // Close ends 10 pixels from the window's outer right edge, Print 2 before it.
    const int outer = frameGeometry().width();
    m_closeButton->move(outer - 10 - m_closeButton->width(), kButtonTop);
    m_printButton->move(m_closeButton->x() - 2 - m_printButton->width(), kButtonTop);
}

void PrintPreview::returnToFirstPage()
{
    m_previewArea->setPageNumber(1);
    m_previousButton->setEnabled(false);
    m_previewArea->horizontalScrollBar()->setValue(0);
    m_previewArea->verticalScrollBar()->setValue(0);
}

void PrintPreview::showPreviousPage()
{
    if (m_previewArea->pageNumber() > 1)
        m_previewArea->setPageNumber(m_previewArea->pageNumber() - 1);
    showPageLabel();
    m_nextButton->setEnabled(true);
    if (m_previewArea->pageNumber() == 1)
        m_previousButton->setEnabled(false);
}

void PrintPreview::showNextPage()
{
    if (m_previewArea->pageNumber() < m_previewArea->pageCount())
        m_previewArea->setPageNumber(m_previewArea->pageNumber() + 1);
    showPageLabel();
    m_previousButton->setEnabled(true);
    if (m_previewArea->pageNumber() == m_previewArea->pageCount())
        m_nextButton->setEnabled(false);
}

void PrintPreview::zoomToFitPage()
{
    m_previewArea->zoomToFitPage();
    m_fitPageButton->setEnabled(false);
    m_fitWidthButton->setEnabled(true);
    m_actualSizeButton->setEnabled(true);
}

void PrintPreview::zoomToActualSize()
{
    m_previewArea->setZoom(100);
    m_actualSizeButton->setEnabled(false);
    m_fitWidthButton->setEnabled(true);
    m_fitPageButton->setEnabled(true);
}

void PrintPreview::zoomToFitWidth()
{
    m_previewArea->zoomToFitWidth();
    m_fitWidthButton->setEnabled(false);
    m_fitPageButton->setEnabled(true);
    m_actualSizeButton->setEnabled(true);
}

void PrintPreview::print()
{
    bool sent = false;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restored before a failure reaches the error chain, too.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        sent = m_printPages && m_printPages();
    }
    if (!sent)
        Platform::messages().show(this, kAppTitle, noPrinterMessage(), MessageIcon::Information, MessageButtons::Ok);
}

void PrintPreview::closePreview()
{
    close();
}

void PrintPreview::done(int result)
{
    guarded(this, [this] { returnToFirstPage(); });
    m_renderAhead = false;
    QDialog::done(result);
}

void PrintPreview::turnPageByKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool ctrlOnly = mods == Qt::ControlModifier;
    const int count = m_previewArea->pageCount();
    if ((key == Qt::Key_End || (key == Qt::Key_PageDown && ctrlOnly)) && m_nextButton->isEnabled()) {
        m_previewArea->setPageNumber(count);
        m_pageLabel->setText(QStringLiteral("Page %1 of %1").arg(count));
        m_pageLabel->adjustSize();
        m_previousButton->setEnabled(true);
        m_nextButton->setEnabled(false);
    } else if ((key == Qt::Key_Home || (key == Qt::Key_PageUp && ctrlOnly)) && m_previousButton->isEnabled()) {
        m_previewArea->setPageNumber(1);
        m_pageLabel->setText(QStringLiteral("Page 1 of %1").arg(count));
        m_pageLabel->adjustSize();
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(true);
    } else if (key == Qt::Key_PageDown && m_nextButton->isEnabled()) {
        showNextPage();
    } else if (key == Qt::Key_PageUp && m_previousButton->isEnabled()) {
        showPreviousPage();
    }
}

bool PrintPreview::scrollByArrowKey(int key)
{
    QScrollBar *bar = nullptr;
    int step = kArrowStep;
    switch (key) {
    case Qt::Key_Left: bar = m_previewArea->horizontalScrollBar(); step = -kArrowStep; break;
    case Qt::Key_Right: bar = m_previewArea->horizontalScrollBar(); break;
    case Qt::Key_Up: bar = m_previewArea->verticalScrollBar(); step = -kArrowStep; break;
    case Qt::Key_Down: bar = m_previewArea->verticalScrollBar(); break;
    default: return false;
    }
    bar->setValue(std::clamp(bar->value() + step, 0, bar->maximum()));
    return true;
}

bool PrintPreview::clickByAccessKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier)
        return false;
    for (QToolButton *button : {m_fitPageButton, m_actualSizeButton, m_fitWidthButton, m_printButton, m_closeButton}) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (mnemonic.isEmpty() || (mnemonic[0].key() != key))
            continue;
        if (button->isEnabled())
            button->click();
        return true;
    }
    return false;
}

bool PrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filteredWindow && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        guarded(this, [&] { turnPageByKey(key->key(), key->modifiers()); });
        if (scrollByArrowKey(key->key()))
            return true;
        if (clickByAccessKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
        resetForShowing();
        coverWorkArea();
    });
    m_justShown = true;
    m_renderAhead = true;
    // The first page is rendered while the window manager frames, sizes and
    // maps the window: queued, it runs once the window has been asked for,
    // before the window manager's answer is read.
    QMetaObject::invokeMethod(this, [this] { renderFirstPageAhead(); }, Qt::QueuedConnection);
}

void PrintPreview::renderFirstPageAhead()
{
    if (!m_renderAhead || !isVisible())
        return;
    m_renderAhead = false;
    guarded(this, [this] { m_previewArea->renderAhead(); });
}

bool PrintPreview::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The activation that follows showing has been handled by the show;
        // coming back from another application does not count.
        if (m_justShown)
            m_justShown = false;
        else if (m_focusWasOurs)
            guarded(this, [this] { coverWorkArea(); });
    }
    return QDialog::event(event);
}

void PrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_toolbar->setGeometry(0, 0, width(), kToolbarHeight);
    m_previewArea->setGeometry(0, kToolbarHeight, width(), std::max(0, height() - kToolbarHeight));
    // Kept at the right end at any width, not only after an activation.
    placeRightButtons();
    // The window manager's size came before the page was rendered ahead:
    // it is rendered now, and the first paint only copies it.
    renderFirstPageAhead();
}

} // namespace tessaly
