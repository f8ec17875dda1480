#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tessaly {

class THttpCli;

// Every modal window of the web update is shown through ExecModal. A test
// sets a hook to see each window once it is up and to answer it (press its
// button, read its text) instead of a user; the program sets none. The wait
// and progress windows close themselves when their transfer ends, so only
// the read-me window needs an answer.
using UpdateWindowHook = std::function<void(QDialog *window)>;
void SetUpdateWindowHook(UpdateWindowHook hook);
int ExecModal(QDialog *window);

void CentreOnScreen(QWidget *window);

// "Please Wait": no buttons. The end of its transfer (or the error hook)
// closes it. Escape or the window's close request break the transfer off
// ("Connection aborted on request"), and that end closes it as any other.
class TWaitWindow : public QDialog {
    Q_OBJECT
public:
    TWaitWindow(const QString &text, const QFont &font, THttpCli *client);
    QLabel *label() const { return FLabel; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *FLabel;
    QPointer<THttpCli> FClient;
};

// The download progress window: a bar, the byte counts and Cancel.
class TWebDlProgress : public QDialog {
    Q_OBJECT
public:
    TWebDlProgress(THttpCli *client, const QFont &font);

    QProgressBar *pbarProgress;
    QLabel *lblDownloading;
    QLabel *lblProgress;
    QPushButton *btnCancel;

    bool Cancelled() const { return FCancelled; }

    // The progress after a chunk: counts with thousands separators, the bar
    // moved forward to the percentage but never back. Frozen once Cancel
    // has been pressed.
    void ShowProgress(qint64 BytesReceived, qint64 FileSize);

    void btnCancelClick();

protected:
    // Escape or the window manager would hide the window while its
    // transfer runs on; Cancel is the one way out.
    void reject() override {}
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<THttpCli> FClient;
    bool FCancelled = false;
};

// "Read Me": the plain-text read-me, never interpreted as markup.
class TReadMeWindow : public QDialog {
    Q_OBJECT
public:
    TReadMeWindow(const QString &text, const QFont &font);
    QPlainTextEdit *memo() const { return FMemo; }
    QPushButton *okButton() const { return FOk; }

private:
    QPlainTextEdit *FMemo;
    QPushButton *FOk;
};

} // namespace tessaly
