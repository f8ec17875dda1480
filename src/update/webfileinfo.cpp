/*
 * Checks a web page for a newer version, then offers, downloads, verifies and starts the update.
 * OfferUpdate drives the sequence: GetInfo reads the version page and its redirects, IsNewVersion
 * compares, ViewReadMe shows the notes, DownloadUpdate saves the file and VerifyDownload must
 * succeed before that file is started. The transfers share one client, and a modal window's event
 * loop keeps each method waiting until its transfer ends. FLastError and FTransferBroken carry the
 * outcome back from the callbacks and the error hook to the waiting method. The wait and progress
 * windows are held in members so that RequestDone or the hook can close them.
 */
#include "webfileinfo.h"

#include "httpcli.h"
#include "infopage.h"
#include "signature.h"
#include "updatewindows.h"

#include "branding/branding.h"
#include "platform/platform.h"
#include "platform/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>
#include <QWidget>

namespace tessaly {

namespace {

const QString kCanNotStart = QStringLiteral("Can not start program.");
// The first word of the trusted comment of a signature, by what it signs.
const QString kUpdateSigned = QStringLiteral("tessaly-update");
const QString kReadMeSigned = QStringLiteral("tessaly-readme");
// The order matters: OfferUpdate passes the position, counted from 1, to ApplySaveExtension. Its
// loop and its joined filter list name the three entries by index, so they must change together
// with this array.
const QString kSaveFilters[] = {
    QStringLiteral("Application (*.EXE)"),
    QStringLiteral("Zipped File (*.ZIP)"),
    QStringLiteral("All Files (*.*)"),
};

// Asked anew for each message, so that the message belongs to whichever of our windows is in front
// at that moment. The result is null when no window of the program is active.
QWidget *messageParent()
{
    return QApplication::activeWindow();
}

MessageResult say(const QString &caption, const QString &text, MessageIcon icon,
                  MessageButtons buttons = MessageButtons::Ok)
{
    return Platform::messages().show(messageParent(), caption, text, icon, buttons);
}

// Two spellings of one page (host case, "." and ".." segments) are one page.
QString samePageKey(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode).adjusted(QUrl::NormalizePathSegments).toString();
}

// What a retrieval into memory may grow to. A larger answer is not what
// the program asked for, and is never held whole.
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kPageLimit = 1 * kMiB;
constexpr qint64 kReadMeLimit = 16 * kMiB;
constexpr qint64 kSignatureLimit = 16 * kKiB;

QString tooLarge(const QString &what, qint64 limit)
{
    // Whole MiB limits are written in MiB, others in KiB: kPageLimit gives "1 MiB", while
    // kSignatureLimit, 16384 bytes, leaves a remainder and gives "16 KiB".
    const QString size = limit % kMiB == 0 ? QStringLiteral("%1 MiB").arg(limit / kMiB)
                                           : QStringLiteral("%1 KiB").arg(limit / kKiB);
    return QStringLiteral("%1 is larger than %2").arg(what, size);
}

QString versionOffer(const QString &current, const QString &server, const QString &question)
{
    return QStringLiteral("Current version is %1.\rVersion %2 is available.").arg(current, server) +
           QLatin1Char('\r') + question;
}

} // namespace

EFCreateError::EFCreateError(const QString &message) : std::runtime_error(message.toStdString()) {}

void THttpEvents::RequestDone(THttpCli *, quint16 error)
{
    FComponent->RequestDone(error);
}

TWebFileInfo::TWebFileInfo(QObject *owner) : QObject(owner), FUIFont(QApplication::font()) {}

// The order matters. The client is disconnected first so that deleting it can't call back into
// this object, and it goes before FBuffer because it may still hold a pointer to that buffer. The
// hook is a member of this object, so it has to leave the chain before the object is gone.
TWebFileInfo::~TWebFileInfo()
{
    if (FHttpCli) {
        FHttpCli->disconnect(this);
        delete FHttpCli;
    }
    FHttpEvents.reset();
    FBuffer.reset();
    RemoveErrorHook();
}

// Can be used to drop the retrieved state but not to claim it: true is ignored, because GetInfo
// alone decides that the values are good. After false, the next GetInfo reads the page again.
void TWebFileInfo::setActive(bool value)
{
    if (!value)
        FActive = false;
}

// A URL with any scheme other than http or https is ignored without a report, and the former one
// stays. An accepted URL drops FActive, since the values held may belong to another page.
void TWebFileInfo::setHomeURL(const QString &url)
{
    const QString lower = url.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) {
        FHomeURL = url;
        FActive = false;
    }
}

void TWebFileInfo::setOptions(TWfiOptions options)
{
    // The display option is added whatever the caller passes, so it can't be switched off here.
    FOptions = options.with(wfioDisplayUI);
}

QFont TWebFileInfo::UIFont()
{
    // Until setUIFont is called, the font follows the owner, provided the owner is a top-level
    // window. With any other owner the last known font stays, at first the application's.
    if (FUIOwnerFont) {
        if (const auto *owner = qobject_cast<const QWidget *>(parent()); owner && owner->isWindow())
            FUIFont = owner->font();
    }
    return FUIFont;
}

void TWebFileInfo::setUIFont(const QFont &font)
{
    FUIFont = font;
    FUIOwnerFont = false;
}

// Kept for a client that EnsureClient has yet to create, and handed at once to one that exists.
void TWebFileInfo::setIdleTimeout(int milliseconds)
{
    FIdleTimeout = milliseconds;
    if (FHttpCli)
        FHttpCli->setIdleTimeout(milliseconds);
}

QString TWebFileInfo::FormatThousands(qint64 value)
{
    return tessaly::FormatThousands(value);
}

// ---- the error hook ------------------------------------------------------

void TWebFileInfo::ErrorHook::handleError(QObject *sender, std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. An EHttpException ends
    // here; a null pointer or any other exception goes on to the next handler in the chain.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const EHttpException &e) {
        FOwner->HandleHttpException(e.message());
        return;
    } catch (...) {
    }
    ErrorChain::passOn(this, sender, error);
}

// Safe to repeat: GetInfo calls it for each page of a redirect chain, and the check keeps the hook
// from entering the chain twice.
void TWebFileInfo::InstallErrorHook()
{
    if (!ErrorChain::contains(&FErrorHook))
        ErrorChain::install(&FErrorHook);
}

void TWebFileInfo::RemoveErrorHook()
{
    ErrorChain::remove(&FErrorHook);
}

// Ends a transfer that failed with an exception. It runs inside the event loop of the method
// waiting in WaitForTransfer, so it can't return a result to it. It leaves FTransferBroken and
// FLastError behind and closes the window, which lets that method continue and see them.
void TWebFileInfo::HandleHttpException(const QString &text)
{
    // Let go of the transfer first, and break it off, so that the client is
    // free for the next request instead of reporting itself busy.
    if (FHttpCli) {
        FHttpCli->setRcvdStream(nullptr);
        QObject::disconnect(FDocDataConnection);
        if (FHttpCli->Busy())
            FHttpCli->Abort();
    }
    // The buffer may go now that the client no longer writes to it. FLastError is set after Abort
    // because RequestDone writes the same field, and the exception's text is the one to keep.
    FBuffer.reset();
    FLastError = text;
    FTransferBroken = true;

    // The member is cleared before the window closes, so nothing else finds a window on its way
    // out. deleteLater is needed because the window's own exec loop may still be on the call
    // stack; the waiting method holds a QPointer and copes with either order of deletion.
    if (QPointer<TWaitWindow> wait = FWaitWindow) {
        FWaitWindow = nullptr;
        wait->done(QDialog::Rejected);
        wait->deleteLater();
    }
    if (QPointer<TWebDlProgress> progress = FProgressDialog) {
        FProgressDialog = nullptr;
        progress->done(QDialog::Rejected);
        progress->deleteLater();
    }

    // Removed before the message, which runs an event loop of its own. GetInfo installs the hook
    // again for its next page.
    RemoveErrorHook();
    say(QStringLiteral("Exception"), QStringLiteral("Error retrieving update information.\rException: %1.").arg(text),
        MessageIcon::Warning);
}

// ---- the client ------------------------------------------------------------

void TWebFileInfo::EnsureClient()
{
    if (FHttpCli)
        return;
    FHttpEvents = std::make_unique<THttpEvents>(this);
    FHttpCli = new THttpCli(this);
    FHttpCli->setIdleTimeout(FIdleTimeout);
    connect(FHttpCli, &THttpCli::OnRequestDone, this, [this](THttpCli *sender, quint16 error) {
        guarded(this, [&] { FHttpEvents->RequestDone(sender, error); });
    });
    // Gives a new client its proxy even when the first request is a download. GetInfo applies the
    // proxy again for each page, so settings changed later reach an existing client.
    ApplyProxy();
}

void TWebFileInfo::ApplyProxy()
{
    if (FProxyHost.isEmpty()) {
        FHttpCli->setProxy(QString());
        FHttpCli->setProxyPort(QStringLiteral("80"));
    } else {
        FHttpCli->setProxy(FProxyHost);
        FHttpCli->setProxyPort(QString::number(FProxyPort));
    }
}

// The normal end of a transfer. Error 0 empties FLastError, and GetInfo reads that as success.
// Closing the window ends its modal loop and so lets WaitForTransfer return.
void TWebFileInfo::RequestDone(quint16 error)
{
    FLastError = error != 0 && FHttpCli ? FHttpCli->ReasonPhrase() : QString();
    if (FWaitWindow)
        FWaitWindow->done(QDialog::Accepted);
    if (FProgressDialog)
        FProgressDialog->done(FProgressDialog->Cancelled() ? QDialog::Rejected : QDialog::Accepted);
}

void TWebFileInfo::DocData()
{
    const qint64 received = FHttpCli->RcvdCount();
    const qint64 size = FHttpCli->ContentLength();
    // Once Cancel is pressed the window's counts stay frozen, while OnDownloadProgress still hears
    // of data that arrives.
    if (FProgressDialog && !FProgressDialog->Cancelled())
        FProgressDialog->ShowProgress(received, size);
    if (OnDownloadProgress)
        OnDownloadProgress(this, received, size);
}

// Starts a transfer into FBuffer and returns while it is still running. The caller then shows a
// window with WaitForTransfer, collects the bytes with TakeBuffer and looks at FTransferBroken and
// the status.
void TWebFileInfo::StartMemoryTransfer(const QString &url, const QString &what, qint64 limit)
{
    EnsureClient();
    FBuffer = std::make_unique<QBuffer>();
    FBuffer->open(QIODevice::ReadWrite);
    FHttpCli->setRcvdStream(FBuffer.get());
    FHttpCli->setSizeLimit(limit, tooLarge(what, limit));
    FHttpCli->setDeadline(FTransferDeadline);
    FLastError.clear();
    FHttpCli->setURL(url);
    // Reset just before the start, so that a break left by an earlier transfer isn't taken for one
    // of this transfer.
    FTransferBroken = false;
    FHttpCli->GetASync();
}

QByteArray TWebFileInfo::TakeBuffer()
{
    // The client has to let go of the buffer before it is destroyed below. After the error hook
    // has run there is no buffer left, and the result is empty.
    if (FHttpCli)
        FHttpCli->setRcvdStream(nullptr);
    QByteArray data;
    if (FBuffer)
        data = FBuffer->data();
    FBuffer.reset();
    return data;
}

// Returns at once when the transfer is already over. A window shown then would have no transfer
// end left to close it, and the modal loop would go on.
void TWebFileInfo::WaitForTransfer(QDialog *window)
{
    // The transfer's end closes the window; its loop runs the transfer.
    if (window && FHttpCli && FHttpCli->Busy())
        ExecModal(window);
}

// FRedirectURL is among these values, so after clearing, GetInfo starts from the home URL again.
// FLastError and FActive are left to the caller.
void TWebFileInfo::ClearProductProperties()
{
    FDownloadURL.clear();
    FProductName.clear();
    FProductAuthor.clear();
    FProductAuthorEMail.clear();
    FProductDateStr.clear();
    FProductReadMe.clear();
    FProductReadMeExt.clear();
    FProductVersion.clear();
    FRedirectURL.clear();
    FRunParams.clear();
    FProductDate = 0;
}

// ---- the version page --------------------------------------------------------

bool TWebFileInfo::GetInfo()
{
    // The values of an earlier success stand until setActive(false) or setHomeURL drops them.
    if (FActive)
        return true;
    if (FHomeURL.isEmpty()) {
        say(QStringLiteral("Missing Home URL"),
            QStringLiteral("Can not retrieve version information\rbecause no home url was provided."),
            MessageIcon::Warning);
        return false;
    }
    if (FInfoTags.allEmpty()) {
        say(QStringLiteral("Missing Tag Information"),
            QStringLiteral("Can not retrieve version information\rbecause no tag information was provided."),
            MessageIcon::Warning);
        return false;
    }

    // One wait window serves a whole chain of redirect pages and goes when
    // the chain ends, however it ends.
    QPointer<TWaitWindow> chainWindow;
    // Covers the exits by exception too. The window may already be gone if the error hook closed
    // it, hence the check of the QPointer.
    const auto dropWindow = qScopeGuard([&] {
        if (chainWindow) {
            if (FWaitWindow == chainWindow)
                FWaitWindow = nullptr;
            delete chainWindow.data();
        }
    });

    QStringList pagesRead;
    for (;;) {
        InstallErrorHook();
        EnsureClient();
        ApplyProxy();

        // FRedirectURL still holds what the previous page said; it must be read before
        // ClearProductProperties empties it further down.
        const QString url = FRedirectURL.isEmpty() ? FHomeURL : FRedirectURL;
        pagesRead.append(samePageKey(url));
        StartMemoryTransfer(url, QStringLiteral("the version page"), kPageLimit);
        // Later pages reuse the window: its end only hides it, and WaitForTransfer shows it again.
        if (!FWaitWindow) {
            FWaitWindow = new TWaitWindow(QStringLiteral("Checking For Update..."), FUIFont, FHttpCli);
            chainWindow = FWaitWindow;
        }
        WaitForTransfer(FWaitWindow);

        // After the error hook broke the transfer off, its report is the
        // whole story: no status of an aborted request to show.
        if (!FTransferBroken && FHttpCli->StatusCode() > 200) {
            FLastError = FHttpCli->ReasonPhrase();
            say(kAppTitle, QString::number(FHttpCli->StatusCode()), MessageIcon::None);
        }

        // On failure the parsing below is skipped, so FRedirectURL stays empty and the loop ends
        // with FActive false. That is why the clearing comes before the test of FLastError.
        ClearProductProperties();
        const QByteArray body = TakeBuffer();
        if (FLastError.isEmpty()) {
            // wfidNone leaves the date undecoded here, so that a bad date can't keep the other
            // values from being stored.
            const TWfiPageValues page = ParseInfoPage(SplitPageLines(body), FInfoTags, wfidNone);
            FProductName = page.ProductName;
            FProductReadMe = page.ProductReadMe;
            FProductReadMeExt = page.ProductReadMeExt;
            FProductVersion = page.ProductVersion;
            FProductDateStr = page.ProductDateStr;
            FProductAuthor = page.ProductAuthor;
            FProductAuthorEMail = page.ProductAuthorEMail;
            FDownloadURL = page.DownloadURL;
            FRedirectURL = page.RedirectURL;
            FRunParams = page.RunParams;
            // The values stand even when the date then fails to decode.
            if (!FProductDateStr.isEmpty() && FDateFormat == wfidDFSDate)
                FProductDate = DecodeDfsDate(FProductDateStr);
            FDownloadFileName = LastPathSegment(FDownloadURL);
        }

        if (FRedirectURL.isEmpty()) {
            FActive = FLastError.isEmpty();
            return FActive;
        }
        // A page that sends us to one already read, or a chain that goes on
        // and on, would otherwise never end.
        if (pagesRead.size() >= kMaxRedirectPages || pagesRead.contains(samePageKey(FRedirectURL))) {
            ClearProductProperties();
            FLastError = QStringLiteral("Too many redirects");
            FActive = false;
            return false;
        }
    }
}

// Needs the values GetInfo has stored. Any format other than wfivSimpleString is compared as a
// build number.
bool TWebFileInfo::IsNewVersion() const
{
    if (FVersionFormat == wfivSimpleString)
        return IsNewerSimpleString(FCurrentVersion, FProductVersion);
    return IsNewerBuildNumber(FCurrentVersion, FProductVersion);
}

// ---- downloads ---------------------------------------------------------------

bool TWebFileInfo::DownloadFile(const QString &url, const QString &filePath, const QString &caption)
{
    FLastError.clear();
    EnsureClient();

    // The transfer goes to a temporary file beside the target, which takes
    // the target's place only once everything has arrived: a broken or
    // cancelled download leaves no partial file and keeps the old one.
    QSaveFile file(filePath);
    // With the fallback, a folder that refuses the temporary file would have the target itself
    // overwritten as data arrives.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(filePath), file.errorString()));

    // A file may be as large as the server says; the user watches it come
    // and has Cancel.
    FHttpCli->setRcvdStream(&file);
    // The client is shared, and a memory transfer may have left its size limit and deadline on it;
    // both are replaced here.
    FHttpCli->setSizeLimit(-1, QString());
    FHttpCli->setDeadline(0);
    FDocDataConnection =
        connect(FHttpCli, &THttpCli::OnDocData, this, [this] { guarded(this, [this] { DocData(); }); });
    // Declared after file, so it runs before file is destroyed, and the client is never left with
    // a pointer to a dead stream when an exception leaves this method.
    const auto detach = qScopeGuard([&] {
        QObject::disconnect(FDocDataConnection);
        if (FHttpCli)
            FHttpCli->setRcvdStream(nullptr);
    });
    FHttpCli->setURL(url);
    FTransferBroken = false;
    FHttpCli->GetASync();

    QPointer<TWebDlProgress> dialog = new TWebDlProgress(FHttpCli, FUIFont);
    FProgressDialog = dialog;
    dialog->lblDownloading->setText(caption);
    WaitForTransfer(dialog);

    bool ok = !FTransferBroken && FHttpCli->StatusCode() <= 200;
    if (!ok && !FTransferBroken)
        FLastError = FHttpCli->ReasonPhrase();

    // Detached before the commit, so no late data reaches the file while it is being finished.
    QObject::disconnect(FDocDataConnection);
    FHttpCli->setRcvdStream(nullptr);
    if (ok && !file.commit()) {
        ok = false;
        FLastError = QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(filePath),
                                                                         file.errorString());
    }
    if (!ok)
        file.cancelWriting();

    // The error hook may have cleared the member and scheduled the window's deletion already;
    // deleting through the QPointer is right in both cases.
    if (FProgressDialog == dialog)
        FProgressDialog = nullptr;
    delete dialog.data();
    return ok;
}

// A path that ends in a separator is a folder and gets the published name: "C:\Temp\" and
// "setup.exe" give "C:\Temp\setup.exe". FTargetFile is kept because OfferUpdate later verifies and
// starts that file.
bool TWebFileInfo::DownloadUpdate(const QString &path)
{
    if (!FActive && !GetInfo())
        return false;
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        FTargetFile = path + FDownloadFileName;
    else
        FTargetFile = path;
    return DownloadFile(FDownloadURL, FTargetFile, QStringLiteral("Downloading Update"));
}

// Checks a file already saved against the signature published beside it, at the same URL with
// ".minisig" added. Without a public key, a file name or a product version it refuses before any
// request. On false, FLastError tells why.
bool TWebFileInfo::VerifyDownload(const QString &url, const QString &filePath, const QString &kind)
{
    if (FPublicKey.trimmed().isEmpty()) {
        FLastError = QStringLiteral("No public key is set for checking signatures");
        return false;
    }
    // The signer names what the file is, for which version and under which
    // name it is published, so an old installer or a signed read-me cannot
    // pass for this update.
    const QString name = LastPathSegment(url);
    if (name.isEmpty() || FProductVersion.isEmpty()) {
        FLastError = QStringLiteral("Nothing to check the signature against");
        return false;
    }
    // For version 1.6.1 and a URL ending in "setup.exe" the update's comment must be
    // "tessaly-update 1.6.1 setup.exe". The name comes from the URL, so the user may save the file
    // under another one.
    const QString comment = QStringLiteral("%1 %2 %3").arg(kind, FProductVersion, name);
    StartMemoryTransfer(url + QStringLiteral(".minisig"), QStringLiteral("the signature"), kSignatureLimit);
    QPointer<TWaitWindow> wait = new TWaitWindow(QStringLiteral("Checking Signature..."), FUIFont, FHttpCli);
    FWaitWindow = wait;
    WaitForTransfer(wait);
    if (FWaitWindow == wait)
        FWaitWindow = nullptr;
    delete wait.data();

    const QByteArray signature = TakeBuffer();
    // The error hook has already reported the failure and set FLastError, so neither is done
    // again.
    if (FTransferBroken)
        return false;
    if (FHttpCli->StatusCode() > 200) {
        FLastError = FHttpCli->ReasonPhrase();
        return false;
    }
    QString why;
    if (!VerifyMinisign(filePath, signature, FPublicKey, comment, &why)) {
        FLastError = QStringLiteral("Signature check failed: %1").arg(why);
        return false;
    }
    return true;
}

// Shows the external read-me if there is one, otherwise or after its failure the plain-text one.
// False means there was nothing to show or the user declined; true means that showing was
// attempted, even if a retrieval failed.
bool TWebFileInfo::ViewReadMe(bool askFirst)
{
    if (!FActive && !GetInfo())
        return false;
    if (FProductReadMe.isEmpty() && FProductReadMeExt.isEmpty())
        return false;
    if (askFirst &&
        say(QStringLiteral("Update Available"),
            versionOffer(FCurrentVersion, FProductVersion, QStringLiteral("Would you like to view the ReadMe file?")),
            MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes)
        return false;

    if (!FProductReadMeExt.isEmpty()) {
        // Into the program's own temporary folder, under a plain file name.
        bool opened = false;
        // The two parts are joined as they are, so the folder has to end in a separator. Taking
        // just the last segment of the URL keeps the server from choosing another folder.
        const QString folder = privateTempFolder();
        const QString name = LastPathSegment(FProductReadMeExt);
        if (!folder.isEmpty() && !name.isEmpty()) {
            const QString local = folder + name;
            if (DownloadFile(FProductReadMeExt, local, QStringLiteral("Downloading ReadMe")) &&
                VerifyDownload(FProductReadMeExt, local, kReadMeSigned))
                opened = Platform::shell().openDocument(local);
        }
        if (opened)
            return true;
        say(QStringLiteral("Error"), kCanNotStart, MessageIcon::Warning);
    }

    if (!FProductReadMe.isEmpty()) {
        StartMemoryTransfer(FProductReadMe, QStringLiteral("the read-me"), kReadMeLimit);
        QPointer<TWaitWindow> wait = new TWaitWindow(QStringLiteral("Retrieving ReadMe..."), FUIFont, FHttpCli);
        FWaitWindow = wait;
        const auto dropWait = qScopeGuard([&] {
            if (FWaitWindow == wait)
                FWaitWindow = nullptr;
            delete wait.data();
        });
        WaitForTransfer(wait);
        const QByteArray body = TakeBuffer();
        if (!FTransferBroken) {
            if (FHttpCli->StatusCode() <= 200) {
                // Splitting and joining again gives the window one kind of line break, whatever
                // the server sent.
                TReadMeWindow window(SplitPageLines(body).join(QLatin1Char('\n')), FUIFont);
                ExecModal(&window);
            } else {
                FLastError = FHttpCli->ReasonPhrase();
            }
        }
    }
    return true;
}

// The whole dialogue with the user. False means that no update was saved: no information, nothing
// newer, declined or failed. From a finished download on the result is true, even if the user puts
// off the installation or the file can't be verified or started.
bool TWebFileInfo::OfferUpdate()
{
    if (!GetInfo()) {
        const QString text =
            FLastError.isEmpty()
                ? QStringLiteral("Could not retrieve version information from the Internet.\rError unknown.")
                : QStringLiteral("Could not retrieve version information from the Internet.\rError: \"%1.\"")
                      .arg(FLastError);
        say(QStringLiteral("Connection Error"), text, MessageIcon::Warning);
        return false;
    }
    if (!IsNewVersion()) {
        say(QStringLiteral("No Update Found"), QStringLiteral("There is no update available."),
            MessageIcon::Information);
        return false;
    }
    // The result is ignored on purpose of the flow: declining the read-me must not end the offer
    // of the update.
    if (FOptions.contains(wfioDisplayReadMe))
        ViewReadMe(true);

    if (say(QStringLiteral("Update Available"),
            versionOffer(FCurrentVersion, FProductVersion, QStringLiteral("Download the update?")),
            MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes)
        return false;

    QString selectedFilter = kSaveFilters[0];
    QString path = Platform::fileDialogs().getSaveFileName(
        messageParent(), QString(), FDownloadFileName,
        QStringList{kSaveFilters[0], kSaveFilters[1], kSaveFilters[2]}.join(QStringLiteral(";;")), &selectedFilter);
    if (path.isEmpty())
        return false;
    // Counted from 1, so the ZIP filter gives 2; 0 stands for a filter that is none of ours.
    int filterIndex = 0;
    for (int i = 0; i < 3; ++i) {
        if (selectedFilter == kSaveFilters[i])
            filterIndex = i + 1;
    }
    path = ApplySaveExtension(path, filterIndex);

    if (!DownloadUpdate(path)) {
        const QString text = FLastError.isEmpty()
                                 ? QStringLiteral("Error occurred while downloading update.\rError unknown.")
                                 : QStringLiteral("Error occurred while downloading update.\rError: \"%1.\"")
                                       .arg(FLastError);
        say(QStringLiteral("Download Error"), text, MessageIcon::Warning);
        return false;
    }
    if (!FOptions.contains(wfioRunUpdate))
        return true;

    const bool exitAfter = FOptions.contains(wfioExitDuringUpdate);
    const QString question =
        exitAfter ? QStringLiteral("Do you want to install the update now?\rThis will close %1.").arg(kAppTitle)
                  : QStringLiteral("Do you want to install the update now?");
    if (say(QStringLiteral("Install Update"), question, MessageIcon::Question, MessageButtons::YesNo) !=
        MessageResult::Yes)
        return true;

    bool started = false;
    // A failed check leaves the saved file where it is but doesn't start it; the user sees the
    // same message as for a failed start.
    if (VerifyDownload(FDownloadURL, FTargetFile, kUpdateSigned)) {
        // Our own verified download: it may run. The parameters go to it as
        // an argument list, never through a command interpreter.
        QFile::setPermissions(FTargetFile,
                              QFile::permissions(FTargetFile) | QFile::ExeOwner | QFile::ExeUser);
        // splitCommand breaks the text at spaces and keeps quoted parts whole: /S "My App" becomes
        // the two arguments /S and My App.
        started = Platform::shell().startProgram(FTargetFile, QProcess::splitCommand(FRunParams));
    }
    if (started) {
        // Ends the program after a confirmed start only, so a failed start leaves it running to
        // show the message.
        if (exitAfter)
            EndApplication();
        return true;
    }
    say(QStringLiteral("Error"), kCanNotStart, MessageIcon::Warning);
    return true;
}

// A handler in OnEndApplication replaces the default. exit(0) merely tells the event loop to end
// and returns, so OfferUpdate still finishes normally.
void TWebFileInfo::EndApplication()
{
    if (OnEndApplication)
        OnEndApplication();
    else
        QCoreApplication::exit(0);
}

// ---- this program's settings ---------------------------------------------------

QString BuiltInUpdatePublicKey()
{
#ifdef TESSALY_UPDATE_PUBLIC_KEY
    // QStringLiteral needs a literal, so the build must define the macro with its quotes.
    return QStringLiteral(TESSALY_UPDATE_PUBLIC_KEY);
#else
    return {};
#endif
}

QString BuiltInUpdateHomeURL()
{
#ifdef TESSALY_UPDATE_HOME_URL
    return QStringLiteral(TESSALY_UPDATE_HOME_URL);
#else
    return kProductPage;
#endif
}

// Makes the component fit this program. Call it before GetInfo or OfferUpdate, which need the home
// URL, tags and version set here.
void ApplyTessalySettings(TWebFileInfo &info)
{
    info.setCurrentVersion(kAppVersion);
    info.setHomeURL(BuiltInUpdateHomeURL());
    // A reference to the component's own tags, so the assignments below take effect directly.
    TWfiTags &tags = info.InfoTags();
    tags.AuthorTag = QStringLiteral("author");
    tags.AuthorEMailTag = QStringLiteral("email");
    tags.DateTag = QStringLiteral("date");
    tags.DownloadTag = QStringLiteral("url");
    tags.ProductNameTag = QStringLiteral("name");
    tags.ReadMeTag = QStringLiteral("readme");
    tags.ReadMeExtTag.clear();
    tags.RedirectTag = QStringLiteral("redirect");
    tags.RunParamsTag = QStringLiteral("runparams");
    tags.VersionTag = QStringLiteral("version");
    info.setOptions({wfioDisplayUI, wfioDisplayReadMe, wfioRunUpdate, wfioExitDuringUpdate});
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    // Also stops the font from following the owner window.
    info.setUIFont(font);
    info.setPublicKey(BuiltInUpdatePublicKey());
}

} // namespace tessaly
