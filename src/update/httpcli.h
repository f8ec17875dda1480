#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <stdexcept>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace tessaly {

// The HTTP client's own error: misuse of the client, such as a second
// request while one is running.
class EHttpException : public std::runtime_error {
public:
    explicit EHttpException(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Error codes of OnRequestDone. The HTTP status of a completed exchange is
// not an error here: a 404 from the server ends with httperrNone.
enum THttpError : quint16 {
    httperrNone = 0,
    httperrAborted = 1,   // Abort() by the program
    httperrTimeout = 2,   // nothing received for IdleTimeout milliseconds
    httperrLookup = 3,    // host name did not resolve
    httperrConnect = 4,   // no connection to the server or proxy
    httperrRedirect = 5,  // too many or unsafe relocations
    httperrWrite = 6,     // the receive target refused data
    httperrProtocol = 7,  // not an http or https address
    httperrTransfer = 8,  // anything else that broke the transfer
    httperrTooLarge = 9,  // the body grew past the size limit
};

// One GET at a time over QNetworkAccessManager, on the thread that owns it.
// Everything arrives through the event loop: OnDocData after each chunk of
// the body, OnRequestDone once at the end, however the request ended.
// Failures of the transport itself look like a 404 from the server, with the
// reason telling what happened, so callers need only look at the status.
class THttpCli : public QObject {
    Q_OBJECT
public:
    explicit THttpCli(QObject *owner);
    ~THttpCli() override;

    QString URL() const { return FURL; }
    void setURL(const QString &url) { FURL = url; }
    // Proxy host (empty: direct connection) and port as decimal text.
    QString Proxy() const { return FProxy; }
    void setProxy(const QString &host) { FProxy = host; }
    QString ProxyPort() const { return FProxyPort; }
    void setProxyPort(const QString &port) { FProxyPort = port; }

    // Where the body goes, appended as it arrives; nullptr drops it. The
    // client never owns the target.
    QIODevice *RcvdStream() const { return FRcvdStream; }
    void setRcvdStream(QIODevice *target) { FRcvdStream = target; }

    // A transfer that receives nothing for this long is aborted.
    int IdleTimeout() const { return FIdleTimeout; }
    void setIdleTimeout(int milliseconds) { FIdleTimeout = milliseconds; }

    // A body that grows past this many bytes is broken off as soon as it
    // does (or at once when the server announces more), and the request ends
    // with the given reason. -1: no limit, for transfers into a file.
    qint64 SizeLimit() const { return FSizeLimit; }
    void setSizeLimit(qint64 bytes, const QString &reason);
    // A transfer still running this long after it started is broken off
    // with "Connection timed out", however steadily it trickles. 0: none.
    int Deadline() const { return FDeadline; }
    void setDeadline(int milliseconds) { FDeadline = milliseconds; }

    // Starts the GET of URL and returns at once. Throws EHttpException
    // "HTTP component is busy" while another request runs.
    void GetASync();
    bool Busy() const { return FBusy; }
    // Ends the running request: status 404, "Connection aborted on request",
    // and OnRequestDone before this returns.
    void Abort();

    int StatusCode() const { return FStatusCode; }
    QString ReasonPhrase() const { return FReasonPhrase; }
    qint64 RcvdCount() const { return FRcvdCount; }
    qint64 ContentLength() const { return FContentLength; } // -1 when not announced

    static constexpr int kMaxRelocations = 8;

signals:
    void OnDocData(tessaly::THttpCli *sender);
    void OnRequestDone(tessaly::THttpCli *sender, quint16 error);

private:
    void replyMetaData();
    void replyReadyRead();
    void replyFinished();
    void timedOut();
    void finish(int status, const QString &reason, quint16 error);
    void failSoon(const QString &reason, quint16 error);

    QNetworkAccessManager *FManager;
    QPointer<QNetworkReply> FReply;
    QPointer<QIODevice> FRcvdStream;
    QTimer FIdleTimer;
    QTimer FDeadlineTimer;
    QString FURL;
    QString FProxy;
    QString FProxyPort = QStringLiteral("80");
    int FIdleTimeout = 30000;
    qint64 FSizeLimit = -1;
    QString FTooLargeReason;
    int FDeadline = 0;
    bool FTooLarge = false;
    // Every read of the body lands here first: one buffer for the whole
    // transfer, never a new one per chunk.
    QByteArray FChunk;
    bool FBusy = false;
    bool FAbortRequested = false;
    bool FTimedOut = false;
    QString FWriteFailure;
    int FStatusCode = 0;
    QString FReasonPhrase;
    qint64 FRcvdCount = 0;
    qint64 FContentLength = -1;
};

// The standard reason phrase of an HTTP status, for servers (and HTTP/2)
// that send none.
QString standardReasonPhrase(int status);

} // namespace tessaly
