#include "updatechecker.h"

#include "filenames.h"
#include "httpclient.h"
#include "signature.h"
#include "updatewindows.h"
#include "versionpage.h"

#include "branding/branding.h"
#include "files/safefile.h"
#include "platform/platform.h"
#include "platform/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>
#include <QWidget>

#include <cerrno>

namespace tessaly {

namespace {

void tell(const QString &caption, const QString &text, MessageIcon icon = MessageIcon::Warning)
{
    Platform::messages().show(QApplication::activeWindow(), caption, text, icon, MessageButtons::Ok);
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
    const QString size = limit % kMiB == 0 ? QStringLiteral("%1 MiB").arg(limit / kMiB)
                                           : QStringLiteral("%1 KiB").arg(limit / kKiB);
    return QStringLiteral("%1 is larger than %2").arg(what, size);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A download never takes the place of a pipe, a device or a folder: only a
// regular file (or nothing) may stand at its name.
QString notARegularFile(const QString &path)
{
    if (notReplaceable(path).isEmpty())
        return {};
    return QStringLiteral("Cannot create file \"%1\". It is not a regular file, and it is left as it is.")
        .arg(nativePath(path));
}

// Why a write did not reach the file, as the file's own writer says it.
QString writeFailure(const QFileDevice &file, int cause)
{
    QString why = writeError(file, cause);
    if (!why.isEmpty())
        why[0] = why[0].toUpper();
    return QStringLiteral("Cannot write file \"%1\". %2").arg(nativePath(file.fileName()), why);
}

// The receive target of a download: each chunk goes straight to the file,
// unbuffered, so that a write the disk does not take fails at once instead
// of in a last flush nobody hears of, and into the digest its signature is
// checked against.
class DownloadTarget : public QIODevice {
public:
    explicit DownloadTarget(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    MinisignDigest &digest() { return m_digest; }
    // Empty while every byte has reached the file.
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        errno = 0;
        const qint64 written = m_file.write(data, size);
        if (written > 0)
            m_digest.add(data, written);
        if (written == size)
            return written;
        m_failure = writeFailure(m_file, errno);
        setErrorString(m_failure);
        return -1;
    }

private:
    QFileDevice &m_file;
    MinisignDigest m_digest;
    QString m_failure;
};

} // namespace

FileCreateError::FileCreateError(const QString &message) : std::runtime_error(message.toStdString()) {}

UpdateChecker::UpdateChecker(QObject *owner) : QObject(owner), m_uiFont(QApplication::font()) {}

UpdateChecker::~UpdateChecker()
{
    if (m_client) {
        m_client->disconnect(this);
        delete m_client;
    }
    m_buffer.reset();
    removeErrorHook();
}

void UpdateChecker::setActive(bool value)
{
    if (!value)
        m_active = false;
}

void UpdateChecker::setHomeUrl(const QString &url)
{
    const QString lower = url.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) {
        m_homeUrl = url;
        m_active = false;
    }
}

void UpdateChecker::setOptions(UpdateOptions options)
{
    m_options = options | UpdateOption::DisplayUi;
}

QFont UpdateChecker::uiFont()
{
    if (m_followsOwnerFont) {
        if (const auto *owner = qobject_cast<const QWidget *>(parent()); owner && owner->isWindow())
            m_uiFont = owner->font();
    }
    return m_uiFont;
}

void UpdateChecker::setUiFont(const QFont &font)
{
    m_uiFont = font;
    m_followsOwnerFont = false;
}

void UpdateChecker::setIdleTimeout(int milliseconds)
{
    m_idleTimeout = milliseconds;
    if (m_client)
        m_client->setIdleTimeout(milliseconds);
}

void UpdateChecker::endApplication()
{
    if (onEndApplication)
        onEndApplication();
    else
        QCoreApplication::exit(0);
}

// ---- the error hook ------------------------------------------------------

void UpdateChecker::ClientErrorHook::handleError(QObject *sender, std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ClientBusyError &e) {
        m_owner->breakOffTransfer(e.message());
        return;
    } catch (...) {
    }
    ErrorChain::passOn(this, sender, error);
}

void UpdateChecker::installErrorHook()
{
    if (!ErrorChain::contains(&m_errorHook))
        ErrorChain::install(&m_errorHook);
}

void UpdateChecker::removeErrorHook()
{
    ErrorChain::remove(&m_errorHook);
}

void UpdateChecker::breakOffTransfer(const QString &text)
{
    // Let go of the transfer first, and break it off, so that the client is
    // free for the next request instead of reporting itself busy.
    if (m_client) {
        m_client->setReceiveTarget(nullptr);
        QObject::disconnect(m_progressConnection);
        if (m_client->isBusy())
            m_client->abort();
    }
    m_buffer.reset();
    m_lastError = text;
    m_transferBroken = true;

    // Its owner, waiting in the window's loop, deletes it.
    if (QPointer<TransferWindow> window = m_transferWindow) {
        m_transferWindow = nullptr;
        window->done(QDialog::Rejected);
    }

    removeErrorHook();
    tell(QStringLiteral("Exception"), QStringLiteral("Error retrieving update information.\rException: %1.").arg(text));
}

// ---- the client and its transfers ------------------------------------------

void UpdateChecker::ensureClient()
{
    if (m_client)
        return;
    m_client = new HttpClient(this);
    m_client->setIdleTimeout(m_idleTimeout);
    connectGuarded(m_client, &HttpClient::requestDone, this, [this](HttpClient *, HttpError error) { endRequest(error); });
    applyProxy();
}

void UpdateChecker::applyProxy()
{
    if (m_proxyHost.isEmpty()) {
        m_client->setProxy(QString());
        m_client->setProxyPort(QStringLiteral("80"));
    } else {
        m_client->setProxy(m_proxyHost);
        m_client->setProxyPort(QString::number(m_proxyPort));
    }
}

void UpdateChecker::endRequest(HttpError error)
{
    m_lastError = error != HttpError::None && m_client ? m_client->reasonPhrase() : QString();
    if (m_transferWindow)
        m_transferWindow->transferEnded();
}

void UpdateChecker::reportProgress()
{
    const qint64 received = m_client->receivedCount();
    const qint64 size = m_client->contentLength();
    auto *progress = qobject_cast<DownloadProgress *>(m_transferWindow.data());
    if (progress && !progress->isCancelled())
        progress->showProgress(received, size);
    if (onDownloadProgress)
        onDownloadProgress(this, received, size);
}

void UpdateChecker::startMemoryTransfer(const QString &url, const QString &what, qint64 limit)
{
    ensureClient();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->open(QIODevice::ReadWrite);
    m_client->setReceiveTarget(m_buffer.get());
    m_client->setSizeLimit(limit, tooLarge(what, limit));
    m_client->setDeadline(m_transferDeadline);
    m_lastError.clear();
    m_client->setUrl(url);
    m_transferBroken = false;
    m_client->startGet();
}

QByteArray UpdateChecker::takeBuffer()
{
    if (m_client)
        m_client->setReceiveTarget(nullptr);
    QByteArray data;
    if (m_buffer)
        data = m_buffer->data();
    m_buffer.reset();
    return data;
}

bool UpdateChecker::succeeded()
{
    // After the error hook broke the transfer off, its report is the whole
    // story: no status of an aborted request to look at.
    if (m_transferBroken)
        return false;
    if (m_client->statusCode() > 200) {
        m_lastError = m_client->reasonPhrase();
        return false;
    }
    return true;
}

std::unique_ptr<TransferWindow> UpdateChecker::waitWindow(const QString &text)
{
    ensureClient();
    return std::make_unique<WaitWindow>(text, m_uiFont, m_client);
}

UpdateChecker::WindowedTransfer::WindowedTransfer(UpdateChecker &checker, std::unique_ptr<TransferWindow> window)
    : m_checker(checker), m_window(std::move(window))
{
    m_checker.m_transferWindow = m_window.get();
}

UpdateChecker::WindowedTransfer::~WindowedTransfer()
{
    if (m_checker.m_transferWindow == m_window.get())
        m_checker.m_transferWindow = nullptr;
}

bool UpdateChecker::WindowedTransfer::run()
{
    // The transfer's end closes the window; its loop runs the transfer.
    if (m_checker.m_client && m_checker.m_client->isBusy())
        execModal(m_window.get());
    return m_checker.succeeded();
}

// ---- the version page --------------------------------------------------------

bool UpdateChecker::readVersionPage()
{
    if (m_active)
        return true;
    if (m_homeUrl.isEmpty()) {
        tell(QStringLiteral("Missing Home URL"),
             QStringLiteral("Can not retrieve version information\rbecause no home url was provided."));
        return false;
    }
    if (m_tags.allEmpty()) {
        tell(QStringLiteral("Missing Tag Information"),
             QStringLiteral("Can not retrieve version information\rbecause no tag information was provided."));
        return false;
    }

    // One wait window serves a whole chain of redirect pages and goes when
    // the chain ends, however it ends.
    WindowedTransfer wait(*this, waitWindow(QStringLiteral("Checking For Update...")));

    QStringList pagesRead;
    for (;;) {
        installErrorHook();
        ensureClient();
        applyProxy();

        const QString url = m_page.redirectUrl.isEmpty() ? m_homeUrl : m_page.redirectUrl;
        pagesRead.append(samePageKey(url));
        startMemoryTransfer(url, QStringLiteral("the version page"), kPageLimit);
        if (!wait.run() && !m_transferBroken)
            tell(kAppTitle, QString::number(m_client->statusCode()), MessageIcon::None);

        m_page = {};
        const QByteArray body = takeBuffer();
        if (m_lastError.isEmpty()) {
            m_page = readPageValues(splitPageLines(body), m_tags);
            // The values stand even when the date then fails to decode.
            m_page.date = pageDate(m_page.dateText, dateFormat());
            m_downloadFileName = lastPathSegment(m_page.downloadUrl);
        }

        if (m_page.redirectUrl.isEmpty()) {
            m_active = m_lastError.isEmpty();
            return m_active;
        }
        // A page that sends us to one already read, or a chain that goes on
        // and on, would otherwise never end.
        if (pagesRead.size() >= kMaxRedirectPages || pagesRead.contains(samePageKey(m_page.redirectUrl))) {
            m_page = {};
            m_lastError = QStringLiteral("Too many redirects");
            m_active = false;
            return false;
        }
    }
}

bool UpdateChecker::isNewVersion() const
{
    return isNewerBuildNumber(m_currentVersion, m_page.version);
}

// ---- downloads ---------------------------------------------------------------

bool UpdateChecker::downloadFile(const QString &url, const QString &filePath, const QString &caption,
                                 const QString &signatureKind)
{
    m_lastError.clear();
    ensureClient();

    if (const QString refusal = notARegularFile(filePath); !refusal.isEmpty())
        throw FileCreateError(refusal);
    // The transfer goes to a temporary file beside the target, which takes
    // the target's place only once everything has arrived, reached the disk
    // and, when it is signed, passed its signature check: a broken, cut,
    // cancelled or forged download leaves no partial file and keeps the old
    // one as it was.
    QSaveFile file(filePath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(nativePath(filePath), file.errorString()));
    DownloadTarget target(file);

    // A file may be as large as the server says; the user watches it come
    // and has Cancel.
    m_client->setReceiveTarget(&target);
    m_client->setSizeLimit(-1, QString());
    m_client->setDeadline(0);
    m_progressConnection =
        connectGuarded(m_client, &HttpClient::dataReceived, this, [this] { reportProgress(); });
    const auto detach = qScopeGuard([&] {
        QObject::disconnect(m_progressConnection);
        if (m_client)
            m_client->setReceiveTarget(nullptr);
    });
    m_client->setUrl(url);
    m_transferBroken = false;
    m_client->startGet();

    bool ok = false;
    {
        auto progress = std::make_unique<DownloadProgress>(m_client, m_uiFont);
        progress->captionLabel()->setText(caption);
        WindowedTransfer transfer(*this, std::move(progress));
        ok = transfer.run();
    }

    QObject::disconnect(m_progressConnection);
    m_client->setReceiveTarget(nullptr);
    if (!target.failure().isEmpty()) {
        ok = false;
        m_lastError = target.failure();
    }
    if (ok && !signatureKind.isEmpty())
        ok = checkDownload(url, filePath, target.digest().result(), signatureKind);
    // The name may have been taken by something else meanwhile.
    if (ok) {
        if (const QString refusal = notARegularFile(filePath); !refusal.isEmpty()) {
            ok = false;
            m_lastError = refusal;
        }
    }
    if (ok) {
        errno = 0;
        if (!file.commit()) {
            ok = false;
            m_lastError = writeFailure(file, errno);
        }
    }
    if (!ok)
        file.cancelWriting();
    return ok;
}

bool UpdateChecker::downloadUpdate(const QString &path)
{
    if (!m_active && !readVersionPage())
        return false;
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        m_targetFile = path + m_downloadFileName;
    else
        m_targetFile = path;
    return downloadFile(m_page.downloadUrl, m_targetFile, QStringLiteral("Downloading Update"), kUpdateSignature);
}

bool UpdateChecker::fetchSignature(const QString &url, const QString &kind, QByteArray *signature,
                                   QString *comment)
{
    if (m_publicKey.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("No public key is set for checking signatures");
        return false;
    }
    // The signer names what the file is, for which version and under which
    // name it is published, so an old installer or a signed read-me cannot
    // pass for this update.
    const QString name = lastPathSegment(url);
    if (name.isEmpty() || m_page.version.isEmpty()) {
        m_lastError = QStringLiteral("Nothing to check the signature against");
        return false;
    }
    *comment = QStringLiteral("%1 %2 %3").arg(kind, m_page.version, name);
    // The signature a download was checked against before it was saved
    // serves for the file it became.
    if (url == m_checkedSignatureUrl) {
        *signature = m_checkedSignature;
        return true;
    }
    startMemoryTransfer(url + QStringLiteral(".minisig"), QStringLiteral("the signature"), kSignatureLimit);
    bool ok = false;
    {
        WindowedTransfer wait(*this, waitWindow(QStringLiteral("Checking Signature...")));
        ok = wait.run();
    }
    *signature = takeBuffer();
    return ok;
}

bool UpdateChecker::checkDownload(const QString &url, const QString &filePath, const QByteArray &digest,
                                  const QString &kind)
{
    m_checkedSignatureUrl.clear();
    m_checkedSignature.clear();
    QByteArray signature;
    QString comment;
    if (!fetchSignature(url, kind, &signature, &comment)) {
        // A failure the error hook has already reported stands as it was.
        if (!m_transferBroken)
            m_lastError = signatureFailure(filePath, m_lastError.isEmpty() ? QStringLiteral("no signature")
                                                                            : m_lastError);
        return false;
    }
    QString why;
    if (!verifyMinisignDigest(digest, signature, m_publicKey, comment, &why)) {
        m_lastError = signatureFailure(filePath, why);
        return false;
    }
    m_checkedSignatureUrl = url;
    m_checkedSignature = signature;
    return true;
}

QString UpdateChecker::signatureFailure(const QString &filePath, const QString &why)
{
    return QStringLiteral("Signature check failed for \"%1\": %2").arg(nativePath(filePath), why);
}

bool UpdateChecker::verifySignature(const QString &url, const QString &filePath, const QString &kind)
{
    QByteArray signature;
    QString comment;
    if (!fetchSignature(url, kind, &signature, &comment))
        return false;
    QString why;
    if (!verifyMinisign(filePath, signature, m_publicKey, comment, &why)) {
        m_lastError = signatureFailure(filePath, why);
        return false;
    }
    return true;
}

// ---- the read-me ---------------------------------------------------------------

bool UpdateChecker::showReadMe()
{
    if (!m_active && !readVersionPage())
        return false;
    if (!hasReadMe())
        return false;
    if (!m_page.readMeExt.isEmpty()) {
        if (openReadMeDocument())
            return true;
        tell(QStringLiteral("Error"), QStringLiteral("Can not start program."));
    }
    if (!m_page.readMe.isEmpty())
        showPlainReadMe();
    return true;
}

bool UpdateChecker::openReadMeDocument()
{
    // Into the program's own temporary folder, under a plain file name.
    const QString folder = privateTempFolder();
    const QString name = lastPathSegment(m_page.readMeExt);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    const QString local = folder + name;
    // The download is checked against its signature before it takes the name.
    return downloadFile(m_page.readMeExt, local, QStringLiteral("Downloading ReadMe"), kReadMeSignature) &&
           Platform::shell().openDocument(local);
}

void UpdateChecker::showPlainReadMe()
{
    startMemoryTransfer(m_page.readMe, QStringLiteral("the read-me"), kReadMeLimit);
    WindowedTransfer wait(*this, waitWindow(QStringLiteral("Retrieving ReadMe...")));
    const bool ok = wait.run();
    const QByteArray body = takeBuffer();
    if (ok) {
        ReadMeWindow window(splitPageLines(body).join(QLatin1Char('\n')), m_uiFont);
        execModal(&window);
    }
}

} // namespace tessaly
