#include "httpclient.h"

#include "branding/branding.h"

#include <QIODevice>
#include <QSocketNotifier>
#include <QSslError>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace tessaly {

ClientBusyError::ClientBusyError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

const QString kAborted = QStringLiteral("Connection aborted on request");
const QString kTimedOut = QStringLiteral("Connection timed out");
const QString kNoLookup = QStringLiteral("can't resolve hostname to IP address");
const QString kTooManyRedirects = QStringLiteral("Too many redirects");
const QString kCutShort = QStringLiteral("Connection closed before the transfer completed");
const QString kBadAnswer = QStringLiteral("The server's answer is not HTTP");
constexpr int kTransportFailure = 404;
// The most curl reads at once: its one receive buffer, which every chunk of
// the body passes through on its way to the target.
constexpr long kChunkBytes = 64 * 1024;

// "can't connect: Connection refused (Error #111)": the system's own words
// for the socket error, as its error number says them.
QString cantConnect(int systemError)
{
    return QStringLiteral("can't connect: %1 (Error #%2)")
        .arg(QString::fromStdString(std::generic_category().message(systemError)))
        .arg(systemError);
}

QString headersTooLarge()
{
    return QStringLiteral("The server's headers are larger than %1 KiB or have more than %2 fields")
        .arg(HttpClient::kMaxHeaderBytes / 1024)
        .arg(HttpClient::kMaxHeaderFields);
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isSecure(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString standardReasonPhrase(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 203: return QStringLiteral("Non-Authoritative Information");
    case 204: return QStringLiteral("No Content");
    case 205: return QStringLiteral("Reset Content");
    case 206: return QStringLiteral("Partial Content");
    case 300: return QStringLiteral("Multiple Choices");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 307: return QStringLiteral("Temporary Redirect");
    case 308: return QStringLiteral("Permanent Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 410: return QStringLiteral("Gone");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    default: return QStringLiteral("HTTP status %1").arg(status);
    }
}

namespace {

// What OpenSSL's verification of the server's certificate found (the
// X509_V_ERR_* number curl hands on), in the words Qt's TLS names it by.
QString certificateProblem(long verifyResult)
{
    QSslError::SslError error = QSslError::NoError;
    switch (verifyResult) {
    case 2: error = QSslError::UnableToGetIssuerCertificate; break;
    case 4: error = QSslError::UnableToDecryptCertificateSignature; break;
    case 6: error = QSslError::UnableToDecodeIssuerPublicKey; break;
    case 7: error = QSslError::CertificateSignatureFailed; break;
    case 9: error = QSslError::CertificateNotYetValid; break;
    case 10: error = QSslError::CertificateExpired; break;
    case 13: error = QSslError::InvalidNotBeforeField; break;
    case 14: error = QSslError::InvalidNotAfterField; break;
    case 18: error = QSslError::SelfSignedCertificate; break;
    case 19: error = QSslError::SelfSignedCertificateInChain; break;
    case 20: error = QSslError::UnableToGetLocalIssuerCertificate; break;
    case 21: error = QSslError::UnableToVerifyFirstCertificate; break;
    case 23: error = QSslError::CertificateRevoked; break;
    case 24: error = QSslError::InvalidCaCertificate; break;
    case 25: error = QSslError::PathLengthExceeded; break;
    case 26: error = QSslError::InvalidPurpose; break;
    case 27: error = QSslError::CertificateUntrusted; break;
    case 28: error = QSslError::CertificateRejected; break;
    case 62: error = QSslError::HostNameMismatch; break;
    default: return {};
    }
    return QSslError(error).errorString();
}

// curl refuses a single header line longer than it will hold; newer
// versions say so with a code of their own.
bool isHeaderRefusal(CURLcode result)
{
#if LIBCURL_VERSION_NUM >= 0x080600
    if (result == CURLE_TOO_LARGE)
        return true;
#endif
    return result == CURLE_OUT_OF_MEMORY;
}

} // namespace

// The C callbacks curl calls, each handing on to its client.
struct CurlCallbacks {
    static size_t header(char *data, size_t size, size_t count, void *client)
    {
        const qint64 bytes = qint64(size * count);
        return static_cast<HttpClient *>(client)->takeHeaderLine(data, bytes) ? size_t(bytes) : 0;
    }
    static size_t body(char *data, size_t size, size_t count, void *client)
    {
        const qint64 bytes = qint64(size * count);
        return static_cast<HttpClient *>(client)->takeBody(data, bytes) ? size_t(bytes) : 0;
    }
    static int socket(CURL *, curl_socket_t socket, int what, void *client, void *)
    {
        static_cast<HttpClient *>(client)->watchSocket(qintptr(socket), what);
        return 0;
    }
    static int timer(CURLM *, long milliseconds, void *client)
    {
        // Never a step from inside curl: the timer takes it, from the loop.
        QTimer &timer = static_cast<HttpClient *>(client)->m_curlTimer;
        if (milliseconds < 0)
            timer.stop();
        else
            timer.start(int(std::min(milliseconds, long(INT_MAX))));
        return 0;
    }
};

// The two notifiers of one socket curl wants watched.
class HttpClient::SocketWatch {
public:
    SocketWatch(HttpClient *client, qintptr socket)
        : read(socket, QSocketNotifier::Read), write(socket, QSocketNotifier::Write)
    {
        QObject::connect(&read, &QSocketNotifier::activated, client,
                         [client, socket] { client->driveTransfer(socket, CURL_CSELECT_IN); });
        QObject::connect(&write, &QSocketNotifier::activated, client,
                         [client, socket] { client->driveTransfer(socket, CURL_CSELECT_OUT); });
    }
    QSocketNotifier read;
    QSocketNotifier write;
};

HttpClient::HttpClient(QObject *owner) : QObject(owner)
{
    // Once for the process, before the first handle.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(curlReady);

    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpClient::abortForTimeout);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &HttpClient::abortForTimeout);
    m_curlTimer.setSingleShot(true);
    connect(&m_curlTimer, &QTimer::timeout, this, [this] { driveTransfer(CURL_SOCKET_TIMEOUT, 0); });

    m_multi = curl_multi_init();
    if (m_multi) {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlCallbacks::socket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlCallbacks::timer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }
    // The bytes on the wire are the bytes of the file: the counts match the
    // announced length and the signature covers exactly what was sent.
    m_requestHeaders = curl_slist_append(nullptr, "Accept-Encoding: identity");
}

void HttpClient::setSizeLimit(qint64 bytes, const QString &reason)
{
    m_sizeLimit = bytes;
    m_tooLargeReason = reason;
}

HttpClient::~HttpClient()
{
    dropTransfer();
    if (m_multi)
        curl_multi_cleanup(m_multi);
    curl_slist_free_all(static_cast<curl_slist *>(m_requestHeaders));
    qDeleteAll(m_sockets);
    qDeleteAll(m_retired);
}

void HttpClient::startGet()
{
    if (m_busy)
        throw ClientBusyError(QStringLiteral("HTTP component is busy"));

    m_busy = true;
    ++m_request;
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_receivedCount = 0;
    m_contentLength = -1;
    m_relocations = 0;

    const QUrl url(m_url, QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        // Only web addresses are fetched: never a local file or a resource
        // that a page might name.
        failSoon(QStringLiteral("Unsupported address: %1").arg(m_url), HttpError::UnsupportedAddress);
        return;
    }
    m_idleTimer.start(m_idleTimeout);
    if (m_deadline > 0)
        m_deadlineTimer.start(m_deadline);
    startHop(url);
}

void HttpClient::startHop(const QUrl &url)
{
    dropTransfer();
    m_hopUrl = url;
    m_headBytes = 0;
    m_headFields = 0;
    m_statusRead = false;
    m_headDone = false;
    m_location.clear();
    m_chunked = false;
    m_contentLength = -1;
    m_newData = false;
    m_curlError[0] = '\0';
    m_nextHop.clear();
    m_ending = false;

    CURL *easy = m_multi ? curl_easy_init() : nullptr;
    if (!easy) {
        breakOff(QStringLiteral("The transfer could not be set up"), HttpError::TransferFailed);
        return;
    }
    m_easy = easy;
    static_assert(sizeof m_curlError >= CURL_ERROR_SIZE);
    const QByteArray address = url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    const QByteArray agent = QStringLiteral("%1/%2").arg(kAppTitle, kAppVersion).toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Relocations are ours to follow: each is checked, counted and reported
    // as the hop it leads to.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist *>(m_requestHeaders));
    // Every hop on a connection of its own, closed when it ends.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kChunkBytes);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlCallbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlCallbacks::body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    if (m_proxy.isEmpty()) {
        // Direct means direct, whatever proxy the environment names.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    } else {
        // Through a proxy, plain HTTP asks the proxy for the whole address;
        // TLS goes through a tunnel curl asks the proxy for. The proxy's own
        // answer to that is not the server's and is not counted as its head.
        bool portOk = false;
        const uint port = m_proxyPort.trimmed().toUInt(&portOk);
        QString host = m_proxy;
        if (host.contains(QLatin1Char(':')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        const QByteArray proxy = (QStringLiteral("http://") + host).toUtf8();
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(portOk && port <= 65535 ? port : 80));
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        breakOff(QStringLiteral("The transfer could not be set up"), HttpError::TransferFailed);
}

void HttpClient::watchSocket(qintptr socket, int what)
{
    SocketWatch *watch = m_sockets.value(socket);
    if (what == CURL_POLL_REMOVE) {
        if (!watch)
            return;
        m_sockets.remove(socket);
        // Perhaps the very notifier whose signal runs now: it goes once
        // that is over, and stops watching at once, since curl closes the
        // socket and may open another with its number.
        watch->read.setEnabled(false);
        watch->write.setEnabled(false);
        if (m_retired.isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                qDeleteAll(m_retired);
                m_retired.clear();
            });
        }
        m_retired.append(watch);
        return;
    }
    if (!watch) {
        watch = new SocketWatch(this, socket);
        m_sockets.insert(socket, watch);
    }
    watch->read.setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch->write.setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void HttpClient::driveTransfer(qintptr socket, int events)
{
    if (!m_multi)
        return;
    int running = 0;
    curl_multi_socket_action(m_multi, curl_socket_t(socket), events, &running);
    afterStep();
}

void HttpClient::afterStep()
{
    // Signals only from here, outside curl: a slot may abort, start the
    // next request or delete the client.
    const QPointer<HttpClient> alive(this);
    const quint64 request = m_request;
    if (m_newData) {
        m_newData = false;
        emit dataReceived(this);
        if (!alive || m_request != request || !m_busy)
            return;
    }
    int left = 0;
    while (m_multi && m_easy) {
        CURLMsg *message = curl_multi_info_read(m_multi, &left);
        if (!message)
            return;
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
            transferDone(int(message->data.result));
            return;
        }
    }
}

bool HttpClient::endWith(const QString &reason, HttpError error)
{
    m_ending = true;
    m_endReason = reason;
    m_endError = error;
    return false;
}

bool HttpClient::takeHeaderLine(const char *data, qint64 count)
{
    m_idleTimer.start(m_idleTimeout);
    // The whole head is held, so the whole head is what is counted; the
    // trailer after a chunked body is counted the same way.
    m_headBytes += count;
    if (m_headBytes > kMaxHeaderBytes)
        return endWith(headersTooLarge(), HttpError::HeadersTooLarge);
    QByteArray line(data, count);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    if (m_headDone) {
        if (!line.isEmpty() && ++m_headFields > kMaxHeaderFields)
            return endWith(headersTooLarge(), HttpError::HeadersTooLarge);
        return true;
    }
    if (!m_statusRead) {
        // "HTTP/1.1 200 OK"; servers that send nothing else are not HTTP.
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const int status = parts.value(1).toInt(&ok);
        if (!line.startsWith("HTTP/") || !ok || status < 100 || status > 999)
            return endWith(kBadAnswer, HttpError::TransferFailed);
        m_statusCode = status;
        const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
        m_reasonPhrase = reasonAt < 0 ? QString() : QString::fromLatin1(line.mid(reasonAt + 1)).trimmed();
        m_statusRead = true;
        return true;
    }
    if (line.isEmpty()) {
        // An interim answer (100 Continue) is followed by the real one.
        if (m_statusCode < 200) {
            m_statusRead = false;
            m_headFields = 0;
            return true;
        }
        return headersComplete();
    }
    if (++m_headFields > kMaxHeaderFields)
        return endWith(headersTooLarge(), HttpError::HeadersTooLarge);
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return true;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        m_contentLength = ok && length >= 0 ? length : -1;
    } else if (name == "transfer-encoding") {
        m_chunked = value.toLower().contains("chunked");
    } else if (name == "location") {
        m_location = value;
    }
    return true;
}

ReplyConclusion concludeReply(const QUrl &hopUrl, const ReplyHead &head, int relocations, qint64 sizeLimit,
                              const QString &tooLargeReason)
{
    ReplyConclusion conclusion;
    const auto refuse = [&conclusion](const QString &reason, HttpError error) {
        conclusion.step = ReplyConclusion::Step::Refuse;
        conclusion.reason = reason;
        conclusion.error = error;
        return conclusion;
    };

    const int status = head.status;
    const bool relocation = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (relocation && !head.location.isEmpty()) {
        const QUrl target = hopUrl.resolved(QUrl::fromEncoded(head.location, QUrl::TolerantMode));
        // One we would not go to is the server's answer, status and reason
        // as it sent them.
        if (isWebAddress(target)) {
            if (isSecure(hopUrl) && !isSecure(target))
                return refuse(QStringLiteral("Redirect to an insecure address refused"), HttpError::RedirectRefused);
            if (relocations + 1 > HttpClient::kMaxRelocations)
                return refuse(kTooManyRedirects, HttpError::RedirectRefused);
            // Nothing of this answer's body is wanted: this hop ends here.
            conclusion.step = ReplyConclusion::Step::Follow;
            conclusion.next = target;
            return conclusion;
        }
    }

    // A chunked body's length is known only at its end, whatever the head says.
    const qint64 length = head.chunked ? -1 : head.contentLength;
    // More than we would take: no need to read any of it.
    if (sizeLimit >= 0 && length > sizeLimit)
        return refuse(tooLargeReason, HttpError::TooLarge);
    conclusion.reasonPhrase = head.reasonPhrase.isEmpty() ? standardReasonPhrase(status) : head.reasonPhrase;
    conclusion.contentLength = length;
    return conclusion;
}

bool HttpClient::headersComplete()
{
    const ReplyConclusion conclusion =
        concludeReply(m_hopUrl, {m_statusCode, m_reasonPhrase, m_location, m_contentLength, m_chunked}, m_relocations,
                      m_sizeLimit, m_tooLargeReason);
    switch (conclusion.step) {
    case ReplyConclusion::Step::Refuse: return endWith(conclusion.reason, conclusion.error);
    case ReplyConclusion::Step::Follow:
        ++m_relocations;
        m_nextHop = conclusion.next;
        return false;
    case ReplyConclusion::Step::ReadBody: break;
    }
    m_reasonPhrase = conclusion.reasonPhrase;
    m_contentLength = conclusion.contentLength;
    m_headDone = true;
    m_headBytes = 0;
    m_headFields = 0;
    return true;
}

bool HttpClient::takeBody(const char *data, qint64 count)
{
    m_idleTimer.start(m_idleTimeout);
    if (m_sizeLimit >= 0 && m_receivedCount + count > m_sizeLimit)
        return endWith(m_tooLargeReason, HttpError::TooLarge);
    if (m_receiveTarget && m_receiveTarget->write(data, count) != count)
        return endWith(QStringLiteral("Can't write received data: %1").arg(m_receiveTarget->errorString()),
                       HttpError::WriteFailed);
    m_receivedCount += count;
    if (count > 0)
        m_newData = true;
    return true;
}

void HttpClient::transferDone(int curlResult)
{
    const auto result = CURLcode(curlResult);
    if (m_nextHop.isValid()) {
        m_idleTimer.start(m_idleTimeout);
        const QUrl next = m_nextHop;
        startHop(next);
        return;
    }
    if (m_ending) {
        breakOff(m_endReason, m_endError);
        return;
    }
    if (result == CURLE_OK) {
        dropTransfer();
        finish(m_statusCode, m_reasonPhrase, HttpError::None);
        return;
    }

    long osError = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osError);
    const QString said = m_curlError[0] ? QString::fromUtf8(m_curlError).trimmed()
                                        : QString::fromUtf8(curl_easy_strerror(result));
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        breakOff(kNoLookup, HttpError::LookupFailed);
        return;
    case CURLE_COULDNT_CONNECT:
        breakOff(osError ? cantConnect(int(osError)) : QStringLiteral("can't connect: %1").arg(said),
                 HttpError::ConnectFailed);
        return;
    case CURLE_OPERATION_TIMEDOUT:
        breakOff(cantConnect(ETIMEDOUT), HttpError::ConnectFailed);
        return;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR: {
        long verified = 0;
        curl_easy_getinfo(m_easy, CURLINFO_SSL_VERIFYRESULT, &verified);
        const QString problem = certificateProblem(verified);
        breakOff(QStringLiteral("SSL handshake failed: %1").arg(problem.isEmpty() ? said : problem),
                 HttpError::TransferFailed);
        return;
    }
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        // The address was checked before: what curl refused is the answer.
        breakOff(kBadAnswer, HttpError::TransferFailed);
        return;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        breakOff(kCutShort, HttpError::TransferFailed);
        return;
    case CURLE_RECV_ERROR:
        breakOff(osError == ECONNRESET ? kCutShort : said, HttpError::TransferFailed);
        return;
    default:
        if (!m_headDone && isHeaderRefusal(result)) {
            breakOff(headersTooLarge(), HttpError::HeadersTooLarge);
            return;
        }
        breakOff(said, HttpError::TransferFailed);
        return;
    }
}

void HttpClient::failSoon(const QString &reason, HttpError error)
{
    // Even a request that cannot start ends through the event loop, like
    // every other, so callers wait for it the same way.
    QTimer::singleShot(0, this, [this, reason, error] {
        if (m_busy && !m_easy)
            finish(kTransportFailure, reason, error);
    });
}

void HttpClient::abort()
{
    if (!m_busy)
        return;
    breakOff(kAborted, HttpError::Aborted);
}

void HttpClient::abortForTimeout()
{
    if (!m_busy || !m_easy)
        return;
    breakOff(kTimedOut, HttpError::TimedOut);
}

void HttpClient::dropTransfer()
{
    if (!m_easy)
        return;
    CURL *easy = m_easy;
    m_easy = nullptr;
    curl_multi_remove_handle(m_multi, easy);
    curl_easy_cleanup(easy);
}

void HttpClient::breakOff(const QString &reason, HttpError error)
{
    dropTransfer();
    finish(kTransportFailure, reason, error);
}

void HttpClient::finish(int status, const QString &reason, HttpError error)
{
    m_idleTimer.stop();
    m_deadlineTimer.stop();
    m_statusCode = status;
    m_reasonPhrase = reason;
    m_busy = false;
    emit requestDone(this, error);
}

} // namespace tessaly
