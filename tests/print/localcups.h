#pragma once

// A print system of the test's own: cupsd with a cups-pdf queue, its
// configuration, spool, logs and socket in a private folder, reachable through
// a Unix socket only (no network address at all). Stopped with the object; it
// also ends if the test process dies.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::testing {

class LocalCups {
public:
    LocalCups();
    ~LocalCups();
    LocalCups(const LocalCups &) = delete;
    LocalCups &operator=(const LocalCups &) = delete;

    // Starts cupsd and adds the queue. False when this machine cannot run it
    // (not root, a package missing, cupsd not coming up); why() says what.
    bool start(const QString &queue);
    void stop();

    QString why() const { return m_why; }
    // For CUPS_SERVER.
    QString socketPath() const;
    // Where the queue's PDF files arrive.
    QString outputFolder() const;
    // Waits until the queue has no unfinished job; false on timeout.
    bool waitUntilIdle(int milliseconds);
    // The scheduler's and the PDF backend's logs, for failure messages.
    QString logs() const;

private:
    bool fail(const QString &why);
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);

    QTemporaryDir m_root;
    QProcess m_cupsd;
    QString m_queue;
    QString m_why;
};

} // namespace tessaly::testing
