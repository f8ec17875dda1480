#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tessaly {

class HttpClient;

// Every modal window of the web update is shown through execModal, which
// hands it to Platform::modalWindows(): a test puts one in place there to
// see each window once it is up and to answer it (press its button, read
// its text) instead of a user. The wait and progress windows close
// themselves when their transfer ends, so only the read-me window needs an
// answer. Once it has gone, the modal window it stood in front of is made
// active again (activation.h).
int execModal(QDialog *window);

// 1234567 -> "1,234,567", as the progress window counts bytes.
QString formatThousands(qint64 value);

// A window that stands for one running transfer: up while it runs, closed
// by its end.
class TransferWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // The transfer ended, however it ended.
    virtual void transferEnded() = 0;
};

// "Please Wait": no buttons. The end of its transfer (or the error hook)
// closes it. Escape or the window's close request break the transfer off
// ("Connection aborted on request"), and that end closes it as any other.
class WaitWindow : public TransferWindow {
    Q_OBJECT
public:
    WaitWindow(const QString &text, const QFont &font, HttpClient *client);
    QLabel *label() const { return m_label; }
    void transferEnded() override { done(QDialog::Accepted); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    QPointer<HttpClient> m_client;
};

// The download progress window: a bar, the byte counts and Cancel.
class DownloadProgress : public TransferWindow {
    Q_OBJECT
public:
    DownloadProgress(HttpClient *client, const QFont &font);

    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *captionLabel() const { return m_captionLabel; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    bool isCancelled() const { return m_cancelled; }

    // The progress after a chunk: counts with thousands separators, the bar
    // moved forward to the percentage but never back. Frozen once Cancel
    // has been pressed.
    void showProgress(qint64 bytesReceived, qint64 fileSize);

    // What Cancel does: breaks the transfer off and freezes the counts.
    void cancel();

    void transferEnded() override { done(m_cancelled ? QDialog::Rejected : QDialog::Accepted); }

protected:
    // Escape or the window manager would hide the window while its
    // transfer runs on; Cancel is the one way out.
    void reject() override {}
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_progressBar;
    QLabel *m_captionLabel;
    QLabel *m_countLabel;
    QPushButton *m_cancelButton;
    QPointer<HttpClient> m_client;
    bool m_cancelled = false;
};

// "Read Me": the plain-text read-me, never interpreted as markup.
class ReadMeWindow : public QDialog {
    Q_OBJECT
public:
    ReadMeWindow(const QString &text, const QFont &font);
    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *okButton() const { return m_okButton; }

private:
    QPlainTextEdit *m_textView;
    QPushButton *m_okButton;
};

} // namespace tessaly
