/*
 * Holds the windows shown while the update component works: one for short waits, one with a
 * progress bar for downloads and one for the read-me text. The two transfer windows do not close
 * themselves when the user gives up; they abort the HttpClient's request and leave the closing to
 * the end of the transfer. execModal runs a dialog and afterwards gives activation back to the
 * window below it.
 */
#include "updatewindows.h"

#include "activation.h"
#include "httpclient.h"

#include "platform/errorhook.h"
#include "platform/windowstyle.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace tessaly {

namespace {

// CustomizeWindowHint drops the default title bar buttons, leaving the title alone. A close
// request can still come from the keyboard or the window system, hence the closeEvent handlers.
constexpr Qt::WindowFlags kDialogWithoutButtons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the read-me window still gets a usable size, 640 by 480.
    return screen ? screen->geometry().size() : QSize(800, 600);
}

} // namespace

// The window below has to be noted before exec, because during it the new dialog is the active
// modal one. It is held in a QPointer since it may be deleted while the dialog's event loop runs.
int execModal(QDialog *window)
{
    // The window it stands in front of has the keys again once it goes.
    const QPointer<QWidget> below = QApplication::activeModalWidget();
    const int result = Platform::modalWindows().exec(window);
    returnActivation(below);
    return result;
}

QString formatThousands(qint64 value)
{
    // The magnitude as unsigned: negating the smallest qint64 would overflow.
    const bool negative = value < 0;
    // Unsigned subtraction wraps by definition: for -1234 the cast gives 2^64 - 1234, and 0 minus
    // that is 1234.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    // Works from the right, so that an inserted comma does not shift the places still to come:
    // 1234567 becomes 1234,567 at 4, then 1,234,567 at 1. With three digits or fewer the loop does
    // not run.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

WaitWindow::WaitWindow(const QString &text, const QFont &font, HttpClient *client)
    : TransferWindow(nullptr, kDialogWithoutButtons), m_client(client)
{
    setObjectName(QStringLiteral("WaitWindow"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setFixedSize(240, 100);
    setCursor(Qt::WaitCursor);
    setFont(font);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("waitLabel"));
    // A QLabel guesses the format by default; this keeps text that looks like markup from being
    // rendered as such.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(0, 27, 232, 23);
    m_label->setFont(font);
    m_label->setText(text);
    centreOnScreen(this, ScreenArea::WholeScreen);
}

// Also where Esc arrives. QDialog::reject is not called, so with no request running the window
// simply stays.
void WaitWindow::reject()
{
    // The abort ends the request at once, and its end closes this window.
    if (m_client && m_client->isBusy())
        m_client->abort();
}

// A close request counts as giving up: the event is refused and the transfer aborted instead.
void WaitWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

DownloadProgress::DownloadProgress(HttpClient *client, const QFont &font)
    : TransferWindow(nullptr, kDialogWithoutButtons), m_client(client)
{
    setObjectName(QStringLiteral("TWebDlProgress"));
    setWindowTitle(QStringLiteral("Download Progress"));
    setFixedSize(272, 123);
    setCursor(Qt::WaitCursor);
    setFont(font);

    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("lblDownloading"));
    m_captionLabel->setTextFormat(Qt::PlainText);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->setGeometry(2, 10, 268, 18);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("pbarProgress"));
    m_progressBar->setAccessibleName(QStringLiteral("Download progress"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setCursor(Qt::WaitCursor);
    m_progressBar->setGeometry(36, 40, 200, 14);

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("lblProgress"));
    m_countLabel->setTextFormat(Qt::PlainText);
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setGeometry(2, 60, 268, 22);

    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    // Keeps Enter from pressing Cancel as the dialog's automatic default button.
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setGeometry(102, 94, 68, 22);
    setTabOrder(m_progressBar, m_cancelButton);
    connectGuarded(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    centreOnScreen(this, ScreenArea::WholeScreen);
}

void DownloadProgress::showProgress(qint64 bytesReceived, qint64 fileSize)
{
    // Chunks may still be reported after Cancel; they no longer change the display.
    if (m_cancelled)
        return;
    // Zero and -1 both take the branch without a total, which also avoids dividing by zero. For
    // 1,500,000 of 6,000,000 bytes the bar goes to 25; the cap at 100 covers a server that sends
    // more than it announced.
    if (fileSize > 0) {
        // 64-bit, so files beyond 21 MB do not overflow the product.
        const qint64 percent = std::min<qint64>(100, bytesReceived * 100 / fileSize);
        m_countLabel->setText(QStringLiteral("%1 of %2 bytes received.")
                                 .arg(formatThousands(bytesReceived), formatThousands(fileSize)));
        // The bar only moves forward; a lower percentage changes the text alone.
        if (m_progressBar->value() < percent)
            m_progressBar->setValue(int(percent));
    } else {
        // No announced length: the count alone, the bar stays.
        m_countLabel->setText(QStringLiteral("%1 bytes received.").arg(formatThousands(bytesReceived)));
    }
}

void DownloadProgress::cancel()
{
    // Set before the abort, so that progress reported while the request ends is already ignored.
    m_cancelled = true;
    if (m_client)
        m_client->abort();
}

void DownloadProgress::closeEvent(QCloseEvent *event)
{
    // Unlike in WaitWindow, a close request does not abort the transfer; the Cancel button does.
    event->ignore();
}

ReadMeWindow::ReadMeWindow(const QString &text, const QFont &font) : QDialog(nullptr, kDialogWithoutButtons)
{
    setObjectName(QStringLiteral("ReadMeWindow"));
    setWindowTitle(QStringLiteral("Read Me"));
    const QSize screen = screenSize();
    // Multiplied before dividing, as 4 / 5 alone is 0 in integers. A screen of 1920 by 1080 gives
    // 1536 by 864; the text then ends at y = 794 and the button starts at 808.
    const int width = screen.width() * 4 / 5;
    const int height = screen.height() * 4 / 5;
    setFixedSize(width, height);
    setFont(font);

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("readMeText"));
    m_textView->setAccessibleName(QStringLiteral("Read Me"));
    m_textView->setGeometry(10, 10, width - 25, height - 80);
    m_textView->setFont(font);
    // Long lines are not folded, so the horizontal scroll bar is needed to read them.
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->setReadOnly(true);
    m_textView->setPlainText(text);

    m_okButton = new QPushButton(QStringLiteral("&Ok"), this);
    m_okButton->setObjectName(QStringLiteral("readMeOkButton"));
    m_okButton->setAccessibleName(QStringLiteral("Ok"));
    m_okButton->setGeometry(width / 2 - 34, height - 56, 68, 22);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    centreOnScreen(this, ScreenArea::WholeScreen);
}

} // namespace tessaly
