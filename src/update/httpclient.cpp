#include "httpclient.h"

#include "branding/branding.h"

#include <QIODevice>
#include <QNetworkProxy>
#include <QSslError>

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
const QString kBadAnswer = QStringLiteral("The server's answer is not HTTP");
constexpr int kTransportFailure = 404;
// The most the client reads at once, and the most the socket may hold for
// it before it reads: a fast server cannot pile up data faster than we look.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kReadBufferBytes = 4 * kChunkBytes;
// A chunk-size line is a number and perhaps an extension: never long.
constexpr qsizetype kMaxChunkLine = 1024;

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

quint16 portOf(const QUrl &url)
{
    return quint16(url.port(isSecure(url) ? 443 : 80));
}

// "host" or "host:port", as the Host header and a tunnel name it.
QByteArray authority(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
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

HttpClient::HttpClient(QObject *owner) : QObject(owner)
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
    dropSocket();
}

void HttpClient::startGet()
{
    if (m_busy)
        throw ClientBusyError(QStringLiteral("HTTP component is busy"));

    m_busy = true;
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
    dropSocket();
    m_hopUrl = url;
    m_phase = Phase::Head;
    m_line.clear();
    m_headBytes = 0;
    m_headFields = 0;
    m_statusRead = false;
    m_location.clear();
    m_chunked = false;
    m_bodyLeft = -1;
    m_contentLength = -1;
    m_tlsErrors.clear();

    m_socket = new QSslSocket(this);
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpClient::readSocket);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpClient::socketError);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpClient::socketClosed);
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            m_tlsErrors << error.errorString();
    });

    bool portOk = false;
    const uint proxyPort = m_proxyPort.trimmed().toUInt(&portOk);
    const QNetworkProxy proxy(QNetworkProxy::HttpProxy, m_proxy, quint16(portOk && proxyPort <= 65535 ? proxyPort : 80));
    // Through a proxy, plain HTTP asks the proxy for the whole address; TLS
    // goes through a tunnel the socket asks the proxy for.
    m_viaProxy = !m_proxy.isEmpty() && !isSecure(url);
    if (isSecure(url)) {
        m_socket->setProxy(m_proxy.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
        connect(m_socket, &QSslSocket::encrypted, this, &HttpClient::sendRequest);
        m_socket->connectToHostEncrypted(url.host(), portOf(url));
    } else {
        m_socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        connect(m_socket, &QSslSocket::connected, this, &HttpClient::sendRequest);
        if (m_viaProxy)
            m_socket->connectToHost(proxy.hostName(), proxy.port());
        else
            m_socket->connectToHost(url.host(), portOf(url));
    }
}

void HttpClient::sendRequest()
{
    if (!m_socket)
        return;
    m_idleTimer.start(m_idleTimeout);
    QByteArray target = m_viaProxy
                            ? m_hopUrl.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                            : m_hopUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray request = "GET " + target + " HTTP/1.1\r\n";
    request += "Host: " + authority(m_hopUrl) + "\r\n";
    request += "User-Agent: " + QStringLiteral("%1/%2").arg(kAppTitle, kAppVersion).toUtf8() + "\r\n";
    // The bytes on the wire are the bytes of the file: the counts match the
    // announced length and the signature covers exactly what was sent.
    request += "Accept-Encoding: identity\r\n";
    request += "Connection: close\r\n\r\n";
    m_socket->write(request);
}

void HttpClient::failSoon(const QString &reason, HttpError error)
{
    // Even a request that cannot start ends through the event loop, like
    // every other, so callers wait for it the same way.
    QTimer::singleShot(0, this, [this, reason, error] {
        if (m_busy && !m_socket)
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
    if (!m_busy || !m_socket)
        return;
    breakOff(kTimedOut, HttpError::TimedOut);
}

void HttpClient::dropSocket()
{
    if (!m_socket)
        return;
    QSslSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpClient::readSocket()
{
    if (!m_socket)
        return;
    m_idleTimer.start(m_idleTimeout);
    if (m_phase == Phase::Head && !readHeadLines())
        return;
    if (m_socket && m_phase != Phase::Head)
        readBody();
}

bool HttpClient::takeHeadLine(QByteArray *line)
{
    // A byte at a time up to the line's end, and never past the bound: the
    // whole head is held, so the whole head is what is counted.
    char c = 0;
    while (m_socket && m_socket->bytesAvailable() > 0) {
        if (m_socket->read(&c, 1) != 1)
            return false;
        if (++m_headBytes > kMaxHeaderBytes) {
            breakOff(headersTooLarge(), HttpError::HeadersTooLarge);
            return false;
        }
        if (c == '\n') {
            if (m_line.endsWith('\r'))
                m_line.chop(1);
            *line = m_line;
            m_line.clear();
            return true;
        }
        m_line.append(c);
    }
    return false;
}

bool HttpClient::readHeadLines()
{
    QByteArray line;
    while (m_phase == Phase::Head && takeHeadLine(&line)) {
        if (!m_statusRead) {
            // "HTTP/1.1 200 OK"; servers that send nothing else are not HTTP.
            const QList<QByteArray> parts = line.split(' ');
            bool ok = false;
            const int status = parts.value(1).toInt(&ok);
            if (!line.startsWith("HTTP/") || !ok || status < 100 || status > 999) {
                breakOff(kBadAnswer, HttpError::TransferFailed);
                return false;
            }
            m_statusCode = status;
            const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
            m_reasonPhrase = reasonAt < 0 ? QString() : QString::fromLatin1(line.mid(reasonAt + 1)).trimmed();
            m_statusRead = true;
            continue;
        }
        if (line.isEmpty()) {
            // An interim answer (100 Continue) is followed by the real one.
            if (m_statusCode < 200) {
                m_statusRead = false;
                m_headFields = 0;
                continue;
            }
            headersComplete();
            return m_busy && m_socket;
        }
        if (++m_headFields > kMaxHeaderFields) {
            breakOff(headersTooLarge(), HttpError::HeadersTooLarge);
            return false;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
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
    }
    return m_busy && m_socket && m_phase != Phase::Head;
}

void HttpClient::headersComplete()
{
    if (m_reasonPhrase.isEmpty())
        m_reasonPhrase = standardReasonPhrase(m_statusCode);

    const bool relocation = m_statusCode == 301 || m_statusCode == 302 || m_statusCode == 303 ||
                            m_statusCode == 307 || m_statusCode == 308;
    if (relocation && !m_location.isEmpty()) {
        const QUrl target = m_hopUrl.resolved(QUrl::fromEncoded(m_location, QUrl::TolerantMode));
        // One we would not go to is the server's answer, status and reason
        // as it sent them.
        if (isWebAddress(target)) {
            if (isSecure(m_hopUrl) && !isSecure(target)) {
                breakOff(QStringLiteral("Redirect to an insecure address refused"), HttpError::RedirectRefused);
                return;
            }
            if (++m_relocations > kMaxRelocations) {
                breakOff(kTooManyRedirects, HttpError::RedirectRefused);
                return;
            }
            m_idleTimer.start(m_idleTimeout);
            startHop(target);
            return;
        }
    }

    if (m_chunked)
        m_contentLength = -1;
    // More than we would take: no need to read any of it.
    if (m_sizeLimit >= 0 && m_contentLength > m_sizeLimit) {
        breakOff(m_tooLargeReason, HttpError::TooLarge);
        return;
    }
    if (m_statusCode == 204 || m_statusCode == 304 || m_contentLength == 0) {
        completeBody();
        return;
    }
    m_phase = m_chunked ? Phase::ChunkSize : Phase::Body;
    m_bodyLeft = m_chunked ? 0 : m_contentLength;
}

void HttpClient::deliver(const char *data, qint64 count)
{
    if (m_sizeLimit >= 0 && m_receivedCount + count > m_sizeLimit) {
        breakOff(m_tooLargeReason, HttpError::TooLarge);
        return;
    }
    if (m_receiveTarget && m_receiveTarget->write(data, count) != count) {
        const QString why = QStringLiteral("Can't write received data: %1").arg(m_receiveTarget->errorString());
        breakOff(why, HttpError::WriteFailed);
        return;
    }
    m_receivedCount += count;
}

void HttpClient::readBody()
{
    if (m_chunk.size() != kChunkBytes)
        m_chunk.resize(kChunkBytes);
    const qint64 before = m_receivedCount;
    if (m_chunked) {
        if (!readChunkedBody())
            return;
    } else {
        while (m_socket && m_socket->bytesAvailable() > 0 && m_bodyLeft != 0) {
            // With a limit, never read more than one byte past it.
            qint64 wanted = kChunkBytes;
            if (m_bodyLeft > 0)
                wanted = std::min(wanted, m_bodyLeft);
            if (m_sizeLimit >= 0)
                wanted = std::min(wanted, m_sizeLimit - m_receivedCount + 1);
            const qint64 count = m_socket->read(m_chunk.data(), wanted);
            if (count <= 0)
                break;
            deliver(m_chunk.constData(), count);
            if (!m_busy)
                return;
            if (m_bodyLeft > 0)
                m_bodyLeft -= count;
        }
    }
    if (m_receivedCount > before)
        emit dataReceived(this);
    if (m_busy && m_socket && !m_chunked && m_bodyLeft == 0)
        completeBody();
}

bool HttpClient::readChunkedBody()
{
    QByteArray line;
    while (m_busy && m_socket) {
        switch (m_phase) {
        case Phase::ChunkSize: {
            if (!takeHeadLine(&line))
                return m_busy;
            bool ok = false;
            const qint64 size = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0 || line.size() > kMaxChunkLine) {
                breakOff(kBadAnswer, HttpError::TransferFailed);
                return false;
            }
            // The chunk lines count towards the head's bound only while they
            // are read: reset, so a long body of small chunks stays allowed.
            m_headBytes = 0;
            m_bodyLeft = size;
            m_phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            if (m_socket->bytesAvailable() <= 0)
                return true;
            qint64 wanted = std::min(kChunkBytes, m_bodyLeft);
            if (m_sizeLimit >= 0)
                wanted = std::min(wanted, m_sizeLimit - m_receivedCount + 1);
            const qint64 count = m_socket->read(m_chunk.data(), wanted);
            if (count <= 0)
                return true;
            deliver(m_chunk.constData(), count);
            if (!m_busy)
                return false;
            m_bodyLeft -= count;
            if (m_bodyLeft == 0)
                m_phase = Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkEnd:
            if (!takeHeadLine(&line))
                return m_busy;
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailer:
            // Trailer fields, bounded like the head, up to the empty line.
            if (!takeHeadLine(&line))
                return m_busy;
            if (line.isEmpty()) {
                completeBody();
                return false;
            }
            if (++m_headFields > kMaxHeaderFields) {
                breakOff(headersTooLarge(), HttpError::HeadersTooLarge);
                return false;
            }
            break;
        default:
            return true;
        }
    }
    return false;
}

void HttpClient::completeBody()
{
    dropSocket();
    finish(m_statusCode, m_reasonPhrase, HttpError::None);
}

void HttpClient::socketClosed()
{
    // Whatever is still buffered belongs to the answer.
    if (m_socket && m_socket->bytesAvailable() > 0)
        readSocket();
    if (!m_busy || !m_socket)
        return;
    // An answer without a length ends when the server closes; any other
    // that has not ended was cut short.
    if (m_phase == Phase::Body && m_bodyLeft < 0) {
        completeBody();
        return;
    }
    breakOff(kCutShort, HttpError::TransferFailed);
}

void HttpClient::socketError()
{
    if (!m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    QString reason;
    HttpError code = HttpError::ConnectFailed;
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        socketClosed();
        return;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        reason = kNoLookup;
        code = HttpError::LookupFailed;
        break;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        reason = cantConnect(ECONNREFUSED);
        break;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        reason = cantConnect(ETIMEDOUT);
        break;
    case QAbstractSocket::SslHandshakeFailedError:
        reason = QStringLiteral("SSL handshake failed: %1")
                     .arg(m_tlsErrors.isEmpty() ? m_socket->errorString() : m_tlsErrors.join(QStringLiteral(", ")));
        code = HttpError::TransferFailed;
        break;
    default:
        reason = m_socket->errorString();
        code = HttpError::TransferFailed;
        break;
    }
    breakOff(reason, code);
}

void HttpClient::breakOff(const QString &reason, HttpError error)
{
    dropSocket();
    finish(kTransportFailure, reason, error);
}

void HttpClient::finish(int status, const QString &reason, HttpError error)
{
    m_idleTimer.stop();
    m_deadlineTimer.stop();
    m_phase = Phase::Idle;
    m_statusCode = status;
    m_reasonPhrase = reason;
    m_busy = false;
    emit requestDone(this, error);
}

} // namespace tessaly
