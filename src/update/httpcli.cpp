/*
 * Runs one HTTP or HTTPS GET at a time through Qt's network classes and reports the outcome by
 * signal. GetASync resets the per-request state and starts a reply, whose signals lead to
 * replyMetaData and replyReadyRead; these check the size limit, write the body to the target and
 * count it. Code that stops a transfer first records the cause in a member and then aborts the
 * reply, and replyFinished turns that cause, or Qt's error, into a status, a reason and a code for
 * finish. Address, proxy and deadline are read when GetASync runs, so they have to be set before
 * it.
 */
#include "httpcli.h"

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

// The text is kept as UTF-8, which is what message() decodes.
EHttpException::EHttpException(const QString &message) : std::runtime_error(message.toStdString()) {}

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
    // A proxy's demand for a login has number 105, among Qt's proxy errors, so neither range
    // catches it although it comes with a status line (407). A missing page, 203, falls in the
    // first range.
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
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
    // An unlisted status still gets a text: 418 gives "HTTP status 418".
    default: return QStringLiteral("HTTP status %1").arg(status);
    }
}

THttpCli::THttpCli(QObject *owner) : QObject(owner), FManager(new QNetworkAccessManager(this))
{
    // Each start() of a running timer begins its interval again, so the idle timer fires only
    // after a silence. The deadline timer is started once per request and measures the whole of
    // it.
    FIdleTimer.setSingleShot(true);
    connect(&FIdleTimer, &QTimer::timeout, this, &THttpCli::timedOut);
    FDeadlineTimer.setSingleShot(true);
    connect(&FDeadlineTimer, &QTimer::timeout, this, &THttpCli::timedOut);
}

void THttpCli::setSizeLimit(qint64 bytes, const QString &reason)
{
    FSizeLimit = bytes;
    FTooLargeReason = reason;
}

THttpCli::~THttpCli()
{
    // Disconnecting comes first because abort() can emit finished at once, which would run
    // replyFinished and emit OnRequestDone from an object being destroyed.
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
    }
}

void THttpCli::GetASync()
{
    if (FBusy)
        throw EHttpException(QStringLiteral("HTTP component is busy"));

    // Set before the address is checked, since the call that failSoon queues reports only while
    // the client is busy.
    FBusy = true;
    FAbortRequested = false;
    FTimedOut = false;
    FTooLarge = false;
    FWriteFailure.clear();
    FStatusCode = 0;
    FReasonPhrase.clear();
    FRcvdCount = 0;
    FContentLength = -1;

    const QUrl url(FURL, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only web addresses are fetched: never a local file or a resource
        // that a page might name.
        failSoon(QStringLiteral("Unsupported address: %1").arg(FURL), httperrProtocol);
        return;
    }

    if (FProxy.isEmpty()) {
        FManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        bool ok = false;
        // "8080" gives 8080, while "abc" or "70000" falls back to 80.
        const uint port = FProxyPort.trimmed().toUInt(&ok);
        FManager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, FProxy, quint16(ok && port <= 65535 ? port : 80)));
    }

    QNetworkRequest request(url);
    // Qt follows redirects itself under this policy, from http to https but not back. A refused
    // step down arrives in replyFinished as InsecureRedirectError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRelocations);
    // Each request goes to the server and leaves nothing in a cache, so an old copy is never taken
    // for the current file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The bytes on the wire are the bytes of the file: the counts match the
    // announced length and the signature covers exactly what was sent.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("%1/%2").arg(kAppTitle, kAppVersion));

    FReply = FManager->get(request);
    FReply->setReadBufferSize(kReadBufferBytes);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &THttpCli::replyMetaData);
    connect(FReply, &QNetworkReply::readyRead, this, &THttpCli::replyReadyRead);
    // A redirect counts as a sign of life and restarts the idle time, but the deadline runs on
    // across all hops.
    connect(FReply, &QNetworkReply::redirected, this, [this] { FIdleTimer.start(FIdleTimeout); });
    connect(FReply, &QNetworkReply::finished, this, &THttpCli::replyFinished);
    // Started before anything has arrived, so that name lookup and connecting are covered too.
    FIdleTimer.start(FIdleTimeout);
    if (FDeadline > 0)
        FDeadlineTimer.start(FDeadline);
}

void THttpCli::failSoon(const QString &reason, quint16 error)
{
    // Even a request that cannot start ends through the event loop, like
    // every other, so callers wait for it the same way.
    QTimer::singleShot(0, this, [this, reason, error] {
        // If Abort() has ended the request meanwhile, FBusy is false; if another request has a
        // reply by now, FReply is set. In both cases there is nothing to report here.
        if (FBusy && !FReply)
            finish(kTransportFailure, reason, error);
    });
}

void THttpCli::Abort()
{
    if (!FBusy)
        return;
    // Set before the abort, because replyFinished may run inside abort() and reads this flag to
    // choose the reason.
    FAbortRequested = true;
    if (FReply)
        FReply->abort(); // normally finishes the reply before it returns
    // Covers a request that has no reply because its failSoon call is still pending, and a reply
    // that did not finish within abort(). The reply is disconnected so that a late finished signal
    // cannot report the same request again.
    if (FBusy) {
        if (FReply) {
            FReply->disconnect(this);
            FReply->deleteLater();
            FReply = nullptr;
        }
        finish(kTransportFailure, kAborted, httperrAborted);
    }
}

// Both timers lead here, so a silent transfer and one past its deadline end with the same reason
// and code.
void THttpCli::timedOut()
{
    if (!FBusy || !FReply)
        return;
    // Without this flag replyFinished would see only a cancelled operation and report
    // httperrTransfer.
    FTimedOut = true;
    FReply->abort();
}

void THttpCli::replyMetaData()
{
    if (!FReply)
        return;
    FIdleTimer.start(FIdleTimeout);
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    // With -1 both the limit check below and the cut-short check in replyFinished are passed over;
    // the limit is then enforced in replyReadyRead as the bytes come in.
    FContentLength = length.isValid() ? length.toLongLong() : -1;
    // More than we would take: no need to read any of it.
    if (FSizeLimit >= 0 && FContentLength > FSizeLimit) {
        FTooLarge = true;
        FReply->abort();
    }
}

void THttpCli::replyReadyRead()
{
    if (!FReply)
        return;
    FIdleTimer.start(FIdleTimeout);
    if (FChunk.size() != kChunkBytes)
        FChunk.resize(kChunkBytes);
    bool received = false;
    while (FReply && FReply->bytesAvailable() > 0) {
        // With a limit, never read more than one byte past it.
        qint64 wanted = kChunkBytes;
        // With a limit of 100 and 90 bytes received, 11 are asked for: getting 10 fills the limit
        // exactly and is accepted, getting 11 proves that the body is too large.
        if (FSizeLimit >= 0)
            wanted = std::min(wanted, FSizeLimit - FRcvdCount + 1);
        const qint64 count = FReply->read(FChunk.data(), wanted);
        if (count <= 0)
            break;
        // The chunk that crosses the limit is neither written nor counted, so the target gets no
        // more than the limit allows.
        if (FSizeLimit >= 0 && FRcvdCount + count > FSizeLimit) {
            FTooLarge = true;
            FReply->abort();
            // Leave at once: abort() may already have run replyFinished, which clears FReply and
            // ends the request.
            return;
        }
        // A partial write counts as a failure too, since the missing bytes would leave a gap in
        // the target. Without a target the data is dropped but still counted.
        if (FRcvdStream && FRcvdStream->write(FChunk.constData(), count) != count) {
            FWriteFailure = QStringLiteral("Can't write received data: %1").arg(FRcvdStream->errorString());
            FReply->abort();
            return;
        }
        FRcvdCount += count;
        received = true;
    }
    // Emitted once after the loop, however many chunks it took, and only when something was stored
    // or counted. It comes last because a slot may call Abort(), which clears FReply.
    if (received)
        emit OnDocData(this);
}

void THttpCli::replyFinished()
{
    QNetworkReply *reply = FReply;
    if (!reply)
        return;
    // Whatever is still buffered belongs to the body.
    if (reply->bytesAvailable() > 0 && reply->error() == QNetworkReply::NoError)
        replyReadyRead();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status line the attribute is invalid and this is 0, so no phrase is looked up.
    const int httpStatus = statusAttribute.toInt();
    QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (phrase.isEmpty() && httpStatus > 0)
        phrase = standardReasonPhrase(httpStatus);

    int status = kTransportFailure;
    QString reason;
    quint16 code = httperrNone;

    // Causes recorded by the client come before Qt's error. An abort shows there only as a
    // cancelled operation, and if the last buffered bytes break the limit or fail to be written,
    // the reply has already finished and its error still says NoError.
    if (!FWriteFailure.isEmpty()) {
        reason = FWriteFailure;
        code = httperrWrite;
    } else if (FTooLarge) {
        reason = FTooLargeReason;
        code = httperrTooLarge;
    } else if (FAbortRequested) {
        reason = kAborted;
        code = httperrAborted;
    } else if (FTimedOut) {
        reason = kTimedOut;
        code = httperrTimeout;
    } else if (error == QNetworkReply::NoError) {
        status = httpStatus;
        reason = phrase;
        // A reply that Qt calls good still fails if bytes are missing: 1000 announced and 800
        // counted gives status 404 with httperrTransfer.
        if (FContentLength >= 0 && FRcvdCount < FContentLength) {
            status = kTransportFailure;
            reason = kCutShort;
            code = httperrTransfer;
        }
    } else if (isHttpLevelError(error) && statusAttribute.isValid()) {
        // The code stays httperrNone, which is what tells a 404 sent by the server from the 404
        // that stands for a transport failure.
        status = httpStatus;
        reason = phrase;
    } else if (httpStatus >= 300 && httpStatus < 400 && error != QNetworkReply::TooManyRedirectsError &&
               error != QNetworkReply::InsecureRedirectError) {
        // A relocation we did not follow (no Location, or one we would not
        // go to) is the server's answer, status and reason as it sent them.
        status = httpStatus;
        reason = phrase;
    } else {
        switch (error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProxyNotFoundError:
            reason = kNoLookup;
            code = httperrLookup;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::ProxyConnectionRefusedError:
            // Qt's error number is not a system one, so the matching errno constant is supplied to
            // get the system's wording.
            reason = cantConnect(ECONNREFUSED);
            code = httperrConnect;
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            reason = cantConnect(ETIMEDOUT);
            code = httperrConnect;
            break;
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::UnknownProxyError:
            // No single errno fits these, so Qt's own text and number fill the same pattern.
            reason = QStringLiteral("can't connect: %1 (Error #%2)").arg(reply->errorString()).arg(int(error));
            code = httperrConnect;
            break;
        case QNetworkReply::TooManyRedirectsError:
            reason = kTooManyRedirects;
            code = httperrRedirect;
            break;
        case QNetworkReply::InsecureRedirectError:
            reason = QStringLiteral("Redirect to an insecure address refused");
            code = httperrRedirect;
            break;
        case QNetworkReply::RemoteHostClosedError:
            reason = kCutShort;
            code = httperrTransfer;
            break;
        // Failed TLS handshakes, among others, end here with Qt's description.
        default:
            reason = reply->errorString();
            code = httperrTransfer;
            break;
        }
    }

    // The reply is let go before finish, because a slot of OnRequestDone may start the next
    // request, which puts a new reply in FReply. Deletion is deferred since this usually runs
    // inside one of the reply's own signals.
    reply->disconnect(this);
    reply->deleteLater();
    FReply = nullptr;
    finish(status, reason, code);
}

void THttpCli::finish(int status, const QString &reason, quint16 error)
{
    // A timer left running could go off during the next request and abort it.
    FIdleTimer.stop();
    FDeadlineTimer.stop();
    FStatusCode = status;
    FReasonPhrase = reason;
    // Cleared before the signal and after the results are stored, so a slot reads the final status
    // and can call GetASync without getting the busy exception.
    FBusy = false;
    emit OnRequestDone(this, error);
}

} // namespace tessaly
