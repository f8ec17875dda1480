#pragma once

// The real peers of the update tests, all on 127.0.0.1 and all started and
// stopped by the test itself: a web server (Python's http.server, see
// fixtures/webserver.py), an HTTP proxy (tinyproxy with its own
// configuration) and minisign key pairs for signing the served files.

#include "files.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#ifndef TESSALY_UPDATE_FIXTURES
#error "TESSALY_UPDATE_FIXTURES must name the fixtures folder"
#endif

namespace tessaly::testing {

// A version page with the given (name, value) META tags, one per line.
inline QByteArray versionPage(const QList<QPair<QString, QString>> &tags)
{
    QByteArray page = "<HTML><HEAD><TITLE>Version information</TITLE>\r\n";
    for (const auto &[name, value] : tags)
        page += QStringLiteral("<META HTTP-EQUIV=\"%1\" CONTENT=\"%2\">\r\n").arg(name, value).toUtf8();
    page += "</HEAD><BODY>Tessaly</BODY></HTML>\r\n";
    return page;
}

// A port nobody listens on (for a moment at least).
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class LocalWebServer {
public:
    ~LocalWebServer() { stop(); }

    // With tls, also serves over TLS with a certificate no client trusts
    // (tlsPort()); its /tls/<path> relocates there.
    bool start(const QString &root, bool tls = false)
    {
        m_root = root;
        m_process.setProgram(QStringLiteral("python3"));
        QStringList arguments{QStringLiteral(TESSALY_UPDATE_FIXTURES "/webserver.py"), root};
        if (tls)
            arguments << QStringLiteral("--tls");
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        QDeadlineTimer deadline(15000);
        while (!line.endsWith('\n') && !deadline.hasExpired()) {
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            line += m_process.readLine();
        }
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.value(0) != "PORT")
            return false;
        m_port = words.value(1).toUShort();
        if (tls)
            m_tlsPort = words.value(2) == "TLSPORT" ? words.value(3).toUShort() : 0;
        return m_port != 0 && (!tls || m_tlsPort != 0);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }
    QString root() const { return m_root; }

    // Paths requested so far, in order, and the Via header each came with.
    QStringList requests() const { return column(0); }
    QStringList viaHeaders() const { return column(1); }

private:
    QStringList column(int index) const
    {
        QStringList values;
        const QByteArray log = readFile(m_root + QStringLiteral("/requests.log"));
        for (const QByteArray &line : log.split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split('\t');
            values << QString::fromUtf8(fields.value(index));
        }
        return values;
    }

    QProcess m_process;
    QString m_root;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
};

class LocalProxy {
public:
    ~LocalProxy() { stop(); }

    bool start(const QString &folder)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        for (int attempt = 0; attempt < 3 && !program.isEmpty(); ++attempt) {
            m_port = closedPort();
            const QString config = folder + QStringLiteral("/tinyproxy.conf");
            const QByteArray text = QStringLiteral("Port %1\n"
                                                   "Listen 127.0.0.1\n"
                                                   "Timeout 30\n"
                                                   "MaxClients 16\n"
                                                   "Allow 127.0.0.1\n"
                                                   "LogLevel Info\n"
                                                   "LogFile \"%2/tinyproxy.log\"\n"
                                                   "ViaProxyName \"tinyproxy\"\n")
                                        .arg(m_port)
                                        .arg(folder)
                                        .toUtf8();
            if (!writeFile(config, text))
                return false;
            m_process.setProgram(program);
            m_process.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), config});
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start();
            if (!m_process.waitForStarted(5000))
                return false;
            // Up once it takes connections; gone again if the port was taken.
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                if (probe.waitForConnected(500))
                    return true;
                m_process.waitForFinished(100);
            }
            stop();
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    quint16 port() const { return m_port; }
    QByteArray output() { return m_process.readAll(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Key pairs and signatures made with the minisign tool.
class Minisign {
public:
    static bool run(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("minisign"), arguments);
        if (!process.waitForStarted(5000))
            return false;
        process.closeWriteChannel();
        if (!process.waitForFinished(15000))
            return false;
        if (output)
            *output = process.readAll();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Makes <folder>/<name>.pub and <name>.key (no password); returns the
    // public key file's text, empty on failure.
    static QString generate(const QString &folder, const QString &name)
    {
        const QString pub = folder + QLatin1Char('/') + name + QStringLiteral(".pub");
        const QString sec = folder + QLatin1Char('/') + name + QStringLiteral(".key");
        if (!run({QStringLiteral("-G"), QStringLiteral("-f"), QStringLiteral("-W"), QStringLiteral("-p"), pub,
                  QStringLiteral("-s"), sec}))
            return {};
        return QString::fromUtf8(readFile(pub));
    }

    // Signs file into signature with the given trusted comment (a null
    // string: minisign's own comment, which names no update).
    static bool sign(const QString &secretKey, const QString &file, const QString &signature,
                     const QString &trustedComment, bool legacy = false)
    {
        QStringList arguments{QStringLiteral("-S"), QStringLiteral("-s"), secretKey, QStringLiteral("-m"), file,
                              QStringLiteral("-x"), signature};
        if (!trustedComment.isNull())
            arguments << QStringLiteral("-t") << trustedComment;
        if (legacy)
            arguments << QStringLiteral("-l");
        return run(arguments);
    }
};

} // namespace tessaly::testing
