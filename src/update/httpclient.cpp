#include "httpclient.h"

#include "branding/branding.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tessaly {

ClientBusyError::ClientBusyError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

const QString kAborted = QStringLiteral("Connection aborted on request");
const QString kTimedOut = QStringLiteral("Connection timed out");
const QString kNoLookup = QStringLiteral("can't resolve hostname to IP address");
const QString kTooManyRedirects = QStringLiteral("Too many redirects");
const QString kCutShort = QStringLiteral("Connection closed before the transfer completed");
constexpr int kTransportFailure = 404;
// The most the client reads at once, and the most Qt may hold for it
// before it reads: a fast server cannot pile up data faster than we look.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kReadBufferBytes = 4 * kChunkBytes;

// "can't connect: Connection refused (Error #111)": the system's own words
// for the socket error, as its error number says them.
QString cantConnect(int systemError)
{
    return QStringLiteral("can't connect: %1 (Error #%2)")
        .arg(QString::fromStdString(std::generic_category().message(systemError)))
        .arg(systemError);
}

bool isHttpLevelError(QNetworkReply::NetworkError error)
{
    // Qt numbers its errors by layer: 201-299 content, 401-499 server.
    // Those carry a real status line from the server.
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

// Qt's errors below 200 are the connection's and the proxy's (refused,
// closed, timed out, TLS handshake failed): no answer of any server.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < 200;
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

HttpClient::HttpClient(QObject *owner) : QObject(owner), m_manager(new QNetworkAccessManager(this))
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpClient::abortForTimeout);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &HttpClient::abortForTimeout);
}

void HttpClient::setSizeLimit(qint64 bytes, const QString &reason)
{
    m_sizeLimit = bytes;
    m_tooLargeReason = reason;
}

HttpClient::~HttpClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpClient::startGet()
{
    if (m_busy)
        throw ClientBusyError(QStringLiteral("HTTP component is busy"));

    m_busy = true;
    m_abortRequested = false;
    m_timedOut = false;
    m_tooLarge = false;
    m_writeFailure.clear();
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_receivedCount = 0;
    m_contentLength = -1;

    const QUrl url(m_url, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only web addresses are fetched: never a local file or a resource
        // that a page might name.
        failSoon(QStringLiteral("Unsupported address: %1").arg(m_url), HttpError::UnsupportedAddress);
        return;
    }

    if (m_proxy.isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        bool ok = false;
        const uint port = m_proxyPort.trimmed().toUInt(&ok);
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxy, quint16(ok && port <= 65535 ? port : 80)));
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRelocations);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The bytes on the wire are the bytes of the file: the counts match the
    // announced length and the signature covers exactly what was sent.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("%1/%2").arg(kAppTitle, kAppVersion));

    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpClient::readHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::readBody);
    connect(m_reply, &QNetworkReply::redirected, this, [this] { m_idleTimer.start(m_idleTimeout); });
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::concludeReply);
    m_idleTimer.start(m_idleTimeout);
    if (m_deadline > 0)
        m_deadlineTimer.start(m_deadline);
}

void HttpClient::failSoon(const QString &reason, HttpError error)
{
    // Even a request that cannot start ends through the event loop, like
    // every other, so callers wait for it the same way.
    QTimer::singleShot(0, this, [this, reason, error] {
        if (m_busy && !m_reply)
            finish(kTransportFailure, reason, error);
    });
}

void HttpClient::abort()
{
    if (!m_busy)
        return;
    m_abortRequested = true;
    if (m_reply)
        m_reply->abort(); // normally finishes the reply before it returns
    if (m_busy) {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        finish(kTransportFailure, kAborted, HttpError::Aborted);
    }
}

void HttpClient::abortForTimeout()
{
    if (!m_busy || !m_reply)
        return;
    m_timedOut = true;
    m_reply->abort();
}

void HttpClient::readHeaders()
{
    if (!m_reply)
        return;
    m_idleTimer.start(m_idleTimeout);
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_contentLength = length.isValid() ? length.toLongLong() : -1;
    // More than we would take: no need to read any of it.
    if (m_sizeLimit >= 0 && m_contentLength > m_sizeLimit) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void HttpClient::readBody()
{
    if (!m_reply)
        return;
    m_idleTimer.start(m_idleTimeout);
    if (m_chunk.size() != kChunkBytes)
        m_chunk.resize(kChunkBytes);
    bool received = false;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        // With a limit, never read more than one byte past it.
        qint64 wanted = kChunkBytes;
        if (m_sizeLimit >= 0)
            wanted = std::min(wanted, m_sizeLimit - m_receivedCount + 1);
        const qint64 count = m_reply->read(m_chunk.data(), wanted);
        if (count <= 0)
            break;
        if (m_sizeLimit >= 0 && m_receivedCount + count > m_sizeLimit) {
            m_tooLarge = true;
            m_reply->abort();
            return;
        }
        if (m_receiveTarget && m_receiveTarget->write(m_chunk.constData(), count) != count) {
            m_writeFailure = QStringLiteral("Can't write received data: %1").arg(m_receiveTarget->errorString());
            m_reply->abort();
            return;
        }
        m_receivedCount += count;
        received = true;
    }
    if (received)
        emit dataReceived(this);
}

void HttpClient::concludeReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Whatever is still buffered belongs to the body.
    if (reply->bytesAvailable() > 0 && reply->error() == QNetworkReply::NoError)
        readBody();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int httpStatus = statusAttribute.toInt();
    QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (phrase.isEmpty() && httpStatus > 0)
        phrase = standardReasonPhrase(httpStatus);

    int status = kTransportFailure;
    QString reason;
    HttpError code = HttpError::None;

    if (!m_writeFailure.isEmpty()) {
        reason = m_writeFailure;
        code = HttpError::WriteFailed;
    } else if (m_tooLarge) {
        reason = m_tooLargeReason;
        code = HttpError::TooLarge;
    } else if (m_abortRequested) {
        reason = kAborted;
        code = HttpError::Aborted;
    } else if (m_timedOut) {
        reason = kTimedOut;
        code = HttpError::TimedOut;
    } else if (error == QNetworkReply::NoError) {
        status = httpStatus;
        reason = phrase;
        if (m_contentLength >= 0 && m_receivedCount < m_contentLength) {
            status = kTransportFailure;
            reason = kCutShort;
            code = HttpError::TransferFailed;
        }
    } else if (isHttpLevelError(error) && statusAttribute.isValid()) {
        status = httpStatus;
        reason = phrase;
    } else if (httpStatus >= 300 && httpStatus < 400 && !isTransportError(error) &&
               error != QNetworkReply::TooManyRedirectsError && error != QNetworkReply::InsecureRedirectError) {
        // A relocation we did not follow (no Location, or one we would not
        // go to) is the server's answer, status and reason as it sent them.
        // After one we did follow, the status is the relocation's: a failure
        // to reach its target is that failure, told as such.
        status = httpStatus;
        reason = phrase;
    } else {
        switch (error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProxyNotFoundError:
            reason = kNoLookup;
            code = HttpError::LookupFailed;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::ProxyConnectionRefusedError:
            reason = cantConnect(ECONNREFUSED);
            code = HttpError::ConnectFailed;
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            reason = cantConnect(ETIMEDOUT);
            code = HttpError::ConnectFailed;
            break;
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::UnknownProxyError:
            reason = QStringLiteral("can't connect: %1 (Error #%2)").arg(reply->errorString()).arg(int(error));
            code = HttpError::ConnectFailed;
            break;
        case QNetworkReply::TooManyRedirectsError:
            reason = kTooManyRedirects;
            code = HttpError::RedirectRefused;
            break;
        case QNetworkReply::InsecureRedirectError:
            reason = QStringLiteral("Redirect to an insecure address refused");
            code = HttpError::RedirectRefused;
            break;
        case QNetworkReply::RemoteHostClosedError:
            reason = kCutShort;
            code = HttpError::TransferFailed;
            break;
        default:
            reason = reply->errorString();
            code = HttpError::TransferFailed;
            break;
        }
    }

    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;
    finish(status, reason, code);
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
