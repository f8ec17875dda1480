/*
 * Runs a private cupsd for tests, with all of its state under one temporary folder. start() checks
 * the machine, writes the folders, configuration and an edited PPD there, launches the scheduler
 * and polls it until it answers; addQueue() comes after that, since it needs the running
 * scheduler, the queue name and the PPD copy. The command-line tools go through run(), which
 * points them at the private socket. Failures end in fail(), which keeps the reason and stops the
 * scheduler.
 */
#include "localcups.h"

#include "files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tessaly::testing {

namespace {

// Looks only in these folders, not in PATH, because the sbin ones are often absent from it. Empty
// when the program is in none of them.
QString findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"});
}

// PPD options that the cups-pdf backend reads in place of its system-wide
// configuration file. PPD values cannot hold a '/', so the folders are
// relative: to the scheduler's working folder, which is the private root.
const char kBackendOptions[] = R"(
*OpenGroup: CupsPdf/Private folders
*OpenUI *Out/Out: PickOne
*DefaultOut: out
*Out out/out: ""
*CloseUI: *Out
*OpenUI *Spool/Spool: PickOne
*DefaultSpool: pdfspool
*Spool pdfspool/pdfspool: ""
*CloseUI: *Spool
*OpenUI *Log/Log: PickOne
*DefaultLog: pdflog
*Log pdflog/pdflog: ""
*CloseUI: *Log
*OpenUI *AnonDirName/AnonDirName: PickOne
*DefaultAnonDirName: out
*AnonDirName out/out: ""
*CloseUI: *AnonDirName
*OpenUI *GSTmp/GSTmp: PickOne
*DefaultGSTmp: gstmp
*GSTmp gstmp/gstmp: ""
*CloseUI: *GSTmp
*CloseGroup: CupsPdf
)";

} // namespace

LocalCups::LocalCups() = default;

// The scheduler has to be gone before the members are destroyed, because destroying m_root removes
// the folder it works in.
LocalCups::~LocalCups()
{
    stop();
}

// Used both for the Listen line and for CUPS_SERVER, so the scheduler and its clients agree on the
// place.
QString LocalCups::socketPath() const
{
    return m_root.filePath(QStringLiteral("run/cups.sock"));
}

// The same folder as the "out" of kBackendOptions, which is relative to the scheduler's working
// folder; change both together.
QString LocalCups::outputFolder() const
{
    return m_root.filePath(QStringLiteral("out"));
}

// Returns false so that callers can write "return fail(...)". Texts that quote logs() or the
// scheduler's output are built before the call, thus before the scheduler is stopped.
bool LocalCups::fail(const QString &why)
{
    m_why = why;
    stop();
    return false;
}

// Blocks for up to 30 seconds and succeeds only on a normal exit with code 0. The output, standard
// output followed by standard error, is filled in even when the program reports failure, so
// callers can quote it; on a timeout it is left as it was.
bool LocalCups::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool LocalCups::start(const QString &queue)
{
    m_queue = queue;
    // The PDF backend refuses to run as anyone but root.
    if (geteuid() != 0)
        return fail(QStringLiteral("not running as root, and the cups-pdf backend runs only as root"));
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    // Needed only by addQueue(), but looked up here so that a missing package is reported before
    // anything is started.
    const QString lpadmin = findProgram(QStringLiteral("lpadmin"));
    const QString lpstat = findProgram(QStringLiteral("lpstat"));
    if (cupsd.isEmpty() || lpadmin.isEmpty() || lpstat.isEmpty())
        return fail(QStringLiteral("cupsd, lpadmin or lpstat is missing (packages cups, cups-client)"));
    const QString serverBin = QStringLiteral("/usr/lib/cups");
    if (!QFileInfo::exists(serverBin + QStringLiteral("/backend/cups-pdf")))
        return fail(QStringLiteral("the cups-pdf backend is missing (package printer-driver-cups-pdf)"));
    QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
    if (!QFileInfo::exists(ppd))
        ppd = QStringLiteral("/usr/share/cups/model/CUPS-PDF_noopt.ppd");
    if (!QFileInfo::exists(ppd))
        return fail(QStringLiteral("the cups-pdf PPD is missing (package printer-driver-cups-pdf)"));
    // The folder was made along with the object; this is where a failure to make it is noticed.
    if (!m_root.isValid())
        return fail(QStringLiteral("no private folder: %1").arg(m_root.errorString()));

    const QDir root(m_root.path());
    // These names come back in the configuration below, in kBackendOptions and in logs(), so a
    // renamed folder must be changed there too.
    for (const char *folder : {"conf", "spool", "spool/tmp", "cache", "state", "log", "run", "out", "pdfspool", "pdflog", "gstmp"})
        if (!root.mkpath(QString::fromLatin1(folder)))
            return fail(QStringLiteral("cannot make %1").arg(root.filePath(QString::fromLatin1(folder))));
    // The filters run as the scheduler's user, so they must be able to pass
    // through the root to the spool; everything else stays private.
    QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                             | QFile::ExeOther);
    // Only the owner can enter this folder, so its permissions, and not the "Allow all" of the
    // configuration below, decide who reaches the socket.
    QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray conf = QStringLiteral("Listen %1\n"
                                           "Browsing No\n"
                                           "BrowseLocalProtocols none\n"
                                           "DefaultShared No\n"
                                           "WebInterface No\n"
                                           "DefaultAuthType None\n"
                                           "LogLevel info\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                           "  </Limit>\n</Policy>\n")
                                .arg(socketPath())
                                .toUtf8();
    // One arg() call with several texts replaces all places in a single pass, so a percent sign
    // inside a path is not taken for another place.
    const QByteArray files = QStringLiteral("ServerRoot %1\n"
                                            "RequestRoot %2\n"
                                            "TempDir %2/tmp\n"
                                            "CacheDir %3\n"
                                            "StateDir %4\n"
                                            "ErrorLog %5/error_log\n"
                                            "AccessLog %5/access_log\n"
                                            "PageLog %5/page_log\n"
                                            "ServerBin %6\n"
                                            "DataDir /usr/share/cups\n"
                                            "FileDevice No\n")
                                 .arg(root.filePath("conf"), root.filePath("spool"), root.filePath("cache"),
                                      root.filePath("state"), root.filePath("log"), serverBin)
                                 .toUtf8();
    // The installed PPD is only read; the changes go into a copy in the private folder.
    QFile original(ppd);
    if (!original.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(ppd));
    QByteArray queuePpd = original.readAll();
    // A printer that does not start on A4 at its sheet's corner: Letter by
    // default, with edges it cannot reach.
    for (const char *option : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"})
        queuePpd.replace(QByteArray("*Default") + option + ": A4", QByteArray("*Default") + option + ": Letter");
    // The four numbers are left, bottom, right and top in points from the bottom-left corner. On
    // Letter, 792 high, the top edge is 792 - 750 = 42 and the bottom edge 792 - 30 = 762 from the
    // top, which the constants in the header repeat.
    queuePpd.replace("*ImageableArea Letter/US Letter: \"0 0 612 792\"", "*ImageableArea Letter/US Letter: \"18 30 590 750\"");
    queuePpd.replace("*ImageableArea A4/A4: \"0 0 595 842\"", "*ImageableArea A4/A4: \"12 24 580 818\"");
    // replace() changes nothing, and says nothing, when its text is not found, so the results are
    // looked for here. Otherwise a differently written PPD would give a queue with other edges
    // than the tests expect.
    if (!queuePpd.contains("*DefaultPageSize: Letter") || !queuePpd.contains("\"18 30 590 750\"")
        || !queuePpd.contains("\"12 24 580 818\""))
        return fail(QStringLiteral("%1 does not have the expected Letter and A4 entries").arg(ppd));
    if (!queuePpd.endsWith('\n'))
        queuePpd += '\n';
    queuePpd += kBackendOptions;
    // addQueue() hands this same file name to lpadmin.
    const QString ppdCopy = root.filePath("queue.ppd");
    if (!writeFile(root.filePath("conf/cupsd.conf"), conf) || !writeFile(root.filePath("conf/cups-files.conf"), files)
        || !writeFile(ppdCopy, queuePpd))
        return fail(QStringLiteral("cannot write the configuration"));

    QString check;
    // With -t cupsd only checks the configuration and exits, so a mistake in it is reported in
    // cupsd's own words.
    if (!run(cupsd, {"-t", "-c", root.filePath("conf/cupsd.conf"), "-s", root.filePath("conf/cups-files.conf")}, &check))
        return fail(QStringLiteral("cupsd does not take the configuration: %1").arg(check));

    // The relative folder names in kBackendOptions count from here.
    m_cupsd.setWorkingDirectory(m_root.path());
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // Ends with the test process, even when that one crashes.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground and remains the process that m_cupsd watches. Were it
    // to detach, state(), terminate() and the signal set above would no longer concern the
    // scheduler.
    m_cupsd.start(cupsd, {"-f", "-c", root.filePath("conf/cupsd.conf"), "-s", root.filePath("conf/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000))
        return fail(QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString()));

    // A started process does not yet listen on its socket, so lpstat is asked until it reports the
    // scheduler. Its "is not running" does not contain "is running" and keeps the loop going.
    const QDeadlineTimer deadline(20000);
    QString status;
    while (!run(lpstat, {"-r"}, &status) || !status.contains(QStringLiteral("is running"))) {
        // A scheduler that has exited will not answer any more, so this gives up at once instead
        // of using up the 20 seconds.
        if (m_cupsd.state() != QProcess::Running)
            return fail(QStringLiteral("cupsd stopped (exit %1): %2 %3")
                            .arg(m_cupsd.exitCode())
                            .arg(QString::fromUtf8(m_cupsd.readAll()), logs()));
        if (deadline.hasExpired())
            return fail(QStringLiteral("cupsd did not come up: %1 %2").arg(status, logs()));
        m_cupsd.waitForFinished(100); // notices an early exit

    }
    // Cleared only on success, so a reason left by an earlier attempt does not remain.
    m_why.clear();
    return true;
}

// The -E stands last on purpose: after -p it enables the queue and lets it accept jobs, while
// before it lpadmin would read it as a request for encryption.
bool LocalCups::addQueue()
{
    QString output;
    // Converted to PostScript for the backend by Poppler's cairo renderer,
    // which keeps the text of the fonts readable in the PDF that comes out.
    if (!run(findProgram(QStringLiteral("lpadmin")),
             {"-p", m_queue, "-v", "cups-pdf:/tessaly-test", "-P", m_root.filePath("queue.ppd"), "-o",
              "pdftops-renderer-default=pdftocairo", "-E"},
             &output))
        return fail(QStringLiteral("lpadmin failed: %1").arg(output));
    // Asks the scheduler itself whether it now knows the queue, rather than relying on lpadmin's
    // exit code alone.
    if (!run(findProgram(QStringLiteral("lpstat")), {"-p", m_queue}, &output))
        return fail(QStringLiteral("the queue is not there: %1").arg(output));
    return true;
}

// Idle means that lpstat succeeded and listed no job; a failed call counts as not idle. The time
// is checked only between calls, so the wait can run over, and with 0 it returns false without
// asking.
bool LocalCups::waitUntilIdle(int milliseconds)
{
    const QString lpstat = findProgram(QStringLiteral("lpstat"));
    const QDeadlineTimer deadline(milliseconds);
    QString jobs;
    while (!deadline.hasExpired()) {
        if (run(lpstat, {"-o", m_queue}, &jobs) && jobs.trimmed().isEmpty())
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Takes the last 4000 bytes of each log, enough for the end of a failure, and skips a log that
// cannot be opened. The backend's log carries the queue's name.
QString LocalCups::logs() const
{
    QString text;
    for (const QString &name : {QStringLiteral("log/error_log"), QStringLiteral("pdflog/cups-pdf-%1_log").arg(m_queue)}) {
        QFile file(m_root.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral("\n--- %1 ---\n").arg(name) + QString::fromUtf8(file.readAll().right(4000));
    }
    return text;
}

// Can be called repeatedly: the destructor and fail() call it too, and it returns at once when
// nothing runs.
void LocalCups::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    // A scheduler that ignores the polite request for 10 seconds is killed, and the second wait
    // collects it.
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

} // namespace tessaly::testing
