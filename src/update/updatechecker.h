#pragma once

// The update component's transport: reads the maker's version page,
// compares its version with ours, shows the read-me, downloads files and
// checks their signatures. The questions around an update are UpdateOffer's
// (updateoffer.h); the Update Center (updatecenter.h) shows the page.
//
// The program keeps one UpdateChecker for the whole run, owned by its main
// window, so that a successful check is remembered between openings of the
// Update Center; the program's own values (version, page, tag names, font,
// key) are given to it by the application.
//
// onEndApplication is how an update ends the program after starting the
// installer: the main window is not closed, so its close handling (and with
// it the writing of the last values) does not run. Leaving it unset does the
// same (QCoreApplication::exit(0)); the window must therefore save the last
// values in its close handling only, never in its destructor or on
// aboutToQuit.

#include "httpclient.h"
#include "updatetypes.h"

#include "platform/errorhook.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tessaly {

class TransferWindow;

// A file that cannot be created for writing a download into.
class FileCreateError : public std::runtime_error {
public:
    explicit FileCreateError(const QString &message);
};

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject *owner = nullptr);
    ~UpdateChecker() override;

    // True once a retrieval has succeeded; the page is then current and
    // readVersionPage reads nothing. Writing false forces the next
    // readVersionPage to read again; writing true is ignored.
    bool isActive() const { return m_active; }
    void setActive(bool value);

    QString currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    // The page's date reads as "February 28, 1999".
    DateFormat dateFormat() const { return DateFormat::MonthDayYear; }
    // Taken only when it begins with http:// or https:// (any letter case);
    // anything else is ignored and the old address stays.
    QString homeUrl() const { return m_homeUrl; }
    void setHomeUrl(const QString &url);
    PageTags &tags() { return m_tags; }
    const PageTags &tags() const { return m_tags; }
    QString lastError() const { return m_lastError; }
    // Always holds UpdateOption::DisplayUi.
    UpdateOptions options() const { return m_options; }
    void setOptions(UpdateOptions options);
    QString proxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString &host) { m_proxyHost = host; }
    qint32 proxyPort() const { return m_proxyPort; }
    void setProxyPort(qint32 port) { m_proxyPort = port; }
    // Following the owner, reading takes the owner window's font first.
    // Setting a font stops following it.
    QFont uiFont();
    void setUiFont(const QFont &font);
    bool followsOwnerFont() const { return m_followsOwnerFont; }
    // Versions are dotted numbers, compared numerically.
    VersionFormat versionFormat() const { return VersionFormat::BuildNumber; }

    // What the last page read said (empty before, and after a failure).
    const VersionPage &page() const { return m_page; }

    // Called after every chunk of every downloadFile transfer.
    DownloadProgressHandler onDownloadProgress;

    // The maker's minisign public key (key file text or its base64 line):
    // a downloaded file is opened or started only with a valid signature
    // made with its secret half, fetched from the file's URL + ".minisig",
    // whose trusted comment names it: "tessaly-update <version> <file name>"
    // for the update, "tessaly-readme <version> <file name>" for a read-me
    // document, with the page's version and the last segment of the URL.
    QString publicKey() const { return m_publicKey; }
    void setPublicKey(const QString &key) { m_publicKey = key; }
    static inline const QString kUpdateSignature = QStringLiteral("tessaly-update");
    static inline const QString kReadMeSignature = QStringLiteral("tessaly-readme");

    // A transfer that receives nothing for this long fails with
    // "Connection timed out".
    int idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(int milliseconds);
    // A retrieval into memory (the version page, the plain-text read-me, a
    // signature) that has not ended this long after it began fails with
    // "Connection timed out". Downloads into a file have Cancel instead.
    int transferDeadline() const { return m_transferDeadline; }
    void setTransferDeadline(int milliseconds) { m_transferDeadline = milliseconds; }

    // Ends the program once an update has started (see the top of this
    // file). Unset: QCoreApplication::exit(0).
    std::function<void()> onEndApplication;
    void endApplication();

    // The proposed file name (last path segment of the page's download
    // address) and where the last update download went.
    QString downloadFileName() const { return m_downloadFileName; }
    QString targetFile() const { return m_targetFile; }

    // The one HTTP client, from the first transfer on (nullptr before).
    HttpClient *client() const { return m_client; }

    bool readVersionPage();
    bool isNewVersion() const;
    // Whether the page names a read-me of either kind.
    bool hasReadMe() const { return !m_page.readMe.isEmpty() || !m_page.readMeExt.isEmpty(); }
    bool showReadMe();
    // Only a regular file (or nothing) at filePath is replaced: anything
    // else throws FileCreateError naming it, before any transfer. What
    // arrives reaches filePath only once every byte has been written; with
    // a signatureKind, only once it has also passed the check of
    // verifySignature, so a download that fails it leaves the old file.
    bool downloadFile(const QString &url, const QString &filePath, const QString &caption,
                      const QString &signatureKind = {});
    // Into path (a folder when it ends with a separator), signed as the
    // update.
    bool downloadUpdate(const QString &path);
    // Checks filePath against the signature at url + ".minisig", whose
    // trusted comment must read "<kind> <page version> <file name of url>".
    // The signature a download of url was checked with is not fetched again.
    bool verifySignature(const QString &url, const QString &filePath, const QString &kind);

    // A redirect chain reads at most this many pages.
    static constexpr int kMaxRedirectPages = 8;

private:
    // In front of the application's hook from the first retrieval on: deals
    // with the HTTP client's errors itself, passes everything else on.
    class ClientErrorHook : public tessaly::ErrorHook {
    public:
        explicit ClientErrorHook(UpdateChecker *owner) : m_owner(owner) {}
        void handleError(QObject *sender, std::exception_ptr error) override;

    private:
        UpdateChecker *m_owner;
    };

    // One transfer (or a chain of them) with the window that stands for it:
    // owns the window, shows it while the client works, and tells whether
    // the transfer succeeded (see succeeded()).
    class WindowedTransfer {
    public:
        WindowedTransfer(UpdateChecker &checker, std::unique_ptr<TransferWindow> window);
        ~WindowedTransfer();
        WindowedTransfer(const WindowedTransfer &) = delete;
        WindowedTransfer &operator=(const WindowedTransfer &) = delete;
        // Runs the window until the transfer ends; then succeeded().
        bool run();

    private:
        UpdateChecker &m_checker;
        std::unique_ptr<TransferWindow> m_window;
    };
    std::unique_ptr<TransferWindow> waitWindow(const QString &text);
    // Not broken off by the error hook and a status of at most 200; a
    // status above 200 makes the server's reason the last error.
    bool succeeded();

    void endRequest(HttpError error);
    void reportProgress();
    void installErrorHook();
    void removeErrorHook();
    void breakOffTransfer(const QString &text);
    void ensureClient();
    void applyProxy();
    // Into m_buffer, at most limit bytes; past that the transfer fails with
    // "<what> is larger than <limit>".
    void startMemoryTransfer(const QString &url, const QString &what, qint64 limit);
    QByteArray takeBuffer();
    bool openReadMeDocument();
    void showPlainReadMe();
    // The signature of url and the trusted comment it must carry; false,
    // with the last error set, when there is none to check against.
    bool fetchSignature(const QString &url, const QString &kind, QByteArray *signature, QString *comment);
    // The arrived content (its digest) against the signature of url.
    bool checkDownload(const QString &url, const QString &filePath, const QByteArray &digest, const QString &kind);
    static QString signatureFailure(const QString &filePath, const QString &why);

    bool m_active = false;
    QString m_currentVersion;
    QString m_homeUrl;
    PageTags m_tags;
    QString m_lastError;
    UpdateOptions m_options{UpdateOption::DisplayUi, UpdateOption::DisplayReadMe, UpdateOption::RunUpdate,
                            UpdateOption::ExitDuringUpdate};
    VersionPage m_page;
    QString m_proxyHost;
    qint32 m_proxyPort = 80;
    QFont m_uiFont;
    bool m_followsOwnerFont = true;
    QString m_downloadFileName;
    QString m_targetFile;
    // The window of the transfer now running, if any.
    QPointer<TransferWindow> m_transferWindow;

    QString m_publicKey;
    // The last signature a download passed before it was saved, and its URL.
    QString m_checkedSignatureUrl;
    QByteArray m_checkedSignature;
    int m_idleTimeout = 30000;
    int m_transferDeadline = 60000;
    ClientErrorHook m_errorHook{this};
    QPointer<HttpClient> m_client;
    std::unique_ptr<QBuffer> m_buffer;
    QMetaObject::Connection m_progressConnection;
    // Set by the error hook when it broke off the running transfer, so the
    // operation waiting for it knows it did not complete.
    bool m_transferBroken = false;
};

} // namespace tessaly
