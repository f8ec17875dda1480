#pragma once

// A print system of the test's own: cupsd with a cups-pdf queue, its
// configuration, spool, logs and socket in a private folder, reachable through
// a Unix socket only (no network address at all). Stopped with the object; it
// also ends if the test process dies.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::testing {

// The queue's paper: US Letter by default, with a printable area that
// leaves different edges on every side, in points from the sheet's top-left
// corner (the PPD's 18 30 590 750, counted from the bottom-left).
inline constexpr double kQueuePaperWidth = 612;
inline constexpr double kQueuePaperHeight = 792;
inline constexpr double kQueuePrintableLeft = 18;
inline constexpr double kQueuePrintableTop = 42;
inline constexpr double kQueuePrintableRight = 590;
inline constexpr double kQueuePrintableBottom = 762;
// Its A4 paper, for a choice in Print Setup: the PPD's 12 24 580 818.
inline constexpr double kQueueA4PrintableLeft = 12;
inline constexpr double kQueueA4PrintableTop = 24;

class LocalCups {
public:
    LocalCups();
    ~LocalCups();
    LocalCups(const LocalCups &) = delete;
    LocalCups &operator=(const LocalCups &) = delete;

    // Starts cupsd, with no printer yet. False when this machine cannot run
    // it (not root, a package missing, cupsd not coming up); why() says what.
    bool start(const QString &queue);
    // Adds the queue, a cups-pdf printer that is nobody's default.
    bool addQueue();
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
