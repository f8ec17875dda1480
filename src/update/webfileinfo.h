#pragma once

// The update component: reads the maker's version page, compares its version
// with ours, shows the read-me, downloads the update and starts it once its
// signature has been checked.
//
// The main window owns the one TWebFileInfo of the program for the whole run
// (so a successful check is remembered between openings of the Update
// Center) and gives it the built-in settings:
//
//     WebFileInfo = new TWebFileInfo(this);          // this: the main window
//     ApplyTessalySettings(*WebFileInfo);
//     WebFileInfo->OnEndApplication = [] { QCoreApplication::exit(0); };
//
// OnEndApplication is how the update ends the program after starting the
// installer: the main window is not closed, so its close handling (and with
// it the writing of the last values) does not run. Leaving it unset does the
// same (QCoreApplication::exit(0)); the window must therefore save the last
// values in its close handling only, never in its destructor or on
// aboutToQuit. See wupdate.h for opening the Update Center.

#include "httpcli.h"
#include "wfitypes.h"

#include "platform/errorhook.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <stdexcept>

namespace tessaly {

class THttpCli;
class TWaitWindow;
class TWebDlProgress;
class TWebFileInfo;

// A file that cannot be created for writing a download into.
class EFCreateError : public std::runtime_error {
public:
    explicit EFCreateError(const QString &message);
};

// Receives the client's request-done event for the component.
class THttpEvents {
public:
    explicit THttpEvents(TWebFileInfo *component) : FComponent(component) {}
    void RequestDone(THttpCli *sender, quint16 error);

private:
    TWebFileInfo *FComponent;
};

class TWebFileInfo : public QObject {
    Q_OBJECT
public:
    explicit TWebFileInfo(QObject *owner = nullptr);
    ~TWebFileInfo() override;

    // True once a retrieval has succeeded; the product values are then
    // current and GetInfo reads nothing. Writing false forces the next
    // GetInfo to read again; writing true is ignored.
    bool Active() const { return FActive; }
    void setActive(bool value);

    QString CurrentVersion() const { return FCurrentVersion; }
    void setCurrentVersion(const QString &version) { FCurrentVersion = version; }
    TWfiDateFormat DateFormat() const { return FDateFormat; }
    void setDateFormat(TWfiDateFormat format) { FDateFormat = format; }
    QString DownloadURL() const { return FDownloadURL; }
    // Taken only when it begins with http:// or https:// (any letter case);
    // anything else is ignored and the old address stays.
    QString HomeURL() const { return FHomeURL; }
    void setHomeURL(const QString &url);
    TWfiTags &InfoTags() { return FInfoTags; }
    const TWfiTags &InfoTags() const { return FInfoTags; }
    QString LastError() const { return FLastError; }
    // Always holds wfioDisplayUI.
    TWfiOptions Options() const { return FOptions; }
    void setOptions(TWfiOptions options);
    QString ProductAuthor() const { return FProductAuthor; }
    QString ProductAuthorEMail() const { return FProductAuthorEMail; }
    double ProductDate() const { return FProductDate; } // days since 30 December 1899, 0: none
    QString ProductDateStr() const { return FProductDateStr; }
    QString ProductName() const { return FProductName; }
    QString ProductReadMe() const { return FProductReadMe; }
    QString ProductReadMeExt() const { return FProductReadMeExt; }
    QString ProductVersion() const { return FProductVersion; }
    QString ProxyHost() const { return FProxyHost; }
    void setProxyHost(const QString &host) { FProxyHost = host; }
    qint32 ProxyPort() const { return FProxyPort; }
    void setProxyPort(qint32 port) { FProxyPort = port; }
    QString RunParams() const { return FRunParams; }
    // With UIOwnerFont set, reading takes the owner window's font first.
    // Setting a font clears UIOwnerFont.
    QFont UIFont();
    void setUIFont(const QFont &font);
    bool UIOwnerFont() const { return FUIOwnerFont; }
    void setUIOwnerFont(bool value) { FUIOwnerFont = value; }
    TWfiVersionFormat VersionFormat() const { return FVersionFormat; }
    void setVersionFormat(TWfiVersionFormat format) { FVersionFormat = format; }

    // Called after every chunk of every DownloadFile transfer.
    TDownloadProgressEvent OnDownloadProgress;

    // The maker's minisign public key (key file text or its base64 line):
    // a downloaded file is opened or started only with a valid signature
    // made with its secret half, fetched from the file's URL + ".minisig",
    // whose trusted comment names it: "tessaly-update <version> <file name>"
    // for the update, "tessaly-readme <version> <file name>" for a read-me
    // document, with the page's version and the last segment of the URL.
    QString PublicKey() const { return FPublicKey; }
    void setPublicKey(const QString &key) { FPublicKey = key; }

    // A transfer that receives nothing for this long fails with
    // "Connection timed out".
    int IdleTimeout() const { return FIdleTimeout; }
    void setIdleTimeout(int milliseconds);
    // A retrieval into memory (the version page, the plain-text read-me, a
    // signature) that has not ended this long after it began fails with
    // "Connection timed out". Downloads into a file have Cancel instead.
    int TransferDeadline() const { return FTransferDeadline; }
    void setTransferDeadline(int milliseconds) { FTransferDeadline = milliseconds; }

    // Ends the program once an update has started (see the top of this
    // file). Unset: QCoreApplication::exit(0).
    std::function<void()> OnEndApplication;

    // The proposed file name (last path segment of DownloadURL) and where
    // the last update download went.
    QString DownloadFileName() const { return FDownloadFileName; }
    QString TargetFile() const { return FTargetFile; }

    // The one HTTP client, from the first transfer on (nullptr before).
    THttpCli *HttpCli() const { return FHttpCli; }

    bool GetInfo();
    bool IsNewVersion() const;
    bool ViewReadMe(bool askFirst);
    bool DownloadFile(const QString &url, const QString &filePath, const QString &caption);
    bool DownloadUpdate(const QString &path);
    bool OfferUpdate();
    static QString FormatThousands(qint64 value);

    // A redirect chain reads at most this many pages.
    static constexpr int kMaxRedirectPages = 8;

private:
    friend class THttpEvents;

    // In front of the application's hook from the first retrieval on: deals
    // with the HTTP client's errors itself, passes everything else on.
    class ErrorHook : public tessaly::ErrorHook {
    public:
        explicit ErrorHook(TWebFileInfo *owner) : FOwner(owner) {}
        void handleError(QObject *sender, std::exception_ptr error) override;

    private:
        TWebFileInfo *FOwner;
    };

    void RequestDone(quint16 error);
    void DocData();
    void InstallErrorHook();
    void RemoveErrorHook();
    void HandleHttpException(const QString &text);
    void EnsureClient();
    void ApplyProxy();
    void ClearProductProperties();
    // Into FBuffer, at most limit bytes; past that the transfer fails with
    // "<what> is larger than <limit>".
    void StartMemoryTransfer(const QString &url, const QString &what, qint64 limit);
    QByteArray TakeBuffer();
    void WaitForTransfer(QDialog *window);
    // Checks filePath against the signature at url + ".minisig", whose
    // trusted comment must read "<kind> <ProductVersion> <file name of url>".
    bool VerifyDownload(const QString &url, const QString &filePath, const QString &kind);
    void EndApplication();

    bool FActive = false;
    QString FCurrentVersion;
    TWfiDateFormat FDateFormat = wfidDFSDate;
    QString FDownloadURL;
    QString FHomeURL;
    TWfiTags FInfoTags;
    QString FLastError;
    TWfiOptions FOptions{wfioDisplayUI, wfioDisplayReadMe, wfioRunUpdate, wfioExitDuringUpdate};
    QString FProductAuthor;
    QString FProductAuthorEMail;
    double FProductDate = 0;
    QString FProductDateStr;
    QString FProductName;
    QString FProductReadMe;
    QString FProductReadMeExt;
    QString FProductVersion;
    QString FProxyHost;
    qint32 FProxyPort = 80;
    QString FRedirectURL;
    QString FRunParams;
    QFont FUIFont;
    bool FUIOwnerFont = true;
    TWfiVersionFormat FVersionFormat = wfivBuildNumber;
    QString FDownloadFileName;
    QString FTargetFile;
    QPointer<TWebDlProgress> FProgressDialog;
    QPointer<TWaitWindow> FWaitWindow;

    QString FPublicKey;
    int FIdleTimeout = 30000;
    int FTransferDeadline = 60000;
    ErrorHook FErrorHook{this};
    QPointer<THttpCli> FHttpCli;
    std::unique_ptr<THttpEvents> FHttpEvents;
    std::unique_ptr<QBuffer> FBuffer;
    QMetaObject::Connection FDocDataConnection;
    // Set by the error hook when it broke off the running transfer, so the
    // operation waiting for it knows it did not complete.
    bool FTransferBroken = false;
};

// The settings this program gives its component: our version, the product
// page, the tag names, the options, Arial 8 pt and the maker's public key.
void ApplyTessalySettings(TWebFileInfo &info);

// The version page's address built into the program: the build's setting,
// or the product page when the build was given none.
QString BuiltInUpdateHomeURL();

// The maker's public key built into the program (empty unless the build was
// given one; then no download is ever opened).
QString BuiltInUpdatePublicKey();

} // namespace tessaly
