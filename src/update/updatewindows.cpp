#include "updatewindows.h"

#include "httpcli.h"
#include "infopage.h"

#include "platform/errorhook.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace tessaly {

namespace {

UpdateWindowHook &windowHook()
{
    static UpdateWindowHook hook;
    return hook;
}

constexpr Qt::WindowFlags kDialogWithoutButtons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

} // namespace

void SetUpdateWindowHook(UpdateWindowHook hook)
{
    windowHook() = std::move(hook);
}

int ExecModal(QDialog *window)
{
    if (windowHook()) {
        // Posted before the loop starts, so it runs first thing inside it,
        // ahead of any network event; skipped if the window is gone by then.
        QPointer<QDialog> guard(window);
        QMetaObject::invokeMethod(
            window,
            [guard] {
                if (guard && guard->isVisible() && windowHook())
                    guarded(guard, [&] { windowHook()(guard); });
            },
            Qt::QueuedConnection);
    }
    return window->exec();
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

TWaitWindow::TWaitWindow(const QString &text, const QFont &font, THttpCli *client)
    : QDialog(nullptr, kDialogWithoutButtons), FClient(client)
{
    setObjectName(QStringLiteral("WaitWindow"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setFixedSize(240, 100);
    setCursor(Qt::WaitCursor);
    setFont(font);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("lblWait"));
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setGeometry(0, 27, 232, 23);
    FLabel->setFont(font);
    FLabel->setText(text);
    CentreOnScreen(this);
}

void TWaitWindow::reject()
{
    // The abort ends the request at once, and its end closes this window.
    if (FClient && FClient->Busy())
        FClient->Abort();
}

void TWaitWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

TWebDlProgress::TWebDlProgress(THttpCli *client, const QFont &font)
    : QDialog(nullptr, kDialogWithoutButtons), FClient(client)
{
    setObjectName(QStringLiteral("TWebDlProgress"));
    setWindowTitle(QStringLiteral("Download Progress"));
    setFixedSize(272, 123);
    setCursor(Qt::WaitCursor);
    setFont(font);

    lblDownloading = new QLabel(this);
    lblDownloading->setObjectName(QStringLiteral("lblDownloading"));
    lblDownloading->setAccessibleName(QStringLiteral("lblDownloading"));
    lblDownloading->setTextFormat(Qt::PlainText);
    lblDownloading->setAlignment(Qt::AlignCenter);
    lblDownloading->setGeometry(2, 10, 268, 18);

    pbarProgress = new QProgressBar(this);
    pbarProgress->setObjectName(QStringLiteral("pbarProgress"));
    pbarProgress->setAccessibleName(QStringLiteral("pbarProgress"));
    pbarProgress->setRange(0, 100);
    pbarProgress->setValue(0);
    pbarProgress->setTextVisible(false);
    pbarProgress->setCursor(Qt::WaitCursor);
    pbarProgress->setGeometry(36, 40, 200, 14);

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAccessibleName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setGeometry(2, 60, 268, 22);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->setGeometry(102, 94, 68, 22);
    setTabOrder(pbarProgress, btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnCancelClick(); }); });

    CentreOnScreen(this);
}

void TWebDlProgress::ShowProgress(qint64 BytesReceived, qint64 FileSize)
{
    if (FCancelled)
        return;
    if (FileSize > 0) {
        // 64-bit, so files beyond 21 MB do not overflow the product.
        const qint64 percent = std::min<qint64>(100, BytesReceived * 100 / FileSize);
        lblProgress->setText(QStringLiteral("%1 of %2 bytes received.")
                                 .arg(FormatThousands(BytesReceived), FormatThousands(FileSize)));
        if (pbarProgress->value() < percent)
            pbarProgress->setValue(int(percent));
    } else {
        // No announced length: the count alone, the bar stays.
        lblProgress->setText(QStringLiteral("%1 bytes received.").arg(FormatThousands(BytesReceived)));
    }
}

void TWebDlProgress::btnCancelClick()
{
    FCancelled = true;
    if (FClient)
        FClient->Abort();
}

void TWebDlProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

TReadMeWindow::TReadMeWindow(const QString &text, const QFont &font) : QDialog(nullptr, kDialogWithoutButtons)
{
    setObjectName(QStringLiteral("ReadMeWindow"));
    setWindowTitle(QStringLiteral("Read Me"));
    const QSize screen = screenSize();
    const int width = screen.width() * 4 / 5;
    const int height = screen.height() * 4 / 5;
    setFixedSize(width, height);
    setFont(font);

    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("memReadMe"));
    FMemo->setAccessibleName(QStringLiteral("memReadMe"));
    FMemo->setGeometry(10, 10, width - 25, height - 80);
    FMemo->setFont(font);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setReadOnly(true);
    FMemo->setPlainText(text);

    FOk = new QPushButton(QStringLiteral("&Ok"), this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setAccessibleName(QStringLiteral("btnOk"));
    FOk->setGeometry(width / 2 - 34, height - 56, 68, 22);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);

    CentreOnScreen(this);
}

} // namespace tessaly
