#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

class QIODevice;

namespace tessaly {

// A second request asked of the client while one is running.
class ClientBusyError : public std::runtime_error {
public:
    explicit ClientBusyError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// How a request ended, as requestDone reports it. The HTTP status of a
// completed exchange is not an error here: a 404 from the server ends with
// HttpError::None.
enum class HttpError : quint16 {
    None = 0,
    Aborted = 1,            // abort() by the program
    TimedOut = 2,           // nothing received for idleTimeout milliseconds
    LookupFailed = 3,       // host name did not resolve
    ConnectFailed = 4,      // no connection to the server or proxy
    RedirectRefused = 5,    // too many or unsafe relocations
    WriteFailed = 6,        // the receive target refused data
    UnsupportedAddress = 7, // not an http or https address
    TransferFailed = 8,     // anything else that broke the transfer
    TooLarge = 9,           // the body grew past the size limit
    HeadersTooLarge = 10,   // the server's status line and headers past their limits
};

// One GET at a time (libcurl carries it: HTTP/1.1, TLS for https, the
// proxy), on the thread that owns it. Everything arrives through the event
// loop, which also drives the transfer, so nothing here ever blocks:
// dataReceived after each step that brought body bytes, requestDone once at
// the end, however the request ended. Failures of the transport itself look
// like a 404 from the server, with the reason telling what happened, so
// callers need only look at the status. What the server sends before the
// body is bounded as the body is: a status line and headers past
// kMaxHeaderBytes, or more than kMaxHeaderFields fields, end the request at
// once.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject *owner);
    ~HttpClient() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    // Proxy host (empty: direct connection) and port as decimal text.
    QString proxy() const { return m_proxy; }
    void setProxy(const QString &host) { m_proxy = host; }
    QString proxyPort() const { return m_proxyPort; }
    void setProxyPort(const QString &port) { m_proxyPort = port; }

    // Where the body goes, appended as it arrives; nullptr drops it. The
    // client never owns the target.
    void setReceiveTarget(QIODevice *target) { m_receiveTarget = target; }

    // A transfer that receives nothing for this long is aborted.
    int idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(int milliseconds) { m_idleTimeout = milliseconds; }

    // A body that grows past this many bytes is broken off as soon as it
    // does (or at once when the server announces more), and the request ends
    // with the given reason. -1: no limit, for transfers into a file.
    void setSizeLimit(qint64 bytes, const QString &reason);
    // A transfer still running this long after it started is broken off
    // with "Connection timed out", however steadily it trickles. 0: none.
    int deadline() const { return m_deadline; }
    void setDeadline(int milliseconds) { m_deadline = milliseconds; }

    // Starts the GET of url() and returns at once. Throws ClientBusyError
    // "HTTP component is busy" while another request runs.
    void startGet();
    bool isBusy() const { return m_busy; }
    // Ends the running request: status 404, "Connection aborted on request",
    // and requestDone before this returns.
    void abort();

    int statusCode() const { return m_statusCode; }
    QString reasonPhrase() const { return m_reasonPhrase; }
    qint64 receivedCount() const { return m_receivedCount; }
    qint64 contentLength() const { return m_contentLength; } // -1 when not announced

    static constexpr int kMaxRelocations = 8;
    static constexpr qint64 kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxHeaderFields = 100;

signals:
    void dataReceived(tessaly::HttpClient *sender);
    void requestDone(tessaly::HttpClient *sender, tessaly::HttpError error);

private:
    friend struct CurlCallbacks;
    class SocketWatch;

    void startHop(const QUrl &url);
    // One step of the transfer for a socket that is ready (or for curl's
    // timer), then what that step brought.
    void driveTransfer(qintptr socket, int events);
    void afterStep();
    void transferDone(int curlResult);
    // What curl's callbacks hand over; false ends the transfer.
    bool takeHeaderLine(const char *data, qint64 count);
    bool headersComplete();
    bool takeBody(const char *data, qint64 count);
    // Remembers why the transfer is to end, for when curl reports it ended.
    bool endWith(const QString &reason, HttpError error);
    void watchSocket(qintptr socket, int what);
    void abortForTimeout();
    void dropTransfer();
    // Ends the request as a failure of the transport, the transfer let go.
    void breakOff(const QString &reason, HttpError error);
    void finish(int status, const QString &reason, HttpError error);
    void failSoon(const QString &reason, HttpError error);

    // libcurl's multi and easy handles (both plain pointers in its API), and
    // the extra request header every hop sends.
    void *m_multi = nullptr;
    void *m_easy = nullptr;
    void *m_requestHeaders = nullptr;
    QHash<qintptr, SocketWatch *> m_sockets;
    // Sockets curl has let go of, their notifiers to be deleted next turn.
    QList<SocketWatch *> m_retired;
    QTimer m_curlTimer;
    QPointer<QIODevice> m_receiveTarget;
    QTimer m_idleTimer;
    QTimer m_deadlineTimer;
    QString m_url;
    QString m_proxy;
    QString m_proxyPort = QStringLiteral("80");
    int m_idleTimeout = 30000;
    qint64 m_sizeLimit = -1;
    QString m_tooLargeReason;
    int m_deadline = 0;
    bool m_busy = false;
    // Counts the requests, so that a step that outlived its request (ended
    // by a slot it signalled) touches nothing of the next one.
    quint64 m_request = 0;
    int m_statusCode = 0;
    QString m_reasonPhrase;
    qint64 m_receivedCount = 0;
    qint64 m_contentLength = -1;

    // The hop now running: where to, how far its answer has come.
    QUrl m_hopUrl;
    int m_relocations = 0;
    qint64 m_headBytes = 0;
    int m_headFields = 0;
    bool m_statusRead = false;
    bool m_headDone = false;
    QByteArray m_location;
    bool m_chunked = false;
    bool m_newData = false;
    char m_curlError[256] = {}; // curl's CURL_ERROR_SIZE
    // Set when a callback ended the transfer: the next hop, or the failure.
    QUrl m_nextHop;
    bool m_ending = false;
    QString m_endReason;
    HttpError m_endError = HttpError::None;
};

// The standard reason phrase of an HTTP status, for servers (and HTTP/2)
// that send none.
QString standardReasonPhrase(int status);

// The head of one hop's answer: its status line and the fields the client
// acts on.
struct ReplyHead {
    int status = 0;
    QString reasonPhrase;      // as sent; empty when the server sent none
    QByteArray location;       // the Location field; empty when absent
    qint64 contentLength = -1; // -1 when not announced
    bool chunked = false;      // Transfer-Encoding names chunked
};

// What the client does once a hop's head is complete.
struct ReplyConclusion {
    enum class Step {
        ReadBody, // the answer is the server's: its body follows
        Follow,   // a relocation to go to: next
        Refuse,   // the request ends here with reason and error
    };
    Step step = Step::ReadBody;
    QString reasonPhrase;      // ReadBody: the phrase to report
    qint64 contentLength = -1; // ReadBody: the body's announced length, -1 when it is not known
    QUrl next;                 // Follow
    QString reason;            // Refuse
    HttpError error = HttpError::None;
};

// Decides on the head of the hop to hopUrl, after relocations hops of the
// same request were followed: a relocation to a web address is followed
// (never from https to http, never more than HttpClient::kMaxRelocations),
// a body announced larger than sizeLimit (-1: no limit) is refused with
// tooLargeReason, and every other answer is read as the server sent it.
ReplyConclusion concludeReply(const QUrl &hopUrl, const ReplyHead &head, int relocations, qint64 sizeLimit,
                              const QString &tooLargeReason);

} // namespace tessaly
